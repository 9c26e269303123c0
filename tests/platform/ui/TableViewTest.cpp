// TableView through its programmatic input: cell reuse, selection, editing and deletion,
// reloading, scrolling, the keyboard and what assistive technologies see.
#include "platform/foundation/Log.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/Native.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"
#include "platform/ui/application/Window.h"

#include <QAccessible>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quill {
namespace {

// A screen serving one table: one row per string, "Row" cells from a prototype.
class Screen : public TableViewDataSource, public TableViewDelegate {
public:
    // Tests change these strings directly and then call reloadData or deleteRowsAtIndexPaths, so
    // the table can disagree with them in between.
    std::vector<std::string> rows;
    // One height for all rows. With 44 points, the 440-point table of the fixture shows exactly
    // ten rows.
    double height = 44;
    bool editable = false;
    // Counts the calls, so that a test can tell a layout that reuses the known counts from one
    // that asks again.
    int rowCountQueries = 0;
    std::vector<IndexPath> cellQueries;
    std::vector<IndexPath> selections;
    std::vector<IndexPath> deselections;
    std::vector<IndexPath> detailTaps;
    std::vector<std::pair<int, IndexPath>> commits;
    // Runs before the cell is dequeued, which lets a test change the data or reload the table in
    // the middle of a cell query.
    std::function<void(TableView&, const IndexPath&)> onCell;
    std::vector<std::vector<IndexPath>> prefetches;
    // How many cells had been asked for when the latest prefetch call came. Zero after clearing
    // cellQueries means the prefetch call came first.
    std::size_t cellQueriesAtPrefetch = 0;

    int numberOfRowsInSection(TableView&, int) override
    {
        ++rowCountQueries;
        return int(rows.size());
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override
    {
        cellQueries.push_back(p);
        if (onCell)
            onCell(table, p);
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        if (!cell)
            return nullptr;
        // at() throws for a row beyond the strings, so a stale index path cannot pass unnoticed.
        cell->textLabel()->setText(rows.at(p.row));
        return cell;
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override { return height; }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { selections.push_back(p); }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& p) override { deselections.push_back(p); }
    void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& p) override
    {
        detailTaps.push_back(p);
    }
    void prefetchRowsAtIndexPaths(TableView&, const std::vector<IndexPath>& rows) override
    {
        prefetches.push_back(rows);
        cellQueriesAtPrefetch = cellQueries.size();
    }
    bool canEditRowAtIndexPath(TableView&, const IndexPath&) override { return editable; }
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle style, const IndexPath& p) override
    {
        commits.push_back({int(style), p});
        if (style == TableViewCellEditingStyle::Delete) {
            // The data shrinks before the table is told, because the table compares the new count
            // with its own: of 5 rows, 1 is deleted and 4 must be left. In the other order the
            // data source would still answer 5.
            rows.erase(rows.begin() + p.row);
            table.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Fade);
        }
    }
};

// The number in the text is the row's original index, so after a deletion the text still tells
// which row a cell shows.
std::vector<std::string> numbered(int n)
{
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back("Row " + std::to_string(i));
    return rows;
}

// Gives each test a fresh table of 320 by 440 points with 100 rows, where one Screen is both data
// source and delegate. Tests that need other data replace screen.rows and reload.
class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This switch is shared by all views, so TearDown turns it on again for the tests that
        // follow.
        View::setAnimationsEnabled(false);
        table = make<TableView>(Rect{0, 0, 320, 440});
        table->registerClass<TableViewCell>("Row");
        screen.rows = numbered(100);
        table->setDataSource(&screen);
        table->setDelegate(&screen);
    }
    void TearDown() override { View::setAnimationsEnabled(true); }

    std::string textAt(const IndexPath& p)
    {
        auto cell = table->cellForRowAtIndexPath(p);
        // The marker keeps a row without a cell apart from a cell with an empty text.
        return cell ? cell->textLabel()->text() : "<none>";
    }
    // Every visible cell shows its own row.
    void expectCellsMatchRows()
    {
        // With no visible rows the loop checks nothing, so tests that expect a certain number of
        // rows check that separately. A failing ASSERT_TRUE leaves this helper but not the test
        // that called it.
        for (const auto& p : table->indexPathsForVisibleRows()) {
            auto cell = table->cellForRowAtIndexPath(p);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->textLabel()->text(), screen.rows.at(p.row));
            // The lookup from cell to row must agree with the one from row to cell, otherwise a
            // tap on a moved cell could be reported for its old row.
            EXPECT_EQ(table->indexPathForCell(cell.get()), p);
        }
    }

    // Declared before the table and therefore destroyed after it, since members are destroyed in
    // reverse order.
    Screen screen;
    std::shared_ptr<TableView> table;
};

