#pragma once

#include "platform/ui/KeyPress.h"

#include <functional>

namespace quill {

class ViewController;
class Window;

// The keyboard's commands in the application's windows. A key press goes first to the
// focused widget when that widget takes the key itself (a text field takes typing, Backspace
// and the arrows; an open menu or alert takes everything); otherwise it is offered to the
// window's shown controller (the one presented on top, ViewController::keyPressed), then to
// the application's handler; a key neither handles goes on to the focused widget (a list
// plays its keyboard row on Return). Tab moves the focus as usual. Main thread.
class KeyCommands {
public:
    KeyCommands() = delete;

    // The application's own keys, asked after the shown controller.
    using Handler = std::function<bool(Window& window, const KeyPress& key)>;
    static void setApplicationHandler(Handler handler);

    // Starts listening (idempotent); needs the application object.
    static void install();

    // The controller the window shows on top: the latest presented one, else the root.
    static ViewController* shownController(Window& window);

    // Programmatic twin of pressing a key while window has the keyboard: the press goes
    // where the keyboard's would (the window's focused widget). True when something took it.
    static bool press(Window& window, const KeyPress& key);
};

} // namespace quill
