#pragma once

// Toolkit-internal: the scroll area behind a ScrollView, and the base of a table's. It
// scrolls vertically only, has no frame, and leaves painting the viewport to the view (the
// palette's base colour would not follow the view's background). Touch scrolling is kinetic
// (QScroller) on machines with a touch screen.

#include <QAbstractScrollArea>

#include <functional>

namespace quill {

class ScrollArea : public QAbstractScrollArea {
public:
    ScrollArea();

    // Brings the viewport's geometry (and whether the scroll bar shows) up to date with the
    // area's size and the scroll bar's range (the scroll area only does this on resize
    // events, which a hidden widget gets late).
    void updateViewportGeometry();
    // Runs after every scroll (the scroll bar's value changed), on the main thread.
    void setScrollHandler(std::function<void()> handler) { scrolled_ = std::move(handler); }
    // Whether a touch screen is attached (then touch scrolling is kinetic).
    static bool hasTouchScreen();

protected:
    // Fills the viewport with the background colour of the view the area backs.
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    std::function<void()> scrolled_;
};

} // namespace quill