TEST_F(TableViewTest, OneSectionUnlessAnsweredAndCellsOnlyForVisibleRows)
{
    // Screen does not override the number of sections, so this is the default answer.
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->numberOfRowsInSection(0), 100);
    auto visible = table->indexPathsForVisibleRows();
    ASSERT_EQ(visible.size(), 10u); // 440 / 44
    EXPECT_EQ(visible.front(), (IndexPath{0, 0}));
    EXPECT_EQ(visible.back(), (IndexPath{0, 9}));
    // Comparing whole lists also checks that each visible row was asked for once and from top to
    // bottom.
    EXPECT_EQ(screen.cellQueries, visible) << "the data source is asked only for visible rows";
    EXPECT_EQ(textAt({0, 3}), "Row 3");
    // Row 50 exists but is out of sight, while row 100 is past the last row, 99. Both give null.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 50}), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 100}), nullptr);
    EXPECT_EQ(table->contentSize().height, 4400);
}

// The table holds its data source and delegate weakly: each may die first (a plain view
// controller serving a table another owner keeps); the table forgets it, keeps working and
// never calls it again (ASan would see the call).
TEST_F(TableViewTest, ADataSourceOrDelegateThatDiesFirstIsForgotten)
{
    auto delegate = std::make_unique<Screen>();
    delegate->height = 30;
    table->setDelegate(delegate.get());
    // Row 1 starts where row 0 ends, so its y shows the height in use.
    ASSERT_EQ(table->rectForRowAtIndexPath({0, 1})->y(), 30);
    ASSERT_TRUE(table->tapRowAtIndexPath({0, 2}));
    ASSERT_EQ(delegate->selections.size(), 1u);

    delegate.reset();
    EXPECT_EQ(table->delegate(), nullptr);
    // No delegate is left to answer, so 44 is the table's own height here.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1})->y(), 44) << "heights asked again without the delegate";
    EXPECT_TRUE(table->tapRowAtIndexPath({0, 3}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    table->scrollBy(200);
    expectCellsMatchRows();

    // Now a single object fills both roles, and its end takes away the data as well as the
    // callbacks.
    auto source = std::make_unique<Screen>();
    source->rows = numbered(5);
    table->setDataSource(source.get());
    table->setDelegate(source.get());
    ASSERT_EQ(table->numberOfRowsInSection(0), 5);
    ASSERT_EQ(table->visibleCells().size(), 5u);
    source.reset();
    EXPECT_EQ(table->dataSource(), nullptr);
    // The old cells need not be gone at once, so the test lets the run loop turn until they are.
    EXPECT_TRUE(RunLoop::runUntil([&] { return table->visibleCells().empty(); }));
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_FALSE(table->tapRowAtIndexPath({0, 0}));
    // A key press must also be handled when there are no rows to move to.
    EXPECT_TRUE(table->pressKey("Down"));

    table->setDataSource(&screen); // and it takes a new one
    EXPECT_EQ(table->numberOfRowsInSection(0), 100);
    EXPECT_EQ(textAt({0, 0}), "Row 0");
}

TEST_F(TableViewTest, ScrollingReusesCellsOfRowsThatLeft)
{
    int created = 0;
    // Takes over the identifier that SetUp registered with a plain class. This happens before the
    // test asks for any cell, so created can be compared with the table's own number of cells
    // below.
    table->registerPrototype("Row", [&](const std::string& id) {
        ++created;
        return make<TableViewCell>(TableViewCellStyle::Default, id);
    });
    screen.rows = numbered(1000);
    screen.height = 90;
    table->reloadData();
    std::size_t mostVisible = 0;
    // Steps of 37 are shorter than a 90-point row, so no row is jumped over, and they stop at many
    // different places within a row.
    for (double y = 0; y < 90 * 1000; y += 37) {
        table->scrollTo(y);
        mostVisible = std::max(mostVisible, table->visibleCells().size());
    }
    // An offset 20 points into a row shows its last 70 points, four whole rows (360) and 10 points
    // of a sixth. At an offset on a row edge five rows are enough.
    EXPECT_EQ(mostVisible, 6u); // 440 points of 90-point rows
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), (IndexPath{0, 999}));
    EXPECT_EQ(table->numberOfCells(), std::size_t(created));
    // Allows two cells beyond the six in sight. Without reuse about a thousand would have been
    // made.
    EXPECT_LE(std::size_t(created), mostVisible + 2);
    expectCellsMatchRows();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr) << "a row scrolled out has no cell";
    for (auto& cell : table->visibleCells())
        EXPECT_EQ(cell->tableView(), table.get());
}

