/*
 * Offers key presses to view controllers and to the application's handler before Qt's widgets act
 * on them. An event filter on the application object turns a Qt key event into a KeyPress and
 * offers it to the controller shown in the window, then to the handler; a true answer consumes the
 * event. Programmatic presses are converted the other way and sent as Qt events, so they pass
 * through the same filter. The handler and the filter are process-wide statics, and installing the
 * filter needs the application object.
 */
#include "platform/ui/KeyCommands.h"

#include "platform/ui/alerts/AlertView.h"
#include "platform/ui/Native.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/application/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quill {
namespace {

// The static is built at the first call, so a handler can be stored before the filter exists and
// is found once keys arrive.
KeyCommands::Handler& applicationHandler()
{
    static KeyCommands::Handler handler;
    return handler;
}

KeyPress translate(const QKeyEvent& event)
{
    KeyPress press;
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        press.key = KeyPress::Character;
        // Qt's letter codes are consecutive and ignore Shift: Key_C is Key_A + 2 and gives 'c',
        // with Shift reported separately below.
        press.character = static_cast<char>('a' + (key - Qt::Key_A));
    } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        press.key = KeyPress::Character;
        press.character = static_cast<char>('0' + (key - Qt::Key_0));
    } else {
        switch (key) {
        case Qt::Key_Slash: press.key = KeyPress::Character; press.character = '/'; break;
        case Qt::Key_Escape: press.key = KeyPress::Escape; break;
        case Qt::Key_Tab:
        // Qt gives Shift+Tab a key code of its own; it becomes Tab here and the shift flag keeps
        // the direction.
        case Qt::Key_Backtab: press.key = KeyPress::Tab; break;
        case Qt::Key_Backspace: press.key = KeyPress::Backspace; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: press.key = KeyPress::Return; break;
        case Qt::Key_Space: press.key = KeyPress::Space; break;
        case Qt::Key_Left: press.key = KeyPress::Left; break;
        case Qt::Key_Right: press.key = KeyPress::Right; break;
        case Qt::Key_Up: press.key = KeyPress::Up; break;
        case Qt::Key_Down: press.key = KeyPress::Down; break;
        case Qt::Key_F5: press.key = KeyPress::F5; break;
        default: break;
        }
    }
    press.control = event.modifiers() & Qt::ControlModifier;
    press.alt = event.modifiers() & Qt::AltModifier;
    press.shift = event.modifiers() & Qt::ShiftModifier;
    press.autoRepeat = event.isAutoRepeat();
    return press;
}

// Inverse of translate() for programmatic presses, except that Return stands for both Return and
// Enter, and Other becomes an unknown key without text.
QKeyEvent toEvent(QEvent::Type type, const KeyPress& press)
{
    int key = Qt::Key_unknown;
    QString text;
    switch (press.key) {
    case KeyPress::Character:
        if (press.character >= 'a' && press.character <= 'z')
            key = Qt::Key_A + (press.character - 'a');
        else if (press.character >= '0' && press.character <= '9')
            key = Qt::Key_0 + (press.character - '0');
        else if (press.character == '/')
            key = Qt::Key_Slash;
        text = QString(QChar(press.shift ? QChar(press.character).toUpper() : QChar(press.character)));
        break;
    case KeyPress::Escape: key = Qt::Key_Escape; text = QStringLiteral("\x1b"); break;
    case KeyPress::Tab: key = press.shift ? Qt::Key_Backtab : Qt::Key_Tab; text = QStringLiteral("\t"); break;
    case KeyPress::Backspace: key = Qt::Key_Backspace; text = QStringLiteral("\b"); break;
    case KeyPress::Return: key = Qt::Key_Return; text = QStringLiteral("\r"); break;
    case KeyPress::Space: key = Qt::Key_Space; text = QStringLiteral(" "); break;
    case KeyPress::Left: key = Qt::Key_Left; break;
    case KeyPress::Right: key = Qt::Key_Right; break;
    case KeyPress::Up: key = Qt::Key_Up; break;
    case KeyPress::Down: key = Qt::Key_Down; break;
    case KeyPress::F5: key = Qt::Key_F5; break;
    case KeyPress::Other: break;
    }
    Qt::KeyboardModifiers modifiers;
    if (press.control)
        modifiers |= Qt::ControlModifier;
    if (press.alt)
        modifiers |= Qt::AltModifier;
    if (press.shift)
        modifiers |= Qt::ShiftModifier;
    // With Control or Alt held the event carries no text, so a text field does not take Ctrl+A for
    // a typed "a".
    if (press.control || press.alt)
        text.clear();
    return QKeyEvent(type, key, modifiers, text, press.autoRepeat);
}

