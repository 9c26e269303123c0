// Driving the window from the keyboard: Tab walks the controls (a focused one shows a ring
// and takes Space or Return as a tap), the list shows its keyboard row when Tab reaches it,
// and Return plays that row.
#include "ScreenRecords.h"
#include "support/screens/ScreenFixture.h"

#include "app/MainLayout.h"
#include "platform/ui/KeyCommands.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/navigation/TabBarController.h"
#include "screens/FeaturedViewController.h"

namespace quill::test {
namespace {

using KeyboardFocusTest = ScreenFixture;

TEST_F(KeyboardFocusTest, TabReachesTheListAndReturnPlaysItsKeyboardRow)
{
    server.respond("/api/v1/trending", FakeResponse::ok(ScreenRecords::invidiousList(server, 6)));
    server.respond("/api/v1/videos/inv-0", FakeResponse::ok("{}"));
    launch(Idiom::Phone);
    auto* screen = dynamic_cast<FeaturedViewController*>(navigationController(MainLayout::kTrendingTab).topViewController());
    ASSERT_NE(screen, nullptr);
    TableView& table = screen->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 6);

    KeyPress tab;
    tab.key = KeyPress::Tab;
    // The tab bar's tabs and the rows' buttons are stops too; the list comes within a round.
    for (int i = 0; i < 40 && !table.indexPathForKeyboardRow(); ++i)
        KeyCommands::press(window(), tab);
    ASSERT_TRUE(table.indexPathForKeyboardRow()) << "Tab never reached the list";
    EXPECT_EQ(*table.indexPathForKeyboardRow(), IndexPath::indexPathForRow(0, 0));

    KeyPress enter;
    enter.key = KeyPress::Return;
    EXPECT_TRUE(KeyCommands::press(window(), enter));
    EXPECT_TRUE(runUntil([&] { return server.requestCount("/api/v1/videos/inv-0") == 1; }));
}

TEST_F(KeyboardFocusTest, AFocusedTabIsChosenWithSpace)
{
    server.respond("/api/v1/trending", FakeResponse::ok("[]"));
    launch(Idiom::Phone);
    KeyPress tab;
    tab.key = KeyPress::Tab;
    tab.shift = true; // backwards from the start: the last tab, More, comes first
    KeyPress space;
    space.key = KeyPress::Space;
    for (int i = 0; i < 20 && tabBarController().selectedIndex() != std::size_t(MainLayout::kMoreTab); ++i) {
        KeyCommands::press(window(), tab);
        KeyCommands::press(window(), space);
        settle();
    }
    EXPECT_EQ(tabBarController().selectedIndex(), std::size_t(MainLayout::kMoreTab));
}

} // namespace
} // namespace quill::test