TEST_F(TableViewTest, DequeueWithoutPrototypeIsNullUntilACellWasPooled)
{
    // Nothing is registered with this table, so it has no way to make a cell itself.
    auto bare = make<TableView>(Rect{0, 0, 320, 88});
    EXPECT_EQ(bare->dequeueReusableCellWithIdentifier("Plain"), nullptr);

    // The screen makes its own cells when none can be reused; they are reused all the same.
    struct Own : Screen {
        int made = 0;
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override
        {
            auto cell = t.dequeueReusableCellWithIdentifier("Plain");
            if (!cell) {
                ++made;
                cell = make<TableViewCell>(TableViewCellStyle::Subtitle, "Plain");
            }
            cell->textLabel()->setText(rows.at(p.row));
            return cell;
        }
    } own;
    own.rows = numbered(50);
    bare->setDataSource(&own);
    bare->setDelegate(&own);
    // An 88-point table shows at most three 44-point rows at a time, so four cells leave room for
    // one spare. The last offset is 2100, where the view reaches 2188 and row 49, which starts at
    // 2156, is in sight.
    for (double y = 0; y < 44 * 48; y += 20)
        bare->scrollTo(y);
    EXPECT_LE(own.made, 4);
    EXPECT_EQ(bare->cellForRowAtIndexPath({0, 49})->textLabel()->text(), "Row 49");
}

TEST_F(TableViewTest, TapSelectsOnceAndTheRowStaysSelectedUntilDeselected)
{
    ASSERT_TRUE(table->tapRowAtIndexPath({0, 3}));
    EXPECT_EQ(screen.selections, (std::vector<IndexPath>{{0, 3}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());

    // A row out of sight is scrolled in first; the old selection is left with a callback.
    ASSERT_TRUE(table->tapRowAtIndexPath({0, 60}));
    EXPECT_EQ(screen.selections.back(), (IndexPath{0, 60}));
    EXPECT_EQ(screen.deselections, (std::vector<IndexPath>{{0, 3}}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 60})->isSelected());

    // The selection survives scrolling away and back (on whichever cell shows the row).
    table->scrollTo(0);
    // The middle position gives the offset 2640 + 22 - 220 = 2442. Row 59, from 2596, is then in
    // sight too, so the check that it is not selected has a cell to look at.
    table->scrollToRowAtIndexPath({0, 60}, TableViewScrollPosition::Middle, false);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 60})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 59})->isSelected());

    table->deselectRowAtIndexPath({0, 60}, true);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 60})->isSelected());
    // Still the two taps from above: deselecting from code reports no selection.
    EXPECT_EQ(screen.selections.size(), 2u);
    EXPECT_FALSE(table->tapRowAtIndexPath({0, 100}));
}

TEST_F(TableViewTest, ReloadDataAsksTheCountsAgainAndRefreshesVisibleCells)
{
    // Settles any outstanding layout first, so that the difference counted below comes from the
    // reload alone.
    table->layoutIfNeeded();
    const int queries = screen.rowCountQueries;
    table->tapRowAtIndexPath({0, 1});
    screen.rows = {"a", "b", "c"};
    table->reloadData();
    EXPECT_EQ(screen.rowCountQueries, queries + 1);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 3u);
    expectCellsMatchRows();
    // Row 1 exists in the new data as well, but a reload drops the selection instead of keeping it
    // by index.
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    EXPECT_EQ(screen.rowCountQueries, queries + 1) << "layout does not ask the counts again";
}