// The controller shown on top of the window, then the application.
bool dispatch(Window& window, const KeyPress& press)
{
    ViewController* top = KeyCommands::shownController(window);
    if (top && top->keyPressed(press))
        return true;
    const KeyCommands::Handler& handler = applicationHandler();
    // The handler may be empty, and calling an empty std::function throws.
    return handler && handler(window, press);
}

// Sees every event of the application before its receiver; acts on a key press at its first
// delivery (to the focused widget, or to the window when nothing in it has the focus).
class KeyCommandFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        auto* widget = static_cast<QWidget*>(watched);
        // Qt passes an ignored key press on to the parent widgets, and the filter sees those
        // deliveries too. Acting at the first one alone keeps a single press from running its
        // command twice.
        QWidget* focus = widget->window()->focusWidget();
        if (focus ? widget != focus : !widget->isWindow())
            return false; // passed on to a parent: offered already
        // An open menu or alert takes every key.
        if (QApplication::activePopupWidget() || !AlertView::visibleAlerts().empty())
            return false;
        View* view = Native::owningView(widget);
        Window* window = view ? view->window() : nullptr;
        auto* key = static_cast<QKeyEvent*>(event);
        const KeyPress press = translate(*key);
        if (!window || press.key == KeyPress::Other)
            return false;
        // Keys the focused widget wants for itself (typing in a text field) stay with it.
        QKeyEvent wants(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->text(), key->isAutoRepeat());
        // Events start out accepted, so the flag is cleared first; if it is set afterwards, the
        // widget claimed the key. This inner event is not a KeyPress, so the filter lets it
        // through.
        wants.ignore();
        QApplication::sendEvent(widget, &wants);
        if (wants.isAccepted())
            return false;
        // Returning true ends the delivery, so the focused widget does not get a key that was
        // handled.
        return dispatch(*window, press);
    }
};

} // namespace

ViewController* KeyCommands::shownController(Window& window)
{
    // Presented controllers' views lie over the root's, the latest on top.
    const auto& views = window.subviews();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        ViewController* controller = (*it)->viewController();
        if (controller && controller->presentingViewController() && !(*it)->isHidden()) {
            // Follow the chain to its end: if A presented B and B presented C, finding B's view
            // still yields C.
            while (controller->presentedViewController())
                controller = controller->presentedViewController();
            return controller;
        }
    }
    // This can be null when the window has no root controller; dispatch() checks for that.
    return window.rootViewController().get();
}

void KeyCommands::setApplicationHandler(Handler handler)
{
    applicationHandler() = std::move(handler);
    install();
}

void KeyCommands::install()
{
    static KeyCommandFilter* filter = nullptr;
    // Without an application object nothing is recorded, so a later call can still install the
    // filter.
    if (filter || !QCoreApplication::instance())
        return;
    filter = new KeyCommandFilter(QCoreApplication::instance()); // owned by the application object
    QCoreApplication::instance()->installEventFilter(filter);
}

bool KeyCommands::press(Window& window, const KeyPress& key)
{
    install();
    auto* top = Native::widget(window);
    QWidget* target = top->focusWidget() ? top->focusWidget() : top;
    QKeyEvent event = toEvent(QEvent::KeyPress, key);
    QApplication::sendEvent(target, &event);
    QKeyEvent release = toEvent(QEvent::KeyRelease, key);
    QApplication::sendEvent(target, &release);
    // A key event starts out accepted, so a press the filter consumed counts as taken, as does one
    // a widget accepted.
    return event.isAccepted();
}

} // namespace quill
