// The main of the row tests: a widget application, offscreen unless QT_QPA_PLATFORM says
// otherwise, in an English locale (the views text groups as the locale does), with a quiet
// log (QUILL_TEST_LOG shows it).
#include "platform/foundation/Log.h"
#include "platform/foundation/threads/RunLoop.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (!std::getenv("QUILL_TEST_LOG"))
        quill::Log::setQuiet(true);
    int status = RUN_ALL_TESTS();
    quill::RunLoop::discardPending(); // before the application object goes
    return status;
}