// Index paths of count rows in section 0, starting at first. A count of zero gives an empty list.
std::vector<IndexPath> rowsFrom(int first, int count)
{
    std::vector<IndexPath> rows;
    for (int row = first; row < first + count; ++row)
        rows.push_back({0, row});
    return rows;
}

TEST_F(TableViewTest, ReloadDataTellsTheDataSourceTheRowsAboutToShowBeforeAskingTheirCells)
{
    table->layoutIfNeeded();
    // The offset 890 cuts 10 points off row 20, and the view ends at 1330, inside row 30, which
    // starts at 1320. That makes 11 rows, one more than at an offset on a row edge.
    table->scrollTo(20 * 44 + 10);
    table->layoutIfNeeded();
    // Drops what the first layout and the scrolling recorded, so the checks see the reload alone.
    screen.prefetches.clear();
    screen.cellQueries.clear();

    table->reloadData();
    ASSERT_EQ(screen.prefetches.size(), 1u);
    EXPECT_EQ(screen.prefetches[0], rowsFrom(20, 11)) << "the rows that fill 440 points from the offset";
    EXPECT_EQ(screen.cellQueriesAtPrefetch, 0u) << "heard before any of their cells is asked";
    table->layoutIfNeeded();
    EXPECT_EQ(screen.cellQueries, table->indexPathsForVisibleRows());

    screen.rows.clear();
    table->reloadData();
    EXPECT_EQ(screen.prefetches.size(), 1u) << "no rows, nothing to hear";
}

TEST_F(TableViewTest, ReloadWhileACellIsAskedDoesNotShowStaleRows)
{
    // Lets the callback reload a single time. Otherwise each cell asked for by the new reload
    // would start another one.
    bool once = true;
    screen.onCell = [&](TableView& t, const IndexPath&) {
        if (!once)
            return;
        once = false;
        // The data shrinks from 100 rows to 2 while the table is still collecting cells. Going on
        // with the old rows would reach row 2, where rows.at throws.
        screen.rows = numbered(2);
        t.reloadData();
    };
    table->reloadData();
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 2u);
    expectCellsMatchRows();
    for (const auto& p : screen.cellQueries)
        EXPECT_LT(p.row, 100);
}

TEST_F(TableViewTest, EditingDeleteControlThenConfirmationCommitsDelete)
{
    screen.rows = numbered(5);
    screen.editable = true;
    table->reloadData();
    EXPECT_FALSE(table->pressDeleteControl({0, 1})) << "no delete controls outside editing mode";

    table->setEditing(true, true);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isEditing());
    ASSERT_TRUE(table->pressDeleteControl({0, 1}));
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), (IndexPath{0, 1}));
    EXPECT_TRUE(screen.commits.empty()) << "nothing is deleted before the confirmation";
    // Row 1 is waiting for confirmation, so confirming row 2 is refused, and the pending one stays
    // open for the next line.
    EXPECT_FALSE(table->pressDeleteConfirmation({0, 2}));
    // Leads to commitEditingStyle, where the screen removes the string and tells the table, so the
    // counts and cells below are already the new ones.
    ASSERT_TRUE(table->pressDeleteConfirmation({0, 1}));

    ASSERT_EQ(screen.commits.size(), 1u);
    // The style was stored as a number, and 1 is the value of Delete.
    EXPECT_EQ(screen.commits[0].first, 1);
    EXPECT_EQ(screen.commits[0].second, (IndexPath{0, 1}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), std::nullopt);
    expectCellsMatchRows();
    // The text still carries the old index: former row 2 moved up into the place of the deleted
    // row 1.
    EXPECT_EQ(textAt({0, 1}), "Row 2");

    // Taps do not select while editing.
    table->tapRowAtIndexPath({0, 0});
    EXPECT_TRUE(screen.selections.empty());
}

