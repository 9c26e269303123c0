// A disabled tab, as assistive technologies see it: disabled, with no press action, and a
// press sent anyway selects nothing. Enabling it again offers the press.
#include "platform/ui/Native.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/application/Window.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWidget>
#include <gtest/gtest.h>

namespace quill {
namespace {

// Inspects and presses tabs through Qt's accessibility interfaces, the route assistive
// technologies take, instead of through pressTab. The last tab is disabled once the window is up,
// so the change has to reach a tab that is already shown. Its role, name, state and offered
// actions are read, and a press is sent although none is offered; the selection must stay at 0. An
// enabled neighbour serves as the counter-check, and after enabling the last tab the same press
// selects index 2.
TEST(TabBarAccessibilityTest, ADisabledTabIsDisabledAndOffersNoPress)
{
    View::setAnimationsEnabled(false);
    auto tabs = make<TabBarController>();
    std::vector<std::shared_ptr<ViewController>> controllers;
    for (const char* title : {"Trending", "Search", "Most Viewed"}) {
        auto vc = make<ViewController>();
        vc->tabBarItem().setTitle(title);
        controllers.push_back(vc);
    }
    tabs->setViewControllers(controllers);
    auto window = make<Window>(Size{390, 844});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    tabs->tabBar().items()[2]->setEnabled(false);

    // Looks the interface up afresh on each call. ASSERT macros cannot be used in a lambda that
    // returns a value, so the callers assert on the result before using it.
    auto face = [&](std::size_t index) {
        QAccessibleInterface* f = QAccessible::queryAccessibleInterface(Native::widget(*tabs->tabBar().tabView(index)));
        EXPECT_NE(f, nullptr);
        return f;
    };
    const QString press = QAccessibleActionInterface::pressAction();
    QAccessibleInterface* disabled = face(2);
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(disabled->role(), QAccessible::PageTab);
    EXPECT_EQ(disabled->text(QAccessible::Name), QStringLiteral("Most Viewed"));
    EXPECT_TRUE(disabled->state().disabled);
    EXPECT_FALSE(disabled->actionInterface()->actionNames().contains(press));
    disabled->actionInterface()->doAction(press);
    EXPECT_EQ(tabs->selectedIndex(), 0u);

    QAccessibleInterface* enabled = face(1);
    ASSERT_NE(enabled, nullptr);
    EXPECT_FALSE(enabled->state().disabled);
    EXPECT_TRUE(enabled->actionInterface()->actionNames().contains(press));

    tabs->tabBar().items()[2]->setEnabled(true);
    EXPECT_FALSE(face(2)->state().disabled);
    ASSERT_TRUE(face(2)->actionInterface()->actionNames().contains(press));
    face(2)->actionInterface()->doAction(press);
    EXPECT_EQ(tabs->selectedIndex(), 2u);
    View::setAnimationsEnabled(true);
}

} // namespace
} // namespace quill
