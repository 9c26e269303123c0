#pragma once

// Toolkit-internal: the widget behind a plain View and the base of the toolkit's
// self-painted widgets. It draws the view's background colour and corner radius.

#include <QWidget>

namespace quill {

class View;

class ViewWidget : public QWidget {
public:
    explicit ViewWidget(QWidget* parent = nullptr);

    // The view this widget backs (Native::bind sets it), or nullptr. A member rather than a
    // dynamic property: it is read on every paint and accessibility query.
    View* view() const { return view_; }
    void setView(View* view) { view_ = view; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A focused button or tab is pressed by Space, Return and Enter, as a tap would.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Paints the view's background; subclasses call it first in their paintEvent.
    void paintBackground(QPainter& painter);
    // The ring around a control that has the keyboard focus and was reached from the keyboard
    // (Tab, Shift+Tab, a shortcut), not one given the focus by the window's activation or a
    // click; self-painted controls that take the focus call it last in their paintEvent.
    void paintFocusRing(QPainter& painter);

private:
    View* view_ = nullptr;
    bool focusFromKeyboard_ = false;
};

} // namespace quill
