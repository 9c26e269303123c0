// Toolkit objects die on the main thread wherever their last reference goes: a worker that
// held a screen, a cell or a whole window (as a thumbnail fetch does) only hands the
// deletion to the main queue.
#include "platform/ui/controls/Label.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/table/TableViewController.h"
#include "platform/ui/application/Window.h"
#include "support/ReleaseOnWorker.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

using test::Deaths;
using test::releaseOnWorker;
using test::Tracked;

class Rows : public TableViewController {
public:
    explicit Rows(std::shared_ptr<Deaths> deaths) : deaths_(std::move(deaths)) {}
    int numberOfRowsInSection(TableView&, int) override { return 20; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = make<Tracked<TableViewCell>>(deaths_, TableViewCellStyle::Subtitle, "row");
            ++cellsMade;
        }
        cell->textLabel()->setText("Row " + std::to_string(p.row));
        return cell;
    }
    int cellsMade = 0;

private:
    std::shared_ptr<Deaths> deaths_;
};

struct ToolkitObjectTest : ::testing::Test {
    void SetUp() override { View::setAnimationsEnabled(false); }
    void TearDown() override { View::setAnimationsEnabled(true); }
    std::shared_ptr<Deaths> deaths = std::make_shared<Deaths>();
};

TEST_F(ToolkitObjectTest, TableControllerWithItsCellsDiesOnMain)
{
    auto rows = make<Tracked<Rows>>(deaths, deaths);
    rows->view()->setFrame({0, 0, 320, 480});
    rows->beginAppearanceTransition(true, false);
    rows->endAppearanceTransition();
    rows->tableView()->layoutIfNeeded();
    ASSERT_GT(rows->cellsMade, 0);
    const int cells = rows->cellsMade;
    releaseOnWorker(std::move(rows), *deaths, 1 + cells);
}

TEST_F(ToolkitObjectTest, CellOutlivingItsTableDiesOnMain)
{
    // A fetch still holds a row's cell when its screen goes.
    auto rows = make<Tracked<Rows>>(deaths, deaths);
    rows->view()->setFrame({0, 0, 320, 480});
    rows->tableView()->reloadData();
    rows->tableView()->layoutIfNeeded();
    std::shared_ptr<TableViewCell> held = rows->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(held);
    const int cells = rows->cellsMade;
    rows.reset(); // on main: the screen and all but the held cell go at once
    ASSERT_EQ(deaths->total(), cells);
    releaseOnWorker(std::move(held), *deaths, 1);

    auto plain = make<Tracked<TableViewCell>>(deaths, TableViewCellStyle::Default, "plain");
    plain->textLabel()->setText("never shown");
    releaseOnWorker(std::move(plain), *deaths, 1);
}

TEST_F(ToolkitObjectTest, WindowWithNavigationStackDiesOnMain)
{
    auto root = make<Tracked<ViewController>>(deaths);
    auto nav = make<Tracked<NavigationController>>(deaths, root);
    root.reset();
    auto window = make<Tracked<Window>>(deaths, Size{390, 844});
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    auto pushed = make<Tracked<ViewController>>(deaths);
    pushed->setTitle("Detail");
    nav->pushViewController(pushed, false);
    ASSERT_EQ(nav->topViewController(), pushed.get());
    pushed.reset();

    // Alone, the navigation controller with its stack…
    window->setRootViewController(nullptr);
    releaseOnWorker(std::move(nav), *deaths, 3);
    // …and a window with a label in it.
    auto label = make<Tracked<Label>>(deaths);
    label->setText("Still here");
    window->addSubview(std::move(label));
    releaseOnWorker(std::move(window), *deaths, 2);
}

// The backstop: a toolkit object made without make<T>() would die wherever it is released.
TEST(ToolkitObjectDeathTest, MadeAnyOtherWayIsCaughtInDebugBuilds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEBUG_DEATH(std::make_shared<Label>(), "made with make<T>");
    EXPECT_DEBUG_DEATH({ TableViewCell onStack(TableViewCellStyle::Default, "x"); }, "made with make<T>");
}

} // namespace
} // namespace quill
