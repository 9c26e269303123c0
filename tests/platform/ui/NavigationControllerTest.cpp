// NavigationController and TabBarController through their programmatic input: push and pop
// with the back button, bar buttons, the hidden bar, tabs and disabled tabs.
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/application/Window.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

// Drives the two container controllers through a window and checks, after each step, which child
// is current, whose view hangs in the container and how often the appearance callbacks ran. Both
// fixtures follow one plan: SetUp turns animations off, makes the container the window's root and
// shows the window, so the first child has already appeared once when a test body starts. TearDown
// turns animations on again. Counting keeps the callback totals, which the tests compare with
// exact numbers.
class Counting : public ViewController {
public:
    explicit Counting(std::string title) { setTitle(std::move(title)); }
    void viewWillAppear(bool) override { ++appeared; }
    void viewWillDisappear(bool) override { ++disappeared; }
    int appeared = 0;
    int disappeared = 0;
};

struct NavigationTest : ::testing::Test {
    // Must stay declared before nav: members are initialised in declaration order, and nav's
    // initialiser takes root.
    std::shared_ptr<Counting> root = make<Counting>("Trending");
    std::shared_ptr<NavigationController> nav = make<NavigationController>(root);
    std::shared_ptr<Window> window = make<Window>(Size{390, 844});

    void SetUp() override
    {
        // The switch is static, so it outlives the test; TearDown restores it even when an ASSERT
        // ends the test body early.
        View::setAnimationsEnabled(false);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    void TearDown() override { View::setAnimationsEnabled(true); }
};

TEST_F(NavigationTest, PushShowsTheTitleAndBackButtonAndBackPops)
{
    EXPECT_EQ(nav->navigationBar().title(), "Trending");
    EXPECT_EQ(nav->navigationBar().backButton(), nullptr);
    // With the root alone on the stack there is nothing to go back to, and pressBack says so by
    // returning false.
    EXPECT_FALSE(nav->pressBack());

    auto detail = make<Counting>("More Info");
    // Asks for animation, yet the end state is read straight away without running the event loop.
    // That holds because SetUp switched animations off.
    nav->pushViewController(detail, true);
    EXPECT_EQ(nav->topViewController(), detail.get());
    EXPECT_EQ(nav->navigationBar().title(), "More Info");
    ASSERT_NE(nav->navigationBar().backButton(), nullptr);
    EXPECT_EQ(nav->navigationBar().backButton()->title(), "Trending");
    EXPECT_EQ(detail->appeared, 1);
    EXPECT_EQ(root->disappeared, 1);
    EXPECT_EQ(detail->view()->superview(), nav->view().get());
    // The covered view is taken out of the container, not just hidden.
    EXPECT_EQ(root->view()->superview(), nullptr);

    EXPECT_TRUE(nav->pressBack());
    EXPECT_EQ(nav->topViewController(), root.get());
    // The test's own pointer keeps the popped controller alive, so its cleared link to the
    // container can be checked.
    EXPECT_EQ(detail->navigationController(), nullptr);
    // One appearance came from showing the window, the second from uncovering the root.
    EXPECT_EQ(root->appeared, 2);
    EXPECT_EQ(nav->navigationBar().title(), "Trending");
    // The root cannot be popped.
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);
}

TEST_F(NavigationTest, AnimatedPushAndPopSettleOnTheEventLoop)
{
    View::setAnimationsEnabled(true);
    auto detail = make<Counting>("Detail");
    nav->pushViewController(detail, true);
    // Waits for a state, not for a time: the outgoing view leaves its superview when the
    // transition is over, and only then is the incoming view's resting position read.
    ASSERT_TRUE(RunLoop::runUntil([&] { return root->view()->superview() == nullptr; }));
    EXPECT_EQ(detail->view()->frame().x(), 0);
    nav->popViewControllerAnimated(true);
    ASSERT_TRUE(RunLoop::runUntil([&] { return detail->view()->superview() == nullptr; }));
    EXPECT_EQ(root->view()->frame().x(), 0);
}

