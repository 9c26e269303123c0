// The search bar's programmatic typing and the search display controller with its results
// table, served by the same screen as the screen's own table.
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/SearchBarDelegate.h"
#include "platform/ui/controls/SearchDisplayController.h"
#include "platform/ui/controls/SearchDisplayDelegate.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

// A search screen: a bar, a display controller and a result table; it serves both tables
// and tells them apart by identity.
class SearchScreen : public TableViewDataSource,
                     public TableViewDelegate,
                     public SearchBarDelegate,
                     public SearchDisplayDelegate {
public:
    // Wires one object up as data source and delegate of two tables: its own, and the one the
    // display controller brings along. The display controller is created before the tables get
    // their data source, because the table callbacks look it up through isSuggestionTable. The own
    // table takes what the bar leaves of the root: 480 - 44 = 436.
    SearchScreen()
    {
        root = make<View>(Rect{0, 0, 320, 480});
        bar = make<SearchBar>(Rect{0, 0, 320, 44});
        bar->setPlaceholder("Search videos");
        root->addSubview(bar);
        results = make<TableView>(Rect{0, 44, 320, 436});
        root->addSubview(results);
        display = std::make_unique<SearchDisplayController>(bar, nullptr);
        bar->setDelegate(this);
        display->setDelegate(this);
        display->setSearchResultsDataSource(this);
        display->setSearchResultsDelegate(this);
        results->setDataSource(this);
        results->setDelegate(this);
    }

    // Compares addresses, not contents. It dereferences display, so it may only run while display
    // is set.
    bool isSuggestionTable(const TableView& t) const { return &t == display->searchResultsTableView().get(); }

    int numberOfRowsInSection(TableView& t, int) override
    {
        // The conditional yields the member itself, so the increment lands in the counter of the
        // table that asked. Tests read suggestionCounts to see whether a reload took place.
        ++(isSuggestionTable(t) ? suggestionCounts : resultCounts);
        return int(isSuggestionTable(t) ? suggestions.size() : videos.size());
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override
    {
        const bool suggestion = isSuggestionTable(t);
        // Each table has its own reuse identifier, matching the kind of row it shows.
        const std::string id = suggestion ? "SearchBasicTableCell" : "Video";
        auto cell = t.dequeueReusableCellWithIdentifier(id);
        if (!cell)
            cell = make<TableViewCell>(TableViewCellStyle::Default, id);
        // Set on every call, since a reused cell still carries the text of its former row. A row
        // out of range makes at() throw instead of reading past the end.
        cell->textLabel()->setText(suggestion ? suggestions.at(p.row) : videos.at(p.row));
        return cell;
    }
    double heightForRowAtIndexPath(TableView& t, const IndexPath&) override
    {
        // The heights differ on purpose of the checks: a row's height shows which table the answer
        // was meant for.
        return isSuggestionTable(t) ? 44 : 90;
    }
    void didSelectRowAtIndexPath(TableView& t, const IndexPath& p) override
    {
        // The prefix records which table was tapped; row 1 of the results table gives "suggestion
        // 1".
        selected.push_back((isSuggestionTable(t) ? "suggestion " : "video ") + std::to_string(p.row));
    }

    void textDidChange(SearchBar&, const std::string& text) override { typed.push_back(text); }
    void searchBarSearchButtonClicked(SearchBar&) override { ++searches; }
    void searchBarCancelButtonClicked(SearchBar&) override { ++cancels; }
    // A false answer makes the bar refuse typing altogether.
    bool searchBarShouldBeginEditing(SearchBar&) override { return mayEdit; }
    bool shouldReloadTableForSearchString(SearchDisplayController&, const std::string&) override
    {
        // Tells the display controller whether to reload its results table after a text change;
        // with false the screen has to call reloadData itself.
        return reloadOnChange;
    }

    // Bar and tables are shared, so a test can hold them beyond the screen's life. The display
    // controller belongs to the screen alone and dies with it.
    std::shared_ptr<View> root;
    std::shared_ptr<SearchBar> bar;
    std::shared_ptr<TableView> results;
    std::unique_ptr<SearchDisplayController> display;
    std::vector<std::string> suggestions{"cats", "cats playing piano"};
    std::vector<std::string> videos{"one", "two", "three"};
    std::vector<std::string> typed;
    std::vector<std::string> selected;
    int suggestionCounts = 0, resultCounts = 0, searches = 0, cancels = 0;
    bool mayEdit = true;
    bool reloadOnChange = true;
};

class SearchDisplayTest : public ::testing::Test {
protected:
    void SetUp() override { View::setAnimationsEnabled(false); }
    void TearDown() override { View::setAnimationsEnabled(true); }
    // Built together with the fixture, before SetUp runs, so a fresh screen with zeroed counters
    // serves each test.
    SearchScreen screen;
};

TEST_F(SearchDisplayTest, TypingReportsEveryChangeAndShowsTheResultsTable)
{
    EXPECT_FALSE(screen.display->isActive());
    ASSERT_TRUE(screen.bar->typeText("cats"));
    // typeText works one character at a time, and the delegate hears the whole text so far after
    // each of them.
    EXPECT_EQ(screen.typed, (std::vector<std::string>{"c", "ca", "cat", "cats"}));
    EXPECT_EQ(screen.bar->text(), "cats");
    EXPECT_TRUE(screen.bar->isFirstResponder());
    EXPECT_TRUE(screen.display->isActive());
    EXPECT_TRUE(screen.display->isShowingResults());
    EXPECT_TRUE(screen.bar->showsCancelButton());

    auto& table = *screen.display->searchResultsTableView();
    EXPECT_FALSE(table.isHidden());
    EXPECT_EQ(table.superview(), screen.root.get());
    // The results table takes the same rectangle as the screen's own table and so lies over it,
    // leaving the bar free.
    EXPECT_EQ(table.frame(), (Rect{0, 44, 320, 436}));
    // Two rows of 44 need 88 of the 436 available, so both are visible without scrolling.
    ASSERT_EQ(table.visibleCells().size(), 2u);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 1})->textLabel()->text(), "cats playing piano");
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1})->height(), 44);
    ASSERT_TRUE(table.tapRowAtIndexPath({0, 1}));
    EXPECT_EQ(screen.selected, (std::vector<std::string>{"suggestion 1"}));

    // The screen's own table is untouched by the search.
    EXPECT_EQ(screen.results->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "three");
    EXPECT_EQ(screen.results->rectForRowAtIndexPath({0, 2})->height(), 90);

    ASSERT_TRUE(screen.bar->deleteBackward());
    EXPECT_EQ(screen.typed.back(), "cat");
    ASSERT_TRUE(screen.bar->typeText(" \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_EQ(screen.bar->text(), "cat \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80");
    // Five changes came before: four letters typed and one deleted. The added text is 11 bytes of
    // UTF-8 but six characters, so a bar that stepped by bytes would report too many changes.
    EXPECT_EQ(screen.typed.size(), 5u + 6u) << "one change per character";
}

TEST_F(SearchDisplayTest, TheScreenMayReloadTheResultsTableItself)
{
    screen.reloadOnChange = false;
    screen.bar->typeText("c");
    // The baseline is taken after the first letter, because showing the table already asks for row
    // counts.
    const int afterShow = screen.suggestionCounts;
    screen.bar->typeText("ats");
    EXPECT_EQ(screen.suggestionCounts, afterShow) << "typing does not reload";
    screen.suggestions = {"new"};
    // The table shows the replaced suggestions only once it is reloaded, here by the screen
    // itself.
    screen.display->searchResultsTableView()->reloadData();
    EXPECT_EQ(screen.display->searchResultsTableView()->visibleCells().size(), 1u);

    screen.reloadOnChange = true;
    screen.suggestions = {"a", "b", "c"};
    // With the answer back to true, a single typed letter is enough to bring in the three new
    // rows.
    screen.bar->typeText("s");
    EXPECT_EQ(screen.display->searchResultsTableView()->visibleCells().size(), 3u);
}

TEST_F(SearchDisplayTest, SearchKeyThenDeactivatingHidesTheResultsAndKeepsTheText)
{
    screen.bar->typeText("cats");
    ASSERT_TRUE(screen.bar->pressSearch());
    EXPECT_EQ(screen.searches, 1);
    // Ending the search this way keeps the text, whereas Cancel clears it.
    screen.display->setActive(false, true);
    EXPECT_FALSE(screen.display->isActive());
    EXPECT_FALSE(screen.display->isShowingResults());
    EXPECT_TRUE(screen.display->searchResultsTableView()->isHidden());
    EXPECT_FALSE(screen.bar->showsCancelButton());
    EXPECT_FALSE(screen.bar->isFirstResponder());
    EXPECT_EQ(screen.bar->text(), "cats");
    EXPECT_FALSE(screen.bar->pressCancel()) << "no Cancel button when inactive";

    // Typing again activates the search again.
    screen.bar->typeText("!");
    EXPECT_TRUE(screen.display->isShowingResults());
}

TEST_F(SearchDisplayTest, CancelClearsTheTextAndEndsTheSearch)
{
    screen.bar->typeText("cats");
    ASSERT_TRUE(screen.bar->pressCancel());
    EXPECT_EQ(screen.cancels, 1);
    EXPECT_EQ(screen.bar->text(), "");
    EXPECT_FALSE(screen.display->isActive());
    EXPECT_TRUE(screen.display->searchResultsTableView()->isHidden());
    // The four entries are the four typed letters; the emptied text adds no fifth.
    EXPECT_EQ(screen.typed.size(), 4u) << "clearing in code is no user edit";
}

TEST_F(SearchDisplayTest, ABarThatMayNotEditTakesNoTyping)
{
    screen.mayEdit = false;
    // The refusal comes from searchBarShouldBeginEditing, before the first letter, so no change is
    // reported and the search stays inactive.
    EXPECT_FALSE(screen.bar->typeText("cats"));
    EXPECT_TRUE(screen.typed.empty());
    EXPECT_EQ(screen.bar->text(), "");
    EXPECT_FALSE(screen.display->isActive());
}

TEST(SearchDisplayLifetime, AScreenThatDiesBeforeItsBarAndTablesIsNeverCalled)
{
    View::setAnimationsEnabled(false);
    auto screen = std::make_unique<SearchScreen>();
    // These three pointers keep the bar and both tables alive past the screen. The suggestion
    // table has to be fetched now, as the display controller goes with the screen.
    std::shared_ptr<SearchBar> bar = screen->bar;
    std::shared_ptr<TableView> results = screen->results;
    std::shared_ptr<TableView> suggestions = screen->display->searchResultsTableView();
    ASSERT_TRUE(bar->typeText("ca"));
    // Proves that the screen really serves both tables, so the zeros further down can only come
    // from its death.
    ASSERT_EQ(suggestions->numberOfRowsInSection(0), 2);
    ASSERT_EQ(results->numberOfRowsInSection(0), 3);

    screen.reset(); // the bar and both tables live on; ASan catches any call into the screen
    EXPECT_EQ(bar->delegate(), nullptr);
    for (const auto& table : {results, suggestions}) {
        EXPECT_EQ(table->dataSource(), nullptr);
        EXPECT_EQ(table->delegate(), nullptr);
        // Layout, counting, tapping and scrolling would normally consult the data source or
        // delegate; without them the table acts as empty.
        table->layoutIfNeeded();
        EXPECT_EQ(table->numberOfSections(), 0);
        EXPECT_TRUE(table->visibleCells().empty());
        EXPECT_FALSE(table->tapRowAtIndexPath({0, 0}));
        table->scrollBy(100);
    }
    // The bar still edits with no delegate to ask or inform: "ca" plus "ts" gives "cats".
    EXPECT_TRUE(bar->typeText("ts"));
    EXPECT_TRUE(bar->pressSearch());
    EXPECT_EQ(bar->text(), "cats");
    View::setAnimationsEnabled(true);
}

} // namespace
} // namespace quill
