#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace quill {

// A view whose content can be taller than its bounds and scrolls vertically: by the wheel,
// the scroll bar and the keyboard, and kinetically by touch.
//
// The content goes into contentView(), laid out against its bounds: its width is the
// visible width (the scroll view's, less the scroll bar while one shows) and follows it, so
// subviews with a flexible width keep their margins; its height is contentHeight(). Views
// added to the scroll view itself stay put over the content. Assistive technologies see a
// pane named by accessibilityLabel() that holds the content view.
//
// Threads: main thread only.
class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    View& contentView() const { return *content_; }
    double contentHeight() const { return contentHeight_; }
    void setContentHeight(double height);
    // Point of the content at the scroll view's top left; y from 0 to contentHeight() less
    // the visible height. Setting it clamps y to that range and ignores x.
    Point contentOffset() const;
    void setContentOffset(Point offset);
    // Scrolls as little as it takes to show the rectangle (in the content view's
    // coordinates): its top when it is taller than the visible part.
    void scrollRectToVisible(const Rect& rect);

    void layoutSubviews() override;

protected:
    void* nativeParentForSubview(const View& subview) const override;
    void revealRect(const Rect& rect) override;

private:
    void placeContent();
    std::shared_ptr<View> content_;
    double contentHeight_ = 0;
};

} // namespace quill
