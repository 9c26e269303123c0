#pragma once

#include "platform/ui/ViewController.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace quill {

class TabBar;

// Tabs of view controllers with a tab bar at the bottom; the selected one's view fills
// the area above the bar. Holds its controllers (std::shared_ptr); each one's
// tabBarController() is this one. Main thread only.
class TabBarController : public ViewController {
public:
    TabBarController();
    ~TabBarController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const;
    // Shows the controllers' tab bar items; selects the first tab.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);

    std::size_t selectedIndex() const;
    // Programmatic selection (disabled items included, as for any caller in code).
    void setSelectedIndex(std::size_t index);
    ViewController* selectedViewController() const;

    TabBar& tabBar();

    // Programmatic twin of the user's tap on a tab, through the same path as a real tap:
    // a disabled tab does nothing. True when the tab is selected afterwards by this tap.
    bool pressTab(std::size_t index);

    void loadView() override;
    // Toolkit use: places the bar and the selected view in the controller's view.
    void layoutContent();

protected:
    std::vector<ViewController*> appearanceChildren() const override;

private:
    struct TabsImpl;
    std::unique_ptr<TabsImpl> t;
    void select(std::size_t index);
};

} // namespace quill
