/*
 * Turns the keyboard's media keys into remote control events through an event filter on the
 * application object. The filter maps each key press or release to an event subtype and sends it
 * through the shared Application, but only while that is receiving remote control events;
 * otherwise the key travels on to its receiver.
 */
#include "platform/media/MediaKeys.h"

#include "platform/ui/application/Application.h"
#include "platform/ui/Event.h"

#include <QApplication>
#include <QKeyEvent>

namespace quill {
namespace {

int subtypeForPress(int key)
{
    switch (key) {
    case Qt::Key_MediaPlay:
        return Event::RemoteControlPlay;
    case Qt::Key_MediaPause:
        return Event::RemoteControlPause;
    case Qt::Key_MediaStop:
        return Event::RemoteControlStop;
    case Qt::Key_MediaTogglePlayPause:
        return Event::RemoteControlTogglePlayPause;
    case Qt::Key_MediaNext:
        return Event::RemoteControlNextTrack;
    case Qt::Key_MediaPrevious:
        return Event::RemoteControlPreviousTrack;
    case Qt::Key_AudioRewind:
        return Event::RemoteControlBeginSeekingBackward;
    case Qt::Key_AudioForward:
        return Event::RemoteControlBeginSeekingForward;
    default:
        return Event::None;
    }
}

// Only the two seeking keys act on release, since seeking lasts from press to release.
int subtypeForRelease(int key)
{
    switch (key) {
    case Qt::Key_AudioRewind:
        return Event::RemoteControlEndSeekingBackward;
    case Qt::Key_AudioForward:
        return Event::RemoteControlEndSeekingForward;
    default:
        return Event::None;
    }
}

// Sees every event of the application before its receiver. A key event reaches the window
// first and is then sent again to the focused widget: the first sight handles and consumes
// it, so each key counts once.
class MediaKeyFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const bool press = event->type() == QEvent::KeyPress;
        const int subtype = press ? subtypeForPress(key->key()) : subtypeForRelease(key->key());
        // Looked up in the press table even for a release: letting go of Key_MediaPlay gives
        // subtype None, yet it is still consumed below, so no widget sees a release without its
        // press.
        const bool isMediaKey = subtypeForPress(key->key()) != Event::None;
        if (!isMediaKey || !Application::sharedApplication().isReceivingRemoteControlEvents())
            return QObject::eventFilter(watched, event);
        // A held Key_AudioRewind sends one begin and one end; the auto-repeats between are
        // swallowed.
        if (subtype != Event::None && !key->isAutoRepeat())
            Application::sharedApplication().sendRemoteControlEvent(Event{Event::RemoteControl, subtype});
        return true;
    }
};

} // namespace

void MediaKeys::install()
{
    static MediaKeyFilter* filter = nullptr;
    // Without an application object filter stays null, so a later call can still install it.
    if (filter || !QCoreApplication::instance())
        return;
    filter = new MediaKeyFilter(QCoreApplication::instance()); // owned by the application object
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace quill