TEST_F(TableViewTest, SwipeToDeleteOnlyOnEditableRows)
{
    screen.rows = numbered(3);
    table->reloadData();
    EXPECT_FALSE(table->swipeToDeleteRow({0, 0}));
    // The table asks whether a row can be edited when the swipe comes, so the new answer counts
    // without a reload.
    screen.editable = true;
    ASSERT_TRUE(table->swipeToDeleteRow({0, 2}));
    EXPECT_TRUE(screen.selections.empty()) << "a swipe is no tap";
    // A tap elsewhere closes the confirmation without selecting.
    table->tapRowAtIndexPath({0, 0});
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), std::nullopt);
    EXPECT_TRUE(screen.selections.empty());
    // The tap closed the first confirmation, so a new swipe is needed before the delete can be
    // confirmed.
    ASSERT_TRUE(table->swipeToDeleteRow({0, 2}));
    ASSERT_TRUE(table->pressDeleteConfirmation({0, 2}));
    EXPECT_EQ(screen.rows, (std::vector<std::string>{"Row 0", "Row 1"}));
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 2u);
}

TEST_F(TableViewTest, DeletionKeepsSelectionAndCellsOnTheirRows)
{
    screen.rows = numbered(8);
    table->reloadData();
    table->tapRowAtIndexPath({0, 6});
    // Keeps the cell itself, to check later that it moved along with its row and was not replaced
    // by another.
    auto sixth = table->cellForRowAtIndexPath({0, 6});
    // The higher index goes first. Erasing row 1 first would shift the others up, and index 4
    // would then hit the former row 5.
    screen.rows.erase(screen.rows.begin() + 4);
    screen.rows.erase(screen.rows.begin() + 1);
    // Both index paths use the numbering from before the update, in any order. Row 6 has two
    // deleted rows above it and ends up at 4.
    table->deleteRowsAtIndexPaths({{0, 4}, {0, 1}}, TableViewRowAnimation::None);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 4}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 4}), sixth);
    EXPECT_EQ(table->numberOfRowsInSection(0), 6);
    expectCellsMatchRows();
}

TEST_F(TableViewTest, AFadingRowGivesItsCellBackForReuse)
{
    // SetUp turned animations off, but this test needs a fade that takes time.
    View::setAnimationsEnabled(true);
    screen.rows = numbered(30);
    table->reloadData();
    auto gone = table->cellForRowAtIndexPath({0, 2});
    screen.rows.erase(screen.rows.begin() + 2);
    table->deleteRowsAtIndexPaths({{0, 2}}, TableViewRowAnimation::Fade);
    expectCellsMatchRows();
    // The cell may still be fading, but it no longer stands for a row, so nothing may be reported
    // for it.
    EXPECT_EQ(table->indexPathForCell(gone.get()), std::nullopt);
    const std::size_t cells = table->numberOfCells();
    // The hidden widget marks the end of the fade. Before that the cell is still in use and not
    // ready for another row.
    ASSERT_TRUE(RunLoop::runUntil([&] { return Native::widget(*gone)->isHidden(); }));
    // The fade has to give the alpha back, or the next row to take this cell would be invisible.
    EXPECT_EQ(gone->alpha(), 1.0);
    // 484 points hold 11 rows of 44, so row 10 comes into sight. The unchanged number of cells
    // shows that none was made for it.
    table->setFrame({0, 0, 320, 484}); // room for one more row, which takes the pooled cell
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 10}), gone);
    EXPECT_EQ(table->numberOfCells(), cells);
}

