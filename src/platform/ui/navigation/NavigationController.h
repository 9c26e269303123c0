#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/ViewController.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace quill {

class NavigationBar;

// A stack of view controllers under a navigation bar; the top one's view fills the area
// below the bar (or the whole area when the bar is hidden or translucent). The stack holds
// its controllers (std::shared_ptr); each one's navigationController() is this one.
// Main thread only.
class NavigationController : public ViewController {
public:
    explicit NavigationController(std::shared_ptr<ViewController> rootViewController = nullptr);
    ~NavigationController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const;
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    ViewController* topViewController() const;
    // What is on screen: the top controller, or what it presents.
    ViewController* visibleViewController() const;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Pops the top controller unless it is the root; returns it (nullptr at the root).
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);

    NavigationBar& navigationBar();
    bool isNavigationBarHidden() const;
    void setNavigationBarHidden(bool hidden, bool animated);

    // Programmatic twins of the user's presses: taps on the bar's back button and bar
    // buttons, through the same path as a real tap. False when there is no such button or
    // it does not take the tap (hidden bar, disabled button).
    enum class BarButton { Left, Right };
    bool pressBack();
    bool pressBarButton(BarButton which);

    void loadView() override;
    void showViewController(std::shared_ptr<ViewController> controller, Responder* sender) override;

    // Toolkit use: places the bar and the top view in the controller's view.
    void layoutContent();

protected:
    std::vector<ViewController*> appearanceChildren() const override;

private:
    struct NavImpl;
    std::unique_ptr<NavImpl> n;
    Rect contentFrame() const;
    std::size_t barIndex();
    void updateBar();
    void transition(ViewController* from, ViewController* to, bool animated, bool forward);
};

} // namespace quill
