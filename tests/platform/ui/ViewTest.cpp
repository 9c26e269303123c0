// View: the hierarchy and who keeps whom alive, geometry and autoresizing, and taps that
// take the path of real input (covering views, pass-through views, hidden views).
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/Native.h"
#include "platform/ui/View.h"
#include "platform/ui/application/Window.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace quill {
namespace {

TEST(View, SuperviewKeepsSubviewsAliveUntilRemoved)
{
    auto parent = make<View>(Rect{0, 0, 100, 100});
    auto child = make<View>(Rect{10, 10, 20, 20});
    // Watches the child without keeping it alive, so that expired() tells whether anyone else
    // still owns it.
    std::weak_ptr<View> weakChild = child;
    parent->addSubview(child);
    child.reset();
    ASSERT_FALSE(weakChild.expired());
    EXPECT_EQ(weakChild.lock()->superview(), parent.get());
    ASSERT_EQ(parent->subviews().size(), 1u);

    // The temporary from lock() holds the view until the statement ends, so it is not destroyed
    // inside its own member call. After that no owner is left.
    weakChild.lock()->removeFromSuperview();
    EXPECT_TRUE(weakChild.expired());
    EXPECT_TRUE(parent->subviews().empty());
}

TEST(View, AddingToAnotherSuperviewMovesAndReordersOnTop)
{
    auto a = make<View>();
    auto b = make<View>();
    auto x = make<View>();
    auto y = make<View>();
    a->addSubview(x);
    a->addSubview(y);
    // The view is moved, not listed twice. The last element of subviews() is the topmost.
    a->addSubview(x); // again: moves to the top
    EXPECT_EQ(a->subviews().back(), x);
    b->addSubview(x);
    EXPECT_EQ(x->superview(), b.get());
    EXPECT_EQ(a->subviews().size(), 1u);
    // A view cannot become its own ancestor.
    x->addSubview(b);
    EXPECT_EQ(b->superview(), nullptr);
}

TEST(View, SubviewOutlivingItsSuperviewKeepsWorking)
{
    auto child = make<Label>();
    {
        // The inner scope destroys the parent while the child is still held outside. The child's
        // superview must then read as null, not as a pointer to the dead parent.
        auto parent = make<View>(Rect{0, 0, 50, 50});
        parent->addSubview(child);
    }
    EXPECT_EQ(child->superview(), nullptr);
    child->setText("still here");
    auto other = make<View>();
    other->addSubview(child);
    EXPECT_EQ(child->superview(), other.get());
}

TEST(View, AutoresizingFollowsTheSuperviewSize)
{
    auto parent = make<View>(Rect{0, 0, 200, 100});
    auto fill = make<View>(Rect{10, 10, 180, 80});
    fill->setAutoresizingMask(Autoresizing::FlexibleSize);
    auto pinnedRight = make<View>(Rect{170, 0, 20, 20});
    pinnedRight->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
    auto fixed = make<View>(Rect{5, 5, 10, 10});
    parent->addSubview(fill);
    parent->addSubview(pinnedRight);
    parent->addSubview(fixed);

    // The superview grows by 100 in width and 50 in height. The flexible view takes it all in its
    // size: 180 + 100 = 280 and 80 + 50 = 130. The one with a flexible left margin keeps its size
    // and moves from x 170 to 270. The one without a mask stays as it was.
    parent->setFrame({0, 0, 300, 150});
    EXPECT_EQ(fill->frame(), (Rect{10, 10, 280, 130}));
    EXPECT_EQ(pinnedRight->frame(), (Rect{270, 0, 20, 20}));
    EXPECT_EQ(fixed->frame(), (Rect{5, 5, 10, 10}));
    EXPECT_EQ(parent->bounds(), (Rect{0, 0, 300, 150}));
}

TEST(View, ConvertsPointsBetweenViews)
{
    auto root = make<View>(Rect{0, 0, 300, 300});
    auto a = make<View>(Rect{10, 20, 100, 100});
    auto b = make<View>(Rect{5, 5, 50, 50});
    root->addSubview(a);
    a->addSubview(b);
    // Each step up adds the view's origin: (1, 1) + (5, 5) = (6, 6) in a, then + (10, 20) = (16,
    // 26) in root. A null target goes on to the top of the hierarchy.
    EXPECT_EQ(b->convertPoint({1, 1}, nullptr), (Point{16, 26}));
    EXPECT_EQ(b->convertPoint({1, 1}, a.get()), (Point{6, 6}));
}

// A window with one button that counts its taps. The button spans x 100 to 180 and y 100 to 144,
// which the covering frames and tap points in the tests rely on.
struct TapFixture : ::testing::Test {
    std::shared_ptr<Window> window = make<Window>(Size{320, 480});
    std::shared_ptr<Button> button = make<Button>("Go");
    int taps = 0;