TEST_F(TableViewTest, MismatchedDeletionIsLoggedAndReloads)
{
    std::vector<std::string> lines;
    // The observer writes to a local variable, so it has to be removed before the test ends.
    const int token = Log::addObserver([&](const std::string& line) { lines.push_back(line); });
    screen.rows = numbered(5);
    table->reloadData();

    // Deleted from the table but not from the data.
    table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    // A row that never existed, and a data source that shrank by two.
    screen.rows.resize(3);
    table->deleteRowsAtIndexPaths({{0, 7}}, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    expectCellsMatchRows();
    Log::removeObserver(token);
    // One line for each of the two bad updates.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("invalid update"), std::string::npos) << lines[0];
}

TEST_F(TableViewTest, ScrollToRow)
{
    // Rows are 44 points high, so row 50 starts at 2200. None moves as little as needed: from 2000
    // the view reaches 2440 and already holds the row, while from 0 the row is brought to the
    // bottom edge, at 1804. kNotFound as the row stands for the start of the section.
    const struct {
        IndexPath row;
        TableViewScrollPosition position;
        double from, expected;
    } cases[] = {
        {{0, 50}, TableViewScrollPosition::Top, 0, 2200},
        {{0, 50}, TableViewScrollPosition::Bottom, 0, 2200 + 44 - 440},
        {{0, 50}, TableViewScrollPosition::Middle, 0, 2200 + 22 - 220},
        {{0, 50}, TableViewScrollPosition::None, 2000, 2000},      // already in sight
        {{0, 50}, TableViewScrollPosition::None, 0, 2200 + 44 - 440},
        {{0, 99}, TableViewScrollPosition::Top, 0, 4400 - 440},    // clamped to the end
        {{0, IndexPath::kNotFound}, TableViewScrollPosition::Top, 3000, 0},
        {{0, IndexPath::kNotFound}, TableViewScrollPosition::None, 3000, 0},
        {{0, 100}, TableViewScrollPosition::Top, 1000, 1000},      // no such row: ignored
        {{3, 0}, TableViewScrollPosition::Top, 1000, 1000},        // no such section
    };
    for (const auto& c : cases) {
        table->scrollTo(c.from);
        // Without animation the new offset can be read on the next line.
        table->scrollToRowAtIndexPath(c.row, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.expected) << "row " << c.row.row << " position " << int(c.position);
    }
}

TEST_F(TableViewTest, ScrollToNotFoundRowOfAnEmptySectionStaysPut)
{
    screen.rows.clear();
    table->reloadData();
    // Tried with and without animation, as neither may move the table or look for a row that does
    // not exist.
    table->scrollToRowAtIndexPath({0, IndexPath::kNotFound}, TableViewScrollPosition::Top, true);
    table->scrollToRowAtIndexPath({0, IndexPath::kNotFound}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_TRUE(table->visibleCells().empty());
    // This list is not cleared in the test, so it also shows that no cell was asked for in SetUp,
    // when there were still 100 rows.
    EXPECT_TRUE(screen.cellQueries.empty());
}

TEST_F(TableViewTest, KeyboardMovesTheKeyboardRowAndEnterSelectsIt)
{
    EXPECT_FALSE(table->pressKey("Return")) << "no keyboard row yet";
    // The first press lands on row 0, so twelve presses reach row 11 and the Up after them goes
    // back to 10. That row starts at 440, just below the first screenful.
    for (int i = 0; i < 12; ++i)
        table->pressKey("Down");
    table->pressKey("Up");
    EXPECT_EQ(table->indexPathForKeyboardRow(), (IndexPath{0, 10}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 10})->isHighlighted()) << "scrolled into sight";
    EXPECT_TRUE(screen.selections.empty()) << "moving is not selecting";
    EXPECT_TRUE(table->pressKey("Return"));
    EXPECT_EQ(screen.selections, (std::vector<IndexPath>{{0, 10}}));
    table->pressKey("End");
    EXPECT_EQ(table->contentOffset().y, 4400 - 440);
}

TEST_F(TableViewTest, DetailButtonReachesTheDelegateWithItsRow)
{
    screen.onCell = nullptr;
    table->layoutIfNeeded();
    auto cell = table->cellForRowAtIndexPath({0, 2});
    // A new cell has no accessory, so there is no button to press.
    EXPECT_FALSE(cell->pressAccessoryButton());
    cell->setAccessoryType(TableViewCellAccessoryType::DetailDisclosureButton);
    EXPECT_TRUE(cell->pressAccessoryButton());
    EXPECT_EQ(screen.detailTaps, (std::vector<IndexPath>{{0, 2}}));
    // The detail button reports to its own callback and must not count as a tap on the row.
    EXPECT_TRUE(screen.selections.empty());
}

TEST_F(TableViewTest, AssistiveTechnologiesSeeAListOfNamedRows)
{
    auto first = table->cellForRowAtIndexPath({0, 0});
    auto detail = make<Label>();
    detail->setText("12:30");
    // The name of a row is made from the texts inside its cell, so this added label must be read
    // after the title, joined by a comma.
    first->contentView()->addSubview(detail);
    detail->setFrame({200, 0, 60, 44});

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Native::widget(*table));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    // The rows in sight count as children, not all 100 of the data source.
    ASSERT_EQ(list->childCount(), 10);
    QAccessibleInterface* row = list->child(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name).toStdString(), "Row 0, 12:30");
    EXPECT_EQ(row->parent()->object(), list->object());
    EXPECT_EQ(list->indexOfChild(list->child(4)), 4);
    ASSERT_TRUE(row->actionInterface());
    // Pressing through the accessibility interface must take the same path as a tap and reach the
    // delegate.
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(screen.selections, (std::vector<IndexPath>{{0, 0}}));
    // Asks the list for the row again, so the state is read after the selection.
    EXPECT_TRUE(list->child(0)->state().selected);
}

