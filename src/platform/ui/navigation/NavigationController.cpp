/*
 * Keeps a stack of view controllers and shows the last one beneath a bar that mirrors the top two
 * entries. Push, pop and replace edit the stack first and then call transition(), which refreshes
 * the bar, swaps the views and pairs the appearance calls, with or without a slide. Size changes
 * of the root view lead back into layoutContent(), which leaves the top view's frame alone while a
 * transition is counted. Animation callbacks hold the controller weakly; the bar's back handler
 * and the root view hold a raw pointer, which the destructor clears.
 */
#include "platform/ui/navigation/NavigationController.h"

#include "platform/ui/Animator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/Style.h"
#include "platform/ui/View.h"

#include <QWidget>

#include <algorithm>

namespace quill {
namespace {
// The controller's root view: lays the bar and the top view out when its size changes.
class NavigationView : public View {
public:
    explicit NavigationView(NavigationController* owner) : owner_(owner) {}
    void layoutSubviews() override
    {
        if (owner_)
            owner_->layoutContent();
    }
    // Not owning: the view can outlive its controller, whose destructor sets this to null so that
    // a late layout does nothing.
    NavigationController* owner_;
};
} // namespace

struct NavigationController::NavImpl {
    std::vector<std::shared_ptr<ViewController>> stack;
    std::shared_ptr<NavigationBar> bar;
    bool barHidden = false;
    int transitions = 0; // running animations
};

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : n(std::make_unique<NavImpl>())
{
    n->bar = make<NavigationBar>();
    n->bar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    if (root)
        setViewControllers({std::move(root)}, false);
}

NavigationController::~NavigationController()
{
    n->bar->setItems(nullptr, nullptr, {}); // detach from items that die with the stack
    if (isViewLoaded())
        if (auto* v = dynamic_cast<NavigationView*>(view().get()))
            v->owner_ = nullptr;
}

void NavigationController::loadView()
{
    auto v = make<NavigationView>(this);
    v->setFrame({0, 0, 390, 844});
    v->setBackgroundColor(Color::systemBackground());
    v->setAutoresizingMask(Autoresizing::FlexibleSize);
    v->addSubview(n->bar);
    // Has to come before layoutContent(), which does nothing until a view is set.
    setView(v);
    if (ViewController* top = topViewController())
        v->insertSubview(top->view(), 0);
    updateBar();
    layoutContent();
}

const std::vector<std::shared_ptr<ViewController>>& NavigationController::viewControllers() const
{
    return n->stack;
}

ViewController* NavigationController::topViewController() const
{
    return n->stack.empty() ? nullptr : n->stack.back().get();
}

ViewController* NavigationController::visibleViewController() const
{
    ViewController* top = topViewController();
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

NavigationBar& NavigationController::navigationBar()
{
    return *n->bar;
}

bool NavigationController::isNavigationBarHidden() const
{
    return n->barHidden;
}

// Area for the top view. With bounds of 390 by 844 and an opaque bar of height h it is 390 by 844
// - h, starting at y = h; the clamp avoids a negative height in a view shorter than the bar.
// Callers check isViewLoaded() first.
Rect NavigationController::contentFrame() const
{
    Rect b = const_cast<NavigationController*>(this)->view()->bounds();
    if (n->barHidden || n->bar->isTranslucent())
        return b;
    double top = Style::kNavigationBarHeight;
    return {0, top, b.width(), std::max(0.0, b.height() - top)};
}

// Inserting at the bar's own index puts a view directly below it. If the bar is not among the
// subviews, the result is their count, which means on top.
std::size_t NavigationController::barIndex()
{
    const auto& subviews = view()->subviews();
    for (std::size_t i = 0; i < subviews.size(); ++i)
        if (subviews[i] == n->bar)
            return i;
    return subviews.size();
}

void NavigationController::layoutContent()
{
    if (!isViewLoaded())
        return;
    Rect b = view()->bounds();
    if (!n->barHidden)
        n->bar->setFrame({0, 0, b.width(), double(Style::kNavigationBarHeight)});
    // During a slide the animation sets the frames, and placing the top view here would make it
    // jump to its end position. finish() in transition() calls this again after lowering the
    // count.
    if (n->transitions == 0)
        if (ViewController* top = topViewController())
            top->view()->setFrame(contentFrame());
}

void NavigationController::updateBar()
{
    ViewController* top = topViewController();
    ViewController* previous = n->stack.size() > 1 ? n->stack[n->stack.size() - 2].get() : nullptr;
    n->bar->setItems(top ? &top->navigationItem() : nullptr,
                     previous ? &previous->navigationItem() : nullptr,
                     [this] { popViewControllerAnimated(true); });
}

// Null entries are dropped and controllers found in both lists are not removed as children. A
// changed top comes in as a push, even if it sat lower in the old stack.
void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    ViewController* oldTop = topViewController();
    // Clearing the stack may drop the last other reference to the old top, which transition()
    // still uses.
    std::shared_ptr<ViewController> keepOld = oldTop ? oldTop->shared_from_this() : nullptr;
    for (auto& c : n->stack)
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end())
            c->removeFromParentViewController();
    n->stack.clear();
    for (auto& c : controllers) {
        if (!c)
            continue;
        addChildViewController(c);
        n->stack.push_back(c);
    }
    ViewController* newTop = topViewController();
    // With the same top there is no view to swap, but the entry below may differ, and with it the
    // back button.
    if (newTop != oldTop)
        transition(oldTop, newTop, animated, true);
    else
        updateBar();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (!controller || std::find(n->stack.begin(), n->stack.end(), controller) != n->stack.end())
        return;
    ViewController* from = topViewController();
    addChildViewController(controller);
    n->stack.push_back(controller);
    transition(from, controller.get(), animated && from != nullptr, true);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (n->stack.size() <= 1)
        return nullptr;
    auto popped = n->stack.back();
    // Off the stack before the transition, so that topViewController() and the bar already
    // describe the controller beneath.
    n->stack.pop_back();
    transition(popped.get(), topViewController(), animated, false);
    popped->removeFromParentViewController();
    return popped;
}

