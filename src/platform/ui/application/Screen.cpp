#include "platform/ui/application/Screen.h"

#include "platform/ui/MainThread.h"

#include <QGuiApplication>
#include <QScreen>

namespace quill {

std::optional<Screen> Screen::mainScreen()
{
    QUILL_ASSERT_MAIN_THREAD();
    // Safe without an application object: Qt then knows no screen and answers nullptr.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    // Qt's geometry is in device-independent pixels: points.
    const QRect available = screen->availableGeometry();
    return Screen(Size{double(available.width()), double(available.height())});
}

} // namespace quill
