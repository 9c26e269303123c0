// A table screen: its view is a table served by the controller; appearing again clears
// the selection.
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/table/TableViewController.h"
#include "platform/ui/application/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quill {
namespace {

class Menu : public TableViewController {
public:
    std::vector<IndexPath> selections;
    int numberOfRowsInSection(TableView&, int) override { return 3; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("cell");
        if (!cell)
            cell = make<TableViewCell>(TableViewCellStyle::Default, "cell");
        cell->textLabel()->setText(p.row == 0 ? "Subscriptions" : p.row == 1 ? "My Videos" : "Settings");
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { selections.push_back(p); }
};

TEST(TableViewControllerTest, ServesItsOwnTableAndClearsTheSelectionWhenItAppearsAgain)
{
    auto menu = make<Menu>();
    auto table = menu->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(menu->view(), table);
    EXPECT_EQ(table->dataSource(), menu.get());
    EXPECT_EQ(table->delegate(), menu.get());

    menu->beginAppearanceTransition(true, false);
    menu->endAppearanceTransition();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "My Videos");
    ASSERT_TRUE(table->tapRowAtIndexPath({0, 1}));
    EXPECT_EQ(menu->selections, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1})) << "stays selected on screen";

    menu->beginAppearanceTransition(false, false);
    menu->endAppearanceTransition();
    menu->beginAppearanceTransition(true, false);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);

    menu.reset(); // the table may outlive its controller without calling back into it
    table->reloadData();
    EXPECT_TRUE(table->visibleCells().empty());
}

// A long list that counts the cells it is asked for.
class CountingList : public TableViewController {
public:
    int asked = 0;
    int numberOfRowsInSection(TableView&, int) override { return 50; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override
    {
        ++asked;
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = make<TableViewCell>(TableViewCellStyle::Default, "row");
        cell->textLabel()->setText("Row " + std::to_string(p.row));
        return cell;
    }
};

// A screen's first appearance asks once for each row it shows (each configuration may start
// work, such as a thumbnail fetch), and its table fills the window it appears in, whatever
// that window's size and whether the controller comes before or after the window shows.
TEST(TableViewControllerTest, FirstAppearanceAsksOnceForEachVisibleRowAndFitsTheWindow)
{
    const Size sizes[] = {{390, 844}, {390, 450}, {320, 300}, {700, 1000}};
    for (const Size size : sizes) {
        for (const bool rootFirst : {true, false}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                         (rootFirst ? ", root set before showing" : ", root set on screen"));
            auto window = make<Window>(size);
            auto list = make<CountingList>();
            if (rootFirst)
                window->setRootViewController(list);
            window->makeKeyAndVisible();
            if (!rootFirst)
                window->setRootViewController(list);
            RunLoop::drain();

            EXPECT_EQ(window->bounds().size, size);
            auto table = list->tableView();
            EXPECT_EQ(table->frame(), window->bounds());
            const auto rows = table->indexPathsForVisibleRows();
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows.back().row + 1, int(std::ceil(size.height / 44.0)));
            EXPECT_EQ(list->asked, int(rows.size()));
        }
    }
}

} // namespace
} // namespace quill