// Returns the removed controllers from the lowest up: a stack of A, B, C, D gives B, C, D. Only D
// and A take part in the transition.
std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    std::vector<std::shared_ptr<ViewController>> popped;
    if (n->stack.size() <= 1)
        return popped;
    auto top = n->stack.back();
    popped.assign(n->stack.begin() + 1, n->stack.end());
    n->stack.resize(1);
    transition(top.get(), topViewController(), animated, false);
    for (auto& c : popped)
        c->removeFromParentViewController();
    return popped;
}

void NavigationController::transition(ViewController* from, ViewController* to, bool animated, bool forward)
{
    updateBar();
    if (!isViewLoaded())
        return; // the top view is put in place when the view loads
    // Read once, so that the begin calls here and the end calls in finish() match even if
    // visibility changes during the slide.
    bool onScreen = isVisible();
    std::shared_ptr<ViewController> keepFrom = from ? from->shared_from_this() : nullptr;
    std::shared_ptr<ViewController> keepTo = to ? to->shared_from_this() : nullptr;
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    Rect frame = contentFrame();
    if (to) {
        const auto& toView = to->view();
        toView->setAutoresizingMask(Autoresizing::FlexibleSize);
        view()->insertSubview(toView, barIndex()); // beneath the bar (and any overlay above it)
        toView->setFrame(frame);
    }
    // Both controllers are held strongly until their end calls have run; the navigation controller
    // is held weakly, so a running animation does not prolong its life.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    auto finish = [weakSelf, keepFrom, keepTo, onScreen] {
        auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
        // The old view stays if its controller is on top again. Push B over A and pop B before the
        // slide ends: the push's finish finds A on top and must not remove its view.
        if (keepFrom && keepFrom->isViewLoaded() && keepFrom.get() != (self ? self->topViewController() : nullptr))
            keepFrom->view()->removeFromSuperview();
        if (onScreen) {
            if (keepFrom)
                keepFrom->endAppearanceTransition();
            if (keepTo)
                keepTo->endAppearanceTransition();
        }
        if (self) {
            // With two overlapping slides the first finish takes the count from 2 to 1, and the
            // top view's layout waits for the second.
            self->n->transitions = std::max(0, self->n->transitions - 1);
            self->layoutContent();
        }
    };
    if (!animated || !from || !to || !onScreen) {
        // Counted even without a slide, because finish() lowers the count.
        ++n->transitions;
        finish();
        return;
    }
    ++n->transitions;
    std::weak_ptr<View> fromView = from->view();
    std::weak_ptr<View> toView = to->view();
    if (!forward) // popping: the old view slides off above the one beneath
        view()->insertSubview(from->view(), barIndex());
    double w = frame.width();
    // As t goes from 0 to 1, a push with w = 390 brings the new view from x = 390 to 0 while the
    // old one drifts to -117; at t = 0.5 they are at 195 and -58.5. A pop runs the same paths
    // backwards.
    Animator::run(Native::widget(*view()), Style::kAnimationMs,
                  [fromView, toView, frame, w, forward](double t) {
                      auto f = fromView.lock();
                      auto v = toView.lock();
                      if (forward) {
                          if (v)
                              v->setFrame({frame.x() + (1 - t) * w, frame.y(), frame.width(), frame.height()});
                          if (f)
                              f->setFrame({frame.x() - t * w * 0.3, frame.y(), frame.width(), frame.height()});
                      } else {
                          if (f)
                              f->setFrame({frame.x() + t * w, frame.y(), frame.width(), frame.height()});
                          if (v)
                              v->setFrame({frame.x() - (1 - t) * w * 0.3, frame.y(), frame.width(), frame.height()});
                      }
                  },
                  std::move(finish));
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (n->barHidden == hidden)
        return;
    // Set before layoutContent(), since contentFrame() reads it: the content takes its new frame
    // at once and only the bar slides.
    n->barHidden = hidden;
    if (!isViewLoaded()) {
        n->bar->setHidden(hidden);
        return;
    }
    Rect b = view()->bounds();
    double h = Style::kNavigationBarHeight;
    if (!hidden) {
        n->bar->setHidden(false);
    }
    layoutContent();
    std::weak_ptr<NavigationBar> weakBar = n->bar;
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    Animator::run(Native::widget(*view()), animated ? Style::kAnimationMs : 0,
                  [weakBar, b, h, hidden](double t) {
                      if (auto bar = weakBar.lock())
                          bar->setFrame({0, hidden ? -t * h : -(1 - t) * h, b.width(), h});
                  },
                  [weakBar, weakSelf, hidden] {
                      auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
                      // Hiding the bar and showing it again before the first slide ends leaves
                      // barHidden false, so the first completion does nothing and cannot hide the
                      // bar.
                      if (auto bar = weakBar.lock(); bar && self && self->n->barHidden == hidden) {
                          bar->setHidden(hidden);
                          self->layoutContent();
                      }
                  });
}

// Taps the real button, so the pop comes from the handler set in updateBar().
bool NavigationController::pressBack()
{
    Button* back = n->bar->backButton();
    return back && !n->barHidden && back->tap();
}

bool NavigationController::pressBarButton(BarButton which)
{
    Button* button = which == BarButton::Left ? n->bar->leftButton() : n->bar->rightButton();
    return button && !n->barHidden && button->isEnabled() && button->tap();
}

void NavigationController::showViewController(std::shared_ptr<ViewController> controller, Responder*)
{
    pushViewController(std::move(controller), true);
}

std::vector<ViewController*> NavigationController::appearanceChildren() const
{
    if (ViewController* top = topViewController())
        return {top};
    return {};
}

} // namespace quill
