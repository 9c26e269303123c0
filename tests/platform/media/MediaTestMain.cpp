// The media tests' main: a widget application (the player's view is a widget), offscreen,
// with the engine drawing and sounding nowhere unless the environment says otherwise.
#include "platform/foundation/Log.h"
#include "platform/foundation/threads/RunLoop.h"
#include "support/TestCertificates.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QUILL_MPV_OPTIONS", "vo=null,ao=null", 0);
    quill::TestCertificates::trustSharedForProcess(); // the test servers' authority, for the engine too
    QApplication app(argc, argv);
    if (!std::getenv("QUILL_TEST_LOG"))
        quill::Log::setQuiet(true);
    int status = RUN_ALL_TESTS();
    quill::RunLoop::discardPending(); // before the application object goes
    return status;
}
