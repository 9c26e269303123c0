// The main of the screen and window tests: a widget application, offscreen unless
// QT_QPA_PLATFORM says otherwise, a settings store and a library of its own in a fresh
// temporary folder, and a quiet log (QUILL_TEST_LOG shows it).
#include "library/Library.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir settings;
    if (!settings.isValid())
        return 1;
    quill::UserDefaults::setStandardPath(settings.filePath(QStringLiteral("defaults.json")).toStdString());
    quill::Library::setFolder(settings.path().toStdString());
    if (!std::getenv("QUILL_TEST_LOG"))
        quill::Log::setQuiet(true);
    int status = RUN_ALL_TESTS();
    quill::RunLoop::discardPending(); // before the application object goes
    return status;
}
