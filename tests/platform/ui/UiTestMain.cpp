// The main of the toolkit tests: a widget application, offscreen unless QT_QPA_PLATFORM
// says otherwise, so that main-queue work and widget events run while a test waits.
#include "platform/foundation/Log.h"
#include "platform/foundation/threads/RunLoop.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    if (!std::getenv("QUILL_TEST_LOG"))
        quill::Log::setQuiet(true);
    int status = RUN_ALL_TESTS();
    quill::RunLoop::discardPending(); // before the application object goes
    return status;
}
