// A table screen: its view is a table served by the controller; appearing again clears
// the selection.
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace quill
