#pragma once

namespace quill {

// The application's keys in the main window, after the shown screen's own (a presented
// player takes its keys first): Ctrl+Q quits; Ctrl+W closes the window; Ctrl+F and "/" open
// the Search tab with its field taking the keyboard; Esc, Alt+Left and Backspace go back in
// the shown tab's navigation stack; F5 and Ctrl+R reload the shown screen
// (ViewController::reloadContent). Keys a text field takes (typing, Backspace) stay with
// it; with a controller presented over the tabs only Ctrl+Q and Ctrl+W act. Main thread.
class ApplicationKeys {
public:
    ApplicationKeys() = delete;

    // Installs the handler (idempotent); needs the application object.
    static void install();
};

} // namespace quill
