// The screen fixture itself: the launched layout on the fake catalogue, per backend and
// idiom; requests reaching the server; alerts listed and pressed; input reaching a screen.
#include "support/screens/ScreenFixture.h"

#include "app/AppDelegate.h"
#include "catalogue/KestrelUtils.h"
#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/SearchBarDelegate.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/table/TableViewController.h"
#include "platform/ui/application/Window.h"

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

namespace quill::test {
namespace {

using ScreenFixtureTest = ScreenFixture;

// One row of the launch table: the settings to launch with and what the app must then report.
// backendName serves both as the expected setting and as the test name suffix, so it has to be a
// valid part of a test name.
struct LaunchCase {
    ScreenFixture::Backend backend;
    Idiom idiom;
    int defRes;
    const char* backendName;
    Size windowSize;
    const char* trendingTarget; // the start of the target the trending request sends
};

// Prints a failing case by its backend instead of as the raw bytes of the struct.
void PrintTo(const LaunchCase& c, std::ostream* out)
{
    *out << c.backendName;
}

class ScreenFixtureLaunchTest : public ScreenFixture, public ::testing::WithParamInterface<LaunchCase> {};

// Checks the launch first and the catalogue after it. The two must not mix: the requests of the
// launch and of the tab are waited for and counted before the test sends its own.
TEST_P(ScreenFixtureLaunchTest, LaunchesTheLayoutWithItsSettingsOnTheFakeCatalogue)
{
    const LaunchCase& c = GetParam();
    // The trending screen loads its list at launch, the most viewed screen when its tab is chosen.
    server.respond("/api/v1/trending", FakeResponse::ok("[]"));
    server.respond("/api/v1/top", FakeResponse::ok("[]"));
    server.respond("/api", FakeResponse::ok(R"({"videos":[]})"));
    // The settings must be written before launch(), which builds the layout from them; the tab
    // states checked below depend on the backend.
    useCatalogue(c.backend, c.defRes);
    launch(c.idiom);
    // A fatal assertion inside a helper ends just that helper. This check stops the test body too,
    // before it uses a window that may not exist.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(window().bounds().size, c.windowSize);
    EXPECT_TRUE(window().isKeyWindow());

    AppDelegate* delegate = AppDelegate::shared();
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->apiEndpoint(), server.url("/api/v1"));
    EXPECT_EQ(delegate->backend(), c.backendName);
    EXPECT_EQ(delegate->defRes(), c.defRes);

    const char* titles[] = {"Trending", "Search", "Most Viewed", "Favourites", "More"};
    ASSERT_EQ(tabBarController().viewControllers().size(), 5u);
    for (std::size_t tab = 0; tab < 5; ++tab) {
        ASSERT_NE(rootScreen(tab), nullptr);
        EXPECT_EQ(rootScreen(tab)->title(), titles[tab]);
        EXPECT_EQ(navigationController(tab).tabBarItem().title(), titles[tab]);
    }
    // The launch disables the third tab unless the backend is Invidious. Chosen, the tab loads
    // its list from a worker: that request is awaited so that it is not taken for the one below.
    const bool mostViewed = pressTab(MainLayout::kMostViewedTab);
    // pressTab() returns false for a disabled tab, so its result shows whether the launch left the
    // tab enabled.
    EXPECT_EQ(mostViewed, c.backend == Backend::Invidious);
    if (mostViewed) {
        ASSERT_TRUE(runUntil([&] { return server.requestCount("/api/v1/top") > 0; }));
    }
    EXPECT_TRUE(pressTab(MainLayout::kSearchTab));

