// The default main of the test programs: a Qt core application, so that main-queue work
// runs while a test waits (RunLoop::runUntil). Programs that need widgets bring their own.
#include "platform/foundation/Log.h"
#include "support/TestCertificates.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    if (!std::getenv("QUILL_TEST_LOG"))
        quill::Log::setQuiet(true);
    // TLS clients trust the test CA (and only it), so HTTPS fake servers are trusted.
    quill::TestCertificates::trustSharedForProcess();
    return RUN_ALL_TESTS();
}
