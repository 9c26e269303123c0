/*
 * Maps key presses in a window to application actions through one handler function. handle() goes
 * from the widest scope to the narrowest: quitting and closing need no tabs, opening the search
 * needs the tab bar to be the shown controller, and going back or reloading needs a navigation
 * stack in the selected tab. Its result tells whether the key was used.
 */
#include "app/ApplicationKeys.h"

#include "app/MainLayout.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/KeyCommands.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/application/Window.h"
#include "screens/SearchViewController.h"

namespace quill {
namespace {

// Gives nullptr when the selected index is past the end or the tab's controller is not a
// navigation controller.
NavigationController* shownNavigationController(TabBarController& tabs)
{
    const auto& controllers = tabs.viewControllers();
    const std::size_t index = tabs.selectedIndex();
    return index < controllers.size() ? dynamic_cast<NavigationController*>(controllers[index].get()) : nullptr;
}

void openSearch(TabBarController& tabs)
{
    // A refused press still goes on when the search tab is already the selected one.
    if (!tabs.pressTab(MainLayout::kSearchTab) && tabs.selectedIndex() != MainLayout::kSearchTab)
        return; // the tab cannot be chosen now
    NavigationController* nav = shownNavigationController(tabs);
    if (!nav)
        return;
    // Back to the root first, without animation, since the cast below looks for the search screen
    // on top of the stack.
    if (nav->viewControllers().size() > 1)
        nav->popToRootViewControllerAnimated(false);
    if (auto* search = dynamic_cast<SearchViewController*>(nav->topViewController()))
        search->searchBar().becomeFirstResponder();
}

bool handle(Window& window, const KeyPress& key)
{
    if (key.isControl('q')) {
        Application::sharedApplication().quit(0);
        return true;
    }
    if (key.isControl('w')) {
        window.close();
        return true;
    }
    TabBarController* tabs = MainLayout::tabBarController(&window);
    if (!tabs || KeyCommands::shownController(window) != tabs)
        return false; // something is presented over the tabs: its keys only
    // Handled before the navigation stack is looked up, so it works from a tab that has none.
    if (key.isControl('f') || key.is('/')) {
        openSearch(*tabs);
        return true;
    }
    NavigationController* nav = shownNavigationController(*tabs);
    if (!nav)
        return false;
    const bool back = key.is(KeyPress::Escape) || key.is(KeyPress::Backspace)
        || (key.key == KeyPress::Left && key.alt && !key.control);
    if (back) {
        // At the root there is nothing to pop, and the key is reported as unused.
        if (nav->viewControllers().size() < 2)
            return false;
        nav->popViewControllerAnimated(true);
        return true;
    }
    if (key.is(KeyPress::F5) || key.isControl('r')) {
        if (ViewController* shown = nav->topViewController())
            shown->reloadContent();
        return true;
    }
    return false;
}

} // namespace

void ApplicationKeys::install()
{
    KeyCommands::setApplicationHandler(&handle);
}

} // namespace quill
