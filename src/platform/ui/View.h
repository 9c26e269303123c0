#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quill {

class ViewController;
class Window;

// What a view is to assistive technologies (mapped to AT-SPI roles).
enum class AccessibilityRole {
    Group,        // a plain container
    StaticText,
    Button,
    Image,
    ProgressIndicator,
    Alert,
    Table,
    Cell,
    SearchField,
    TabBar,
    Tab,
    NavigationBar,
    Window,
};

// How a view's frame follows its superview's size changes; a combination of the flags.
namespace Autoresizing {
enum : unsigned {
    None = 0,
    FlexibleLeftMargin = 1u << 0,
    FlexibleWidth = 1u << 1,
    FlexibleRightMargin = 1u << 2,
    FlexibleTopMargin = 1u << 3,
    FlexibleHeight = 1u << 4,
    FlexibleBottomMargin = 1u << 5,
    FlexibleSize = FlexibleWidth | FlexibleHeight,
};
}

// A rectangle on screen, backed by one Qt widget that it owns. Geometry is in points; the
// frame is in the superview's coordinates, the bounds in the view's own (origin 0,0).
//
// Ownership: views are made with make<T>() and held by std::shared_ptr. A view keeps its subviews alive (strong
// references in subviews()); superview() is a plain back pointer. Removing a view from its
// superview drops that reference. Setters take effect at once (layout included).
//
// Threads: main thread only, except that the last reference may be released on another
// thread: views are made with make<T>(), which then destroys them on the main thread.
class View : public Responder, public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;

    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const;
    Point center() const;
    void setCenter(Point center);

    bool isHidden() const;
    void setHidden(bool hidden);
    // 0 … 1; applies to the view and its subviews. A view at 0 draws nothing and takes no taps.
    double alpha() const;
    void setAlpha(double alpha);
    // Nothing (the default) leaves the view transparent.
    std::optional<Color> backgroundColor() const;
    void setBackgroundColor(std::optional<Color> color);
    double cornerRadius() const;
    void setCornerRadius(double radius);
    unsigned autoresizingMask() const;
    void setAutoresizingMask(unsigned mask);
    // When false, taps pass through the view to whatever lies beneath it.
    bool isUserInteractionEnabled() const;
    void setUserInteractionEnabled(bool enabled);
    int tag() const;
    void setTag(int tag);

    // The hierarchy. addSubview moves the view from its old superview and puts it on top;
    // insertSubview puts it just below the subview now at index (on top past the end).
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void bringSubviewToFront(View* view);
    void removeFromSuperview();
    View* superview() const;
    const std::vector<std::shared_ptr<View>>& subviews() const;
    bool isDescendantOf(const View* view) const;
    // The window the view is in, or nullptr.
    virtual Window* window() const;
    // Converts between this view's coordinates and another view's (nullptr: the window's).
    Point convertPoint(Point point, const View* to) const;
    Rect convertRect(const Rect& rect, const View* to) const;

    // Device pixels per point where the view is drawn: its window's screen's, or the main
    // screen's while it is in no window.
    double contentScaleFactor() const;

    // Redraw soon (the next paint of the event loop).
    void setNeedsDisplay();
    // Lays the subviews out again now (autoresizing, then layoutSubviews()).
    void setNeedsLayout();
    // Subclasses place their subviews here; called after every size change.
    virtual void layoutSubviews() {}
    // The size the view would like within the given size; the current size by default.
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // Accessibility: every control has a name (labels their text, buttons their title).
    virtual std::string accessibilityLabel() const;
    void setAccessibilityLabel(std::string label);
    AccessibilityRole accessibilityRole() const;
    void setAccessibilityRole(AccessibilityRole role);
    // The assistive technology's "press"; false when the view has no such action.
    virtual bool accessibilityActivate() { return false; }
    // Whether the element can be used now: a disabled one reports the disabled state and
    // offers no press. A control that is disabled by its model (a tab whose item is
    // disabled) answers false although its widget is enabled.
    virtual bool isAccessibilityEnabled() const { return true; }

    // Programmatic twin of a finger tap at the view's centre: the press and release go to
    // whatever the user would hit there (so a covering view, a mask or a hidden or disabled
    // control behaves as it would for a real tap). A view scrolled out of sight in scroll
    // views is scrolled into sight first, as the user would. True when the tap landed in
    // this view or one of its subviews.
    bool tap();

    // The controller whose root view this is, or nullptr.
    ViewController* viewController() const;
    Responder* nextResponder() const override;

    // The backing widget (a QWidget*), for the toolkit's own use.
    void* nativeWidget() const;

    // Toolkit animations (push, pop, fades). Off: changes happen at once; tests may turn
    // them off, they are on by default.
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

protected:
    // For subclasses that bring their own widget: a new QWidget* without parent, which the
    // view then owns.
    struct NativeWidget {
        void* widget;
    };
    explicit View(NativeWidget widget);

    virtual void didMoveToSuperview() {}
    // The widget (a QWidget*) a subview's widget goes into: this view's own by default. A
    // view that scrolls its content puts that content into its viewport.
    virtual void* nativeParentForSubview(const View& subview) const;
    // Brings a rectangle of one of its subviews (in this view's coordinates) into sight, as
    // far as this view can: a view that scrolls its content scrolls; others do nothing.
    virtual void revealRect(const Rect& rect) { (void)rect; }
    void firstResponderDidChange(bool first) override;

private:
    friend class ViewController;
    friend class Window;
    struct Impl;
    std::unique_ptr<Impl> d;

    void init(void* widget);
    void attachWidget();
    void detachWidget();
    void applyFrame(const Rect& frame);
    void storeFrame(const Rect& frame);
    void updateVisibility();
    void sizeChanged(Size oldSize);
    void setViewController(ViewController* controller);
};

} // namespace quill
