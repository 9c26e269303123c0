/*
 * Assembles the main window from the kTabs table and later reaches back into it to switch one tab
 * on or off. build() wraps a screen per tab in a navigation controller, puts these under a tab bar
 * controller and makes that the window's root. tabBarController() depends on that root type to
 * find the bar again, and setThirdTabEnabled() goes through it from the delegate's window.
 */
#include "app/MainLayout.h"

#include "app/AppDelegate.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/application/Screen.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/application/Window.h"
#include "screens/FeaturedViewController.h"
#include "screens/FavoritesViewController.h"
#include "screens/FeaturedViewControlleriPad.h"
#include "screens/MoreViewController.h"
#include "screens/MostViewedViewController.h"
#include "screens/SearchViewController.h"

#include <vector>

namespace quill {
namespace {

// One row of the tab table. A row's position has to agree with the k...Tab constants, since
// build() picks the screen by index and the text by row.
struct Tab {
    const char* title;
    const char* icon;
};

// In tab order; the titles are what the screens show in their bars too.
constexpr Tab kTabs[MainLayout::kTabCount] = {
    {"Trending", "trending"},
    {"Search", "search"},
    {"Most Viewed", "mostviewed"},
    {"Favourites", "favorites"},
    {"More", "more"},
};

} // namespace

Size MainLayout::windowSize(Idiom idiom)
{
    return idiom == Idiom::Phone ? Size{390, 844} : Size{1024, 768};
}

// The limit itself counts as a tablet: a width of 599 gives Phone, 600 gives Tablet. Without a
// screen to measure the answer is Phone.
Idiom MainLayout::idiomForScreen()
{
    auto screen = Screen::mainScreen();
    if (!screen)
        return Idiom::Phone;
    return screen->availableSize().width < 600 ? Idiom::Phone : Idiom::Tablet;
}

std::shared_ptr<Window> MainLayout::build(Idiom idiom)
{
    std::vector<std::shared_ptr<ViewController>> tabs;
    for (int index = 0; index < kTabCount; ++index) {
        const Tab& tab = kTabs[index];
        // Each tab's first screen. Its view loads when the window is first shown, after the
        // launch has settled the settings.
        std::shared_ptr<ViewController> screen;
        // Trending is the one tab whose screen class depends on the idiom. The final else takes
        // whatever index is left, so a row added to kTabs without its own branch would get a
        // MoreViewController.
        if (index == kTrendingTab && idiom == Idiom::Phone)
            screen = make<FeaturedViewController>();
        else if (index == kTrendingTab)
            screen = make<FeaturedViewControlleriPad>();
        else if (index == kSearchTab)
            screen = make<SearchViewController>(); // titles itself
        else if (index == kMostViewedTab)
            screen = make<MostViewedViewController>();
        else if (index == kFavoritesTab)
            screen = make<FavoritesViewController>();
        else
            screen = make<MoreViewController>();
        if (index != kSearchTab)
            screen->setTitle(tab.title);
        auto nav = make<NavigationController>(screen);
        // The tab item is titled for Search too, although its screen was skipped above.
        nav->tabBarItem().setTitle(tab.title);
        nav->tabBarItem().setImage(Image::imageNamed(tab.icon));
        tabs.push_back(std::move(nav));
    }
    auto root = make<TabBarController>();
    root->setViewControllers(std::move(tabs));

    auto window = make<Window>(windowSize(idiom));
    window->setTitle("Quill");
    window->setRootViewController(std::move(root));
    return window;
}

// The pointer is borrowed: it stays good while the window keeps this root. A null window, a
// missing root and a root of another type all give nullptr.
TabBarController* MainLayout::tabBarController(const Window* window)
{
    return window ? dynamic_cast<TabBarController*>(window->rootViewController().get()) : nullptr;
}

void MainLayout::disableThirdTab(AppDelegate& delegate)
{
    setThirdTabEnabled(delegate, false);
}

void MainLayout::enableThirdTab(AppDelegate& delegate)
{
    setThirdTabEnabled(delegate, true);
}

void MainLayout::setThirdTabEnabled(AppDelegate& delegate, bool enabled)
{
    TabBarController* tabs = tabBarController(delegate.window());
    if (!tabs)
        return;
    auto items = tabs->tabBar().items();
    // Indexing needs at least three items; a shorter bar is left unchanged.
    if (items.size() > kMostViewedTab)
        items[kMostViewedTab]->setEnabled(enabled);
}

} // namespace quill