    void SetUp() override
    {
        button->setFrame({100, 100, 80, 44});
        button->setAction([this](Button&) { ++taps; });
        window->addSubview(button);
    }
};

TEST_F(TapFixture, TapReachesTheButtonUnlessCoveredHiddenOrDisabled)
{
    EXPECT_TRUE(button->tap());
    EXPECT_EQ(taps, 1);

    // A label on top lets taps through (labels take no touches)…
    auto label = make<Label>(Rect{90, 90, 100, 64});
    // The label's frame, x 90 to 190 and y 90 to 154, covers the button completely, so the tap can
    // only arrive by passing through it.
    window->addSubview(label);
    EXPECT_TRUE(button->tap());
    EXPECT_EQ(taps, 2);

    // …a plain view on top does not.
    auto cover = make<View>(Rect{90, 90, 100, 64});
    window->addSubview(cover);
    EXPECT_FALSE(button->tap());
    EXPECT_EQ(taps, 2);
    // The cover stays in place and visible. Switching off its interaction is enough to let the tap
    // through.
    cover->setUserInteractionEnabled(false);
    EXPECT_TRUE(button->tap());
    EXPECT_EQ(taps, 3);
    // Taken away so that from here on only the button's own state decides.
    cover->removeFromSuperview();

    button->setEnabled(false);
    button->tap();
    EXPECT_EQ(taps, 3);
    // Enabled again first, so that being hidden is the only thing left to stop the next tap.
    button->setEnabled(true);
    button->setHidden(true);
    EXPECT_FALSE(button->tap());
    EXPECT_EQ(taps, 3);

    // The action twin runs whatever the state, as a control's does.
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(taps, 4);
}

TEST_F(TapFixture, WindowTapAtAPointHitsWhatIsThere)
{
    // (140, 120) lies inside the button and (10, 10) below lies outside it, so only the first tap
    // counts.
    EXPECT_TRUE(window->tapAt({140, 120}));
    EXPECT_EQ(taps, 1);
    window->tapAt({10, 10});
    EXPECT_EQ(taps, 1);
}

TEST(View, AccessibleNamesComeFromContent)
{
    auto label = make<Label>();
    label->setText("Trending");
    EXPECT_EQ(label->accessibilityLabel(), "Trending");
    EXPECT_EQ(label->accessibilityRole(), AccessibilityRole::StaticText);
    auto button = make<Button>("Sign In");
    EXPECT_EQ(button->accessibilityLabel(), "Sign In");
    EXPECT_EQ(button->accessibilityRole(), AccessibilityRole::Button);
    // A name set explicitly wins over the one taken from the title.
    button->setAccessibilityLabel("Sign in to Google");
    EXPECT_EQ(button->accessibilityLabel(), "Sign in to Google");
}

// The focus ring shows where the keyboard brought the focus, not where the window's activation
// or a click put it.
TEST_F(TapFixture, TheFocusRingShowsOnlyForFocusReachedFromTheKeyboard)
{
    // Qt gives a hidden widget the focus only once it is shown, so the window has to be visible
    // before setFocus() is tried.
    window->makeKeyAndVisible();
    QWidget* w = Native::widget(*button);
    ASSERT_NE(w, nullptr);
    // Handles pending events first, so a focus change has taken effect, then renders the widget to
    // an image. Comparing images shows whether the ring is drawn without asking the button about
    // its state.
    auto picture = [w] {
        QApplication::processEvents();
        return w->grab().toImage();
    };
    const QImage unfocused = picture();
    w->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(picture(), unfocused);
    w->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(picture(), unfocused);
    // Qt sends no new focus event to a widget that already has the focus. Giving it up first makes
    // the Tab reason below arrive.
    w->clearFocus();
    w->setFocus(Qt::TabFocusReason);
    const QImage ringed = picture();
    EXPECT_NE(ringed, unfocused);
    // The window going away and coming back keeps the ring.
    w->clearFocus();
    w->setFocus(Qt::TabFocusReason);
    // The events are sent by hand, as the window system would cause them when the window loses and
    // regains activation. sendEvent() delivers at once and does not take ownership, so they can
    // live on the stack.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w, &in);
    // The last focus-in carried the activation reason, which alone shows no ring, so the button
    // must remember that the focus came from the keyboard before.
    EXPECT_EQ(picture(), ringed);
}

} // namespace
} // namespace quill