TEST_F(NavigationTest, BarButtonsRunTheirActionsOnlyWhenEnabled)
{
    int pressed = 0;
    auto item = std::make_shared<BarButtonItem>("Sign In", [&](BarButtonItem&) { ++pressed; });
    root->navigationItem().setLeftBarButtonItem(item);
    EXPECT_TRUE(nav->pressBarButton(NavigationController::BarButton::Left));
    EXPECT_EQ(pressed, 1);
    // No right item was set, so there is nothing to press.
    EXPECT_FALSE(nav->pressBarButton(NavigationController::BarButton::Right));

    // The item is changed after it was handed over; the bar's button follows without the item
    // being set again.
    item->setTitle("Sign out");
    EXPECT_EQ(nav->navigationBar().leftButton()->title(), "Sign out");
    item->setEnabled(false);
    EXPECT_FALSE(nav->navigationBar().leftButton()->isEnabled());
    EXPECT_FALSE(nav->pressBarButton(NavigationController::BarButton::Left));
    EXPECT_EQ(pressed, 1);
}

TEST_F(NavigationTest, HiddenBarGivesTheContentTheWholeHeight)
{
    // Kept to prove that showing the bar again restores exactly the frame from before it was
    // hidden.
    Rect below = root->view()->frame();
    EXPECT_EQ(below.y(), 44);
    nav->setNavigationBarHidden(true, true);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(nav->navigationBar().isHidden());
    EXPECT_EQ(root->view()->frame(), nav->view()->bounds());
    nav->setNavigationBarHidden(false, false);
    EXPECT_FALSE(nav->navigationBar().isHidden());
    EXPECT_EQ(root->view()->frame(), below);

    // A translucent bar lets the content run beneath it.
    nav->navigationBar().setTranslucent(true);
    EXPECT_EQ(root->view()->frame().y(), 0);
}

TEST_F(NavigationTest, WindowResizeReachesTheTopView)
{
    window->setFrame({0, 0, 1024, 768});
    // The bar keeps its height of 44, so the content gets 768 - 44 = 724.
    EXPECT_EQ(root->view()->frame(), (Rect{0, 44, 1024, 724}));
    EXPECT_EQ(nav->navigationBar().frame().width(), 1024);
}

struct TabsTest : ::testing::Test {
    std::shared_ptr<TabBarController> tabs = make<TabBarController>();
    std::vector<std::shared_ptr<Counting>> screens;
    std::shared_ptr<Window> window = make<Window>(Size{390, 844});

    void SetUp() override
    {
        View::setAnimationsEnabled(false);
        std::vector<std::shared_ptr<ViewController>> list;
        for (const char* t : {"Trending", "Search", "Most Viewed"}) {
            screens.push_back(make<Counting>(t));
            // Both vectors hold the same objects. The second is needed because a vector of
            // Counting pointers does not convert to a vector of ViewController pointers.
            list.push_back(screens.back());
        }
        tabs->setViewControllers(list);
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
    }
    void TearDown() override { View::setAnimationsEnabled(true); }
};

TEST_F(TabsTest, TappingATabSelectsItButADisabledOneDoesNothing)
{
    auto items = tabs->tabBar().items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2]->title(), "Most Viewed");
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(screens[0]->appeared, 1);
    EXPECT_EQ(screens[0]->tabBarController(), tabs.get());

    EXPECT_TRUE(tabs->pressTab(1));
    EXPECT_EQ(tabs->selectedViewController(), screens[1].get());
    EXPECT_EQ(screens[1]->appeared, 1);
    EXPECT_EQ(screens[0]->disappeared, 1);
    EXPECT_EQ(screens[1]->view()->superview(), tabs->view().get());
    EXPECT_EQ(screens[0]->view()->superview(), nullptr);

    // The elements refer to the bar's own items, so this change decides the next press.
    items[2]->setEnabled(false);
    EXPECT_FALSE(tabs->pressTab(2));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(screens[2]->appeared, 0);
    // A refused press does not even load the tab's view; selecting is what would have done so.
    EXPECT_EQ(screens[2]->isViewLoaded(), false);

    items[2]->setEnabled(true);
    EXPECT_TRUE(tabs->pressTab(2));
}

TEST_F(TabsTest, TabsAreLaidOutAboveTheBarAcrossResizes)
{
    // No bar sits on top here, so content starts at y 0 and ends where the tab bar begins: 844 -
    // 56 = 788, and 768 - 56 = 712 after the resize.
    EXPECT_EQ(screens[0]->view()->frame(), (Rect{0, 0, 390, 844 - 56}));
    window->setFrame({0, 0, 1024, 768});
    EXPECT_EQ(tabs->tabBar().frame(), (Rect{0, 768 - 56, 1024, 56}));
    EXPECT_EQ(screens[0]->view()->frame(), (Rect{0, 0, 1024, 768 - 56}));
}

} // namespace
} // namespace quill
