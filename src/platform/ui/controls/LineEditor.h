#pragma once

// Toolkit-internal: the editor inside TextField and SearchBar, a frameless line edit with
// a clear button drawn over its owner's rounded field, and the programmatic key presses
// both send it. The owner keeps the editor as a child widget and outlives it.

#include <QLineEdit>

#include <functional>

namespace quill {

class LineEditor : public QLineEdit {
public:
    struct Handlers {
        // The user's edits, one change at a time (not text set in code).
        std::function<void(const QString& text)> edited;
        std::function<void()> returned;
        // The keyboard focus came in (true) or moved elsewhere (false); losing the window's
        // focus, or to a popup, keeps the editing state and is not reported.
        std::function<void(bool in)> focused;
        // Sees each key press first; true when it took the key.
        std::function<bool(QKeyEvent& event)> keyFilter;
    };

    LineEditor(QWidget* parent, Handlers handlers);

    // One key press and release, as the keyboard sends them; true when the press was accepted.
    bool sendKey(int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // One key press per character; a surrogate pair is one character.
    void typeText(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Handlers handlers_;
};

} // namespace quill
