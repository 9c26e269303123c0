#pragma once

#include "platform/ui/KeyPress.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/navigation/StoryboardSegue.h"
#include "platform/ui/navigation/TabBarItem.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quill {

class NavigationController;
class TabBarController;
class View;

// Manages one screen: its view (loaded on first use), its appearance, its titles and bar
// items, the transitions it starts (segues by identifier) and the controllers it presents.
//
// Ownership: controllers are made with make<T>() and held by std::shared_ptr — by their
// parent container (a navigation stack, a tab bar controller), by the controller that
// presents them, or by the window as its root. parentViewController(),
// navigationController(), tabBarController() and presentingViewController() are plain back
// pointers. A controller owns its view. Main thread only; the last reference may go on
// another thread, the controller then dies on the main thread (ToolkitObject.h).
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    ~ViewController() override;

    // The root view; loads it on first use: loadView() then viewDidLoad().
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);

    // Makes the root view; the default is a plain view with the screen background that
    // follows its container's size. Overrides call setView().
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    virtual void didReceiveMemoryWarning() {}
    // Orientation 1 portrait, 2 upside down, 3 landscape left, 4 landscape right.
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) { return orientation == 1; }
    // Loads the screen's content again, as its own reload or retry control does (the
    // window's reload keys call it on the shown screen). The default does nothing.
    virtual void reloadContent() {}
    // A key press the focused control did not take, offered to the controller shown on top
    // of its window (KeyCommands). True when handled; the default handles nothing.
    virtual bool keyPressed(const KeyPress&) { return false; }

    // Setting the title also titles the navigation item and the tab bar item.
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    NavigationItem& navigationItem() { return navigationItem_; }
    TabBarItem& tabBarItem() { return tabBarItem_; }

    ViewController* parentViewController() const { return parent_; }
    // The nearest navigation / tab bar controller among the ancestors (itself excluded for
    // the navigation controller's own children… i.e. the container this controller is in).
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // Children (containers use these).
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }

    // Segues by identifier: registerSegue makes identifier lead to a new controller from
    // factory. performSegueWithIdentifier creates it, calls prepareForSegue (before the
    // destination's view loads) and then shows it: pushed on the navigation controller
    // (Push), or presented modally (Modal, or Push without a navigation controller).
    // An unknown identifier writes a log line and does nothing.
    using SegueFactory = std::function<std::shared_ptr<ViewController>()>;
    void registerSegue(const std::string& identifier, SegueFactory factory,
                       StoryboardSegue::Kind kind = StoryboardSegue::Kind::Push);
    void performSegueWithIdentifier(const std::string& identifier, Responder* sender);
    virtual void prepareForSegue(StoryboardSegue& segue, Responder* sender);
    // Shows a controller in the way of the context: a navigation controller pushes it;
    // elsewhere it is presented modally.
    virtual void showViewController(std::shared_ptr<ViewController> controller, Responder* sender);

    // Modal, full-screen presentation over the window. The presenter keeps the presented
    // controller until it is dismissed. Presenting while something is presented presents
    // over that one. completion runs once the transition has ended.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses the controller this one presented; called on a presented controller, it
    // dismisses itself.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return presented_.get(); }
    ViewController* presentingViewController() const { return presenting_; }

    Responder* nextResponder() const override;

    // Appearance, driven by containers and presentation: begin(true) calls viewWillAppear
    // (loading the view first), end calls viewDidAppear; likewise for disappearing. Calls
    // that would repeat the current state are ignored. Forwarded to appearanceChildren().
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isVisible() const { return appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing; }

protected:
    // The children that appear and disappear with this controller (a container's visible ones).
    virtual std::vector<ViewController*> appearanceChildren() const { return {}; }

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    struct SegueEntry {
        SegueFactory factory;
        StoryboardSegue::Kind kind;
    };

    std::shared_ptr<View> view_;
    std::string title_;
    NavigationItem navigationItem_;
    TabBarItem tabBarItem_;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::map<std::string, SegueEntry> segues_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearingAnimated_ = false;
    bool loading_ = false;
};

} // namespace quill