// The text an empty list shows in its background view is read with the list, as its child;
// a row's drawn checkmark is read as checked.
TEST_F(TableViewTest, AssistiveTechnologiesReadTheEmptyListsTextAndTheCheckmark)
{
    table->cellForRowAtIndexPath({0, 0})->setAccessoryType(TableViewCellAccessoryType::Checkmark);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Native::widget(*table));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->child(0)->state().checked);
    EXPECT_FALSE(list->child(1)->state().checked);

    screen.rows.clear();
    table->reloadData();
    auto empty = make<Label>();
    empty->setText("No videos found");
    table->setBackgroundView(empty);
    table->layoutIfNeeded();
    // No rows are left, so the background's label is the single child, at index 0.
    ASSERT_EQ(list->childCount(), 1);
    QAccessibleInterface* text = list->child(0);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->role(), QAccessible::StaticText);
    EXPECT_EQ(text->text(QAccessible::Name).toStdString(), "No videos found");
    EXPECT_EQ(text->parent()->object(), list->object());
    EXPECT_EQ(list->indexOfChild(text), 0);

    empty->setHidden(true); // a hidden background is nothing to read
    EXPECT_EQ(list->childCount(), 0);
}

TEST_F(TableViewTest, BackgroundViewAndCellsFollowTheTableSize)
{
    table->layoutIfNeeded();
    auto background = make<View>();
    table->setBackgroundView(background);
    table->setFrame({0, 0, 300, 200});
    table->layoutIfNeeded();
    // 200 points hold four whole rows and 24 points of a fifth.
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 5u);
    // The width of a scroll bar depends on the platform style, so the width is checked by bounds
    // and then reused for the background.
    const double width = table->visibleCells().front()->frame().width();
    EXPECT_GT(width, 280); // the table less its scroll bar
    EXPECT_LE(width, 300);
    EXPECT_EQ(background->frame(), (Rect{0, 0, width, 200}));
    EXPECT_EQ(background->superview(), table.get());
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    EXPECT_EQ(table->separatorStyle(), TableViewCellSeparatorStyle::None);
}

TEST_F(TableViewTest, APointerTapInAWindowSelectsTheRowUnderIt)
{
    auto window = make<Window>(Size{320, 480});
    window->addSubview(table);
    table->setFrame({0, 40, 320, 440});
    window->makeKeyAndVisible();
    table->scrollTo(44 * 20);
    // The window point is 40 for the table's top, two rows of 44, and 20 into the third. Scrolled
    // by 20 rows, the table shows row 22 there.
    ASSERT_TRUE(window->tapAt({100, 40 + 44 * 2 + 20})); // on the label of the third visible row
    EXPECT_EQ(screen.selections, (std::vector<IndexPath>{{0, 22}}));
    // The point is measured from the table's visible top and not from the start of its content:
    // 108 plus the offset 880 gives 988, inside row 22, which spans 968 to 1012.
    EXPECT_EQ(table->indexPathForRowAtPoint({100, 44 * 2 + 20}), (IndexPath{0, 22}));
}

} // namespace
} // namespace quill