    // The catalogue reaches the fake server, from a worker as screens do.
    const std::size_t atLaunch = targets().size();
    // Written on the worker and read by the polling thread, hence atomic.
    std::atomic<bool> done{false};
    DispatchQueue::global(DispatchQueue::Priority::High).async([&] {
        KestrelUtils::getTrending();
        done = true;
    });
    ASSERT_TRUE(runUntil([&] { return done.load(); }));
    auto sent = targets();
    // Removes the targets that were recorded before the worker started. With 2 of them earlier and
    // 3 now, the one left is the request under test.
    sent.erase(sent.begin(), sent.begin() + std::ptrdiff_t(atLaunch));
    ASSERT_EQ(sent.size(), 1u);
    // rfind with position 0 can match just at the start, so this is a prefix test. The query after
    // the prefix may vary.
    EXPECT_EQ(sent[0].rfind(c.trendingTarget, 0), 0u) << sent[0];
    EXPECT_TRUE(alertTexts().empty());
    EXPECT_FALSE(log.contains(kWevidiKey));
}

// The question mark in "/api?" matters: without it the prefix would also match the Invidious paths
// under /api/v1.
INSTANTIATE_TEST_SUITE_P(
    Backends, ScreenFixtureLaunchTest,
    ::testing::Values(
        LaunchCase{ScreenFixture::Backend::Invidious, Idiom::Phone, 1, "invidious", {390, 844}, "/api/v1/trending"},
        LaunchCase{ScreenFixture::Backend::Wevidi, Idiom::Tablet, 2, "wevidi", {1024, 768}, "/api?"}),
    [](const auto& info) { return std::string(info.param.backendName); });

TEST_F(ScreenFixtureTest, ListsAndPressesTheAlertsAServerErrorShows)
{
    // The launch sends a trending request of its own. It must succeed, or its alert and its retry
    // would be counted with those of the request made below.
    server.respond("/api/v1/trending", FakeResponse::ok("[]"));
    launch();
    ASSERT_FALSE(HasFatalFailure());
    server.respond("/api/v1/trending", FakeResponse::withStatus(500));
    DispatchQueue::global(DispatchQueue::Priority::High).async([] { KestrelUtils::getTrending(); });
    ASSERT_TRUE(runUntil([] { return !visibleAlerts().empty(); }));
    EXPECT_EQ(server.requestCount("/api/v1/trending"), 1u + 2u); // the launch's, then the client's retry
    EXPECT_EQ(alertTexts(), std::vector<std::string>{
                                "Oops! | The server could not be contacted! Try again or try another server. | Ok"});
    EXPECT_TRUE(log.contains("response code:500"));

    // Pressing a button that the alert does not have returns false and leaves the alert standing,
    // which is why the Ok press after it still works. With no alert left, Ok returns false as
    // well.
    EXPECT_FALSE(pressAlertButton("Cancel"));
    EXPECT_TRUE(pressAlertButton("Ok"));
    EXPECT_TRUE(visibleAlerts().empty());
    EXPECT_FALSE(pressAlertButton("Ok"));
}

// A table screen that records the rows tapped.
class RowList : public TableViewController {
public:
    std::vector<int> tapped;
    int numberOfRowsInSection(TableView&, int) override { return 3; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override
    {
        // Null until a cell with this identifier is free for reuse. The identifier must equal the
        // one given to the new cell, or no cell would ever be found again.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = make<TableViewCell>(TableViewCellStyle::Default, "row");
        // Set for reused and new cells alike, since a reused cell still carries the text of its
        // former row.
        cell->textLabel()->setText("row " + std::to_string(p.row));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { tapped.push_back(p.row); }
};

// A screen with a search bar and a button, recording what reaches it.
class Form : public ViewController, public SearchBarDelegate {
public:
    std::shared_ptr<SearchBar> searchBar = make<SearchBar>(Rect{0, 0, 300, 44});
    std::shared_ptr<Button> button = make<Button>("Go");
    std::vector<std::string> texts;
    int searches = 0;
    int presses = 0;

    // Connects the views made with the object. Without the delegate no text change or search would
    // be recorded, and the button starts at y = 60, below the 44 points of the bar, so the two do
    // not overlap.
    void viewDidLoad() override
    {
        searchBar->setDelegate(this);
        view()->addSubview(searchBar);
        button->setFrame({0, 60, 100, 44});
        button->setAction([this](Button&) { ++presses; });
        view()->addSubview(button);
    }
    // Records the whole text after each change, not the added character.
    void textDidChange(SearchBar&, const std::string& text) override { texts.push_back(text); }
    void searchBarSearchButtonClicked(SearchBar&) override { ++searches; }
};

TEST_F(ScreenFixtureTest, InputReachesTheScreenOnTop)
{
    server.respond("/api/v1/trending", FakeResponse::ok("[]"));
    launch();
    ASSERT_FALSE(HasFatalFailure());
    auto list = make<RowList>();
    push(list);
    EXPECT_EQ(navigationController(MainLayout::kTrendingTab).topViewController(), list.get());
    EXPECT_TRUE(tapRow(*list->tableView(), 1));
    // The list has rows 0 to 2, so a tap on row 7 finds nothing and returns false. The next line
    // shows that it left no trace in tapped.
    EXPECT_FALSE(tapRow(*list->tableView(), 7));
    EXPECT_EQ(list->tapped, std::vector<int>{1});
    EXPECT_TRUE(pressBack());
    EXPECT_EQ(navigationController(MainLayout::kTrendingTab).topViewController(), rootScreen(MainLayout::kTrendingTab));

    auto form = make<Form>();
    push(form);
    EXPECT_EQ(findViews<SearchBar>(*form->view()), std::vector<SearchBar*>{form->searchBar.get()});
    EXPECT_TRUE(typeText(*form->searchBar, "abcd"));
    // Four characters arrive as four separate changes, as they would from a keyboard. The search
    // screen tests build on this when they count requests per character.
    EXPECT_EQ(form->texts, (std::vector<std::string>{"a", "ab", "abc", "abcd"}));
    EXPECT_TRUE(pressSearch(*form->searchBar));
    EXPECT_EQ(form->searches, 1);
    EXPECT_TRUE(tap(*form->button));
    EXPECT_EQ(form->presses, 1);
    form->button->setHidden(true);
    EXPECT_FALSE(tap(*form->button)); // a hidden control takes no tap
    EXPECT_EQ(form->presses, 1);
}

} // namespace
} // namespace quill::test
