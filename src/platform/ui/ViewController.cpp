/*
 * Runs the life of a screen: it makes the root view on first demand, links controllers into parent
 * and presentation chains, and slides modal views in and out. Owning references run down to
 * children_ and presented_, while parent_ and presenting_ are raw pointers back up, so whichever
 * side goes away has to clear them. Appearance changes come in pairs: presenting and dismissing
 * call beginAppearanceTransition before the slide and endAppearanceTransition in its completion
 * callback. Segues create a destination and pass it either to presentViewController or up the
 * parents through showViewController.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/Style.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/View.h"
#include "platform/ui/application/Window.h"

#include <QWidget>

#include <algorithm>

namespace quill {

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    // Children and the presented controller may be held elsewhere and outlive this object, so
    // their raw back pointers are cleared here; otherwise they would dangle.
    for (auto& child : children_)
        child->parent_ = nullptr;
    if (presented_)
        presented_->presenting_ = nullptr;
    if (view_)
        view_->setViewController(nullptr);
}

const std::shared_ptr<View>& ViewController::view()
{
    QUILL_ASSERT_MAIN_THREAD();
    // loading_ stops recursion: a loadView() override that calls view() gets the still empty
    // pointer back. If the override sets no view, the qualified call runs the default one without
    // virtual dispatch. viewDidLoad() comes last, when view_ is set and view() can be called
    // freely. After setView(nullptr) the next call loads again.
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        if (!view_)
            ViewController::loadView();
        loading_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    QUILL_ASSERT_MAIN_THREAD();
    // Detaching the old view before attaching the new one also covers setting the same view twice:
    // it ends up attached.
    if (view_)
        view_->setViewController(nullptr);
    view_ = std::move(view);
    if (view_)
        view_->setViewController(this);
}

void ViewController::loadView()
{
    auto v = make<View>(Rect{0, 0, 390, 844});
    v->setBackgroundColor(Color::systemBackground());
    v->setAutoresizingMask(Autoresizing::FlexibleSize);
    setView(std::move(v));
}

void ViewController::setTitle(std::string title)
{
    QUILL_ASSERT_MAIN_THREAD();
    title_ = title;
    navigationItem_.setTitle(title);
    tabBarItem_.setTitle(std::move(title));
}

NavigationController* ViewController::navigationController() const
{
    // The walk follows parent_ only, so a modally presented controller does not reach its
    // presenter's navigation controller through presenting_.
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* nav = dynamic_cast<NavigationController*>(p))
            return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const
{
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* tabs = dynamic_cast<TabBarController*>(p))
            return tabs;
    return nullptr;
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (!child || child.get() == this)
        return;
    // Adding a present child again keeps its place in children_. A child of another parent is
    // removed there first, so a controller is in one children_ list at a time and parent_ matches
    // it.
    if (child->parent_ == this)
        return;
    child->removeFromParentViewController();
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController()
{
    QUILL_ASSERT_MAIN_THREAD();
    ViewController* parent = parent_;
    if (!parent)
        return;
    auto self = shared_from_this(); // the parent may hold the last reference
    parent_ = nullptr;
    std::erase_if(parent->children_, [this](const auto& c) { return c.get() == this; });
}

void ViewController::registerSegue(const std::string& identifier, SegueFactory factory,
                                   StoryboardSegue::Kind kind)
{
    // Registering an identifier again replaces its earlier factory and kind.
    segues_[identifier] = SegueEntry{std::move(factory), kind};
}

void ViewController::performSegueWithIdentifier(const std::string& identifier, Responder* sender)
{
    QUILL_ASSERT_MAIN_THREAD();
    auto it = segues_.find(identifier);
    if (it == segues_.end() || !it->second.factory) {
        Log::write("No segue with identifier " + identifier);
        return;
    }
    auto destination = it->second.factory();
    if (!destination)
        return;
    StoryboardSegue segue(identifier, this, destination, it->second.kind);
    // The destination exists but has not been shown yet, so an override can still hand it data
    // that its viewDidLoad() will need.
    prepareForSegue(segue, sender);
    if (segue.kind() == StoryboardSegue::Kind::Modal)
        presentViewController(destination, true);
    else
        showViewController(destination, sender);
}

void ViewController::prepareForSegue(StoryboardSegue&, Responder*) {}

void ViewController::showViewController(std::shared_ptr<ViewController> controller, Responder* sender)
{
    // The call climbs until an ancestor's override handles it. If none does, the topmost ancestor
    // presents the controller, not the one the call began on.
    if (parent_)
        parent_->showViewController(std::move(controller), sender);
    else
        presentViewController(std::move(controller), true);
}

namespace {
Window* windowFor(ViewController* controller)
{
    // isViewLoaded() is tested first because view() would load a view merely to look for its
    // window. The key window is the fallback and may be null, which presentViewController handles.
    for (ViewController* c = controller; c; c = c->parentViewController())
        if (c->isViewLoaded())
            if (Window* w = c->view()->window())
                return w;
    return Application::sharedApplication().keyWindow();
}
} // namespace

void ViewController::presentViewController(std::shared_ptr<ViewController> controller,
                                           bool animated, std::function<void()> completion)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (!controller || controller.get() == this)
        return;
    // If A has presented B, then A presenting C makes B present C, so each controller has at most
    // one presented_.
    if (presented_) { // present over what is already presented
        presented_->presentViewController(std::move(controller), animated, std::move(completion));
        return;
    }
    presented_ = controller;
    controller->presenting_ = this;

    Window* window = windowFor(this);
    // Read before the transition begins, because that turns isVisible() false. The callback needs
    // the earlier answer to end only a transition that was started here.
    bool visible = isVisible();
    if (visible)
        beginAppearanceTransition(false, animated);
    // This loads the view and calls viewWillAppear before the view joins the window.
    controller->beginAppearanceTransition(true, animated);
    const auto& view = controller->view();
    Rect target = window ? window->bounds() : view->frame();
    view->setAutoresizingMask(Autoresizing::FlexibleSize);
    if (window)
        window->addSubview(view);
    view->setFrame(target);

    // The callback holds both controllers weakly, so a running slide does not keep them alive;
    // completion still runs if either has gone.
    std::weak_ptr<ViewController> weakPresented = controller;
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    auto done = [weakPresented, weakSelf, visible, completion = std::move(completion)] {
        if (auto p = weakPresented.lock())
            p->endAppearanceTransition();
        if (auto s = weakSelf.lock(); s && visible)
            s->endAppearanceTransition();
        if (completion)
            completion();
    };
    if (animated && window) {
        std::weak_ptr<View> weakView = view;
        // The view starts just below the window and rises by its height. With a target of y 0 and
        // height 844 it starts at 844, is at 422 when t is 0.5 and lands at 0.
        view->setFrame({target.x(), target.maxY(), target.width(), target.height()});
        Animator::run(Native::widget(*view), Style::kAnimationMs,
                      [weakView, target](double t) {
                          if (auto v = weakView.lock())
                              v->setFrame({target.x(), target.maxY() - t * target.height(),
                                           target.width(), target.height()});
                      },
                      std::move(done));
    } else {
        // Without animation or a window the transition ends here, so completion runs before this
        // method returns.
        done();
    }
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    QUILL_ASSERT_MAIN_THREAD();
    // With nothing presented, the request goes to the presenter, whose presented_ is this
    // controller. A controller that has itself presented another one dismisses that one instead.
    if (!presented_) {
        if (presenting_)
            presenting_->dismissViewController(animated, std::move(completion));
        else if (completion)
            completion();
        return;
    }
    // Moving the pointer out empties presented_ at once, so callbacks run from here on already see
    // nothing presented.
    auto dismissed = std::move(presented_);
    // When A presented B and B presented C, dismissing from A removes C without animation before
    // B's own transition starts.
    if (dismissed->presented_) // whatever it presented goes with it
        dismissed->dismissViewController(false);
    dismissed->presenting_ = nullptr;

    // A child controller whose view was never loaded is left out, since beginning its appearance
    // would load that view.
    bool reappear = parent_ == nullptr || isViewLoaded();
    dismissed->beginAppearanceTransition(false, animated);
    if (reappear)
        beginAppearanceTransition(true, animated);

    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // The callback owns dismissed, as presented_ no longer does, so the controller lives until the
    // slide ends. Its view leaves the window before viewDidDisappear is called.
    auto done = [dismissed, weakSelf, reappear, completion = std::move(completion)] {
        if (dismissed->isViewLoaded())
            dismissed->view()->removeFromSuperview();
        dismissed->endAppearanceTransition();
        if (auto s = weakSelf.lock(); s && reappear)
            s->endAppearanceTransition();
        if (completion)
            completion();
    };
    if (animated && dismissed->isViewLoaded() && dismissed->view()->superview()) {
        View* view = dismissed->view().get();
        Rect start = view->frame();
        std::weak_ptr<View> weakView = dismissed->view();
        Animator::run(Native::widget(*view), Style::kAnimationMs,
                      [weakView, start](double t) {
                          if (auto v = weakView.lock())
                              v->setFrame({start.x(), start.y() + t * start.height(), start.width(),
                                           start.height()});
                      },
                      std::move(done));
    } else {
        done();
    }
}

Responder* ViewController::nextResponder() const
{
    // Events go to the superview first, then to the presenter, then to the parent. view_ is read
    // directly so that asking for the next responder loads nothing.
    if (view_ && view_->superview())
        return view_->superview();
    if (presenting_)
        return presenting_;
    return parent_;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    // The state is set before the callback, so a repeated call from inside it is ignored. A
    // reversal is accepted: begin(true) while Disappearing moves to Appearing, and the next end
    // gives Appeared with no viewDidDisappear.
    if (appearing) {
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing)
            return;
        view(); // loads
        appearance_ = Appearance::Appearing;
        appearingAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing)
            return;
        appearance_ = Appearance::Disappearing;
        appearingAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Children are asked for after this controller's own callback, so changes it makes to the
    // visible children count.
    for (ViewController* child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    QUILL_ASSERT_MAIN_THREAD();
    // The state, not the caller, tells which transition ends. A second end finds a settled state
    // and returns without reaching the children.
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearingAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearingAnimated_);
    } else {
        return;
    }
    for (ViewController* child : appearanceChildren())
        child->endAppearanceTransition();
}

} // namespace quill
