#pragma once

namespace quill {

// A key pressed on the keyboard, as the toolkit hands it to view controllers and to the
// application's own key handler (KeyCommands). Plain value.
struct KeyPress {
    enum Key {
        Other,     // a key nobody here handles
        Character, // a letter, digit or "/": see character
        Escape,
        Tab, // Shift+Tab goes backwards; the toolkit moves the focus with it
        Backspace,
        Return, // Return or Enter
        Space,
        Left,
        Right,
        Up,
        Down,
        F5,
    };

    Key key = Other;
    char character = 0; // Character: 'a'…'z' (lower case whatever Shift says), '0'…'9', '/'
    bool control = false;
    bool alt = false;
    bool shift = false;
    bool autoRepeat = false;

    // The character key c with no Control and no Alt.
    bool is(char c) const { return key == Character && character == c && !control && !alt; }
    // The key k with no Control and no Alt.
    bool is(Key k) const { return key == k && !control && !alt; }
    // The character key c with Control and without Alt.
    bool isControl(char c) const { return key == Character && character == c && control && !alt; }
};

} // namespace quill
