// The main layout and the launch: five tabs of navigation controllers in the idiom's window,
// the third tab disabled unless the backend setting is the number 0.
#include "app/AppDelegate.h"
#include "app/window/LoopbackCatalogue.h"
#include "app/MainLayout.h"
#include "app/WindowMain.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/application/Window.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quill {
namespace {

// Launches the application inside the test process, so the settings, the animation switch and the
// shared application outlast a test unless TearDown puts them back.
struct LaunchTest : ::testing::Test {
    // The first screens load from it at launch.
    test::LoopbackCatalogue catalogue;
    void SetUp() override
    {
        View::setAnimationsEnabled(false);
        // Has to precede WindowMain::launch, which already starts the first screens' requests.
        catalogue.useInProcess();
    }
    void TearDown() override
    {
        // The catalogue is a member, destroyed only after TearDown returns, so its server is still
        // there while the application is taken down.
        Application::sharedApplication().tearDown();
        // Clears what ThirdTabFollowsTheBackendSetting stored, also when an ASSERT left that test
        // early.
        UserDefaults::standardUserDefaults().removeObjectForKey(AppDelegate::kBackendKey);
        View::setAnimationsEnabled(true);
    }
};

TEST_F(LaunchTest, FiveTabsOfNavigationControllersInAPhoneWindow)
{
    Window* window = WindowMain::launch(Idiom::Phone);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isShownOnScreen());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(window->bounds().size, (Size{390, 844}));
    ASSERT_NE(AppDelegate::shared(), nullptr);
    EXPECT_EQ(AppDelegate::shared()->window(), window);

    TabBarController* tabs = MainLayout::tabBarController(window);
    ASSERT_NE(tabs, nullptr);
    const char* titles[] = {"Trending", "Search", "Most Viewed", "Favourites", "More"};
    ASSERT_EQ(tabs->viewControllers().size(), 5u);
    // Each tab has its own navigation stack holding just its root screen, and the title has to
    // match in two places: on the tab's item and on that root screen.
    for (std::size_t i = 0; i < 5; ++i) {
        auto* nav = dynamic_cast<NavigationController*>(tabs->viewControllers()[i].get());
        ASSERT_NE(nav, nullptr) << i;
        EXPECT_EQ(nav->tabBarItem().title(), titles[i]);
        EXPECT_NE(nav->tabBarItem().image(), nullptr);
        ASSERT_EQ(nav->viewControllers().size(), 1u);
        EXPECT_EQ(nav->topViewController()->title(), titles[i]);
    }
    // No tab has been pressed yet, so this is the launch's own selection. The cast gives null for
    // a missing controller as well as for one of another type.
    auto* trending = dynamic_cast<NavigationController*>(tabs->selectedViewController());
    ASSERT_NE(trending, nullptr);
    EXPECT_EQ(trending->navigationBar().title(), "Trending");
    EXPECT_EQ(Application::sharedApplication().applicationState(), Application::State::Active);
}

TEST_F(LaunchTest, ThirdTabFollowsTheBackendSetting)
{
    struct Case {
        std::optional<boost::json::value> backend;
        bool thirdTabEnabled;
        const char* backendName;
    };
    // Only the number 0 selects invidious and enables the third tab. A missing setting, another
    // number and the string "0" all give wevidi, so the value's JSON type counts as well as its
    // content.
    const Case cases[] = {
        {std::nullopt, false, "wevidi"},
        {boost::json::value(0), true, "invidious"},
        {boost::json::value(1), false, "wevidi"},
        {boost::json::value("0"), false, "wevidi"},
    };
    for (const auto& c : cases) {
        // The setting is stored before the launch because the backend name and the tab's state are
        // checked on the freshly launched application, with no later change to react to.
        auto& defaults = UserDefaults::standardUserDefaults();
        if (c.backend)
            defaults.setObject(AppDelegate::kBackendKey, *c.backend);
        else
            defaults.removeObjectForKey(AppDelegate::kBackendKey);
        Window* window = WindowMain::launch(Idiom::Phone);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(AppDelegate::shared()->backend(), c.backendName);
        TabBarController* tabs = MainLayout::tabBarController(window);
        ASSERT_NE(tabs, nullptr);
        auto items = tabs->tabBar().items();
        // Tabs other than index 2 must be enabled in every case. With the string "0", indexes 0,
        // 1, 3 and 4 expect true and index 2 expects false; with the number 0 all five expect
        // true.
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i]->isEnabled(), i != 2 || c.thirdTabEnabled) << c.backendName << " tab " << i;
        // pressTab reports whether the press was taken. A refused press leaves the selection on
        // tab 0, where the launch put it.
        EXPECT_EQ(tabs->pressTab(2), c.thirdTabEnabled) << c.backendName;
        EXPECT_EQ(tabs->selectedIndex(), c.thirdTabEnabled ? 2u : 0u);
        // A refused third tab must not keep the tabs after it from being pressed.
        EXPECT_TRUE(tabs->pressTab(3));
        // Ends this case's application so that the next one launches afresh with its own setting.
        // After the last case the fixture's TearDown calls this again, with no launch in between.
        Application::sharedApplication().tearDown();
    }
}

TEST_F(LaunchTest, TabletWindowSize)
{
    Window* window = WindowMain::launch(Idiom::Tablet);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->bounds().size, (Size{1024, 768}));
    TabBarController* tabs = MainLayout::tabBarController(window);
    ASSERT_NE(tabs, nullptr);
    // The tab bar spans the full width of the tablet window.
    EXPECT_EQ(tabs->tabBar().frame().width(), 1024);
}

} // namespace
} // namespace quill
