// The search screen in the launched layout: the suggestion threshold and queue under fast
// typing, the "Oops!" alert only when no answer came, both search paths with their
// separators, row heights, result selection by backend, and a very long result list.
#include "screens/ScreenRecords.h"
#include "support/screens/ScreenFixture.h"

#include "platform/ui/controls/Label.h"
#include "platform/ui/Native.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/SearchDisplayController.h"
#include "platform/ui/table/TableView.h"
#include "screens/rows/FeaturedTableViewCell.h"
#include "screens/SearchTableView.h"
#include "screens/SearchViewController.h"

#include <QAccessible>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace quill::test {
namespace {

// Used both as the route to script and as the prefix by which suggestion requests are picked out
// of all recorded targets.
constexpr const char* kSuggestionsPath = "/api/v1/search/suggestions";
// Two alerts with nearly the same wording: this one comes from the catalogue client when the
// server fails, the next one from the search screen itself. The exact texts let a test tell who
// complained.
constexpr const char* kClientAlert = "Oops! | The server could not be contacted! Try again or try another server. | Ok";
constexpr const char* kScreenAlert = "Oops! | The server could not be contacted, try again later! | Ok";

class SearchScreenTest : public ScreenFixture {
protected:
    // Must run before screen(), results() or suggestions() is used, because it sets the pointer
    // that they dereference. Search and suggestion answers may be scripted before or after it, as
    // long as they are in place before the typing that asks for them.
    void openSearch(Backend backend = Backend::Invidious)
    {
        server.respond("/api/v1/trending", FakeResponse::ok("[]"));
        // Scripted for both backends, so a test can switch the backend with the argument alone.
        // The Wevidi search gives 3 records.
        ScreenRecords::routeWevidi(server, "{\"videos\":[]}", ScreenRecords::wevidiAnswer(server, 3));
        useCatalogue(backend);
        launch(Idiom::Phone);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(pressTab(MainLayout::kSearchTab));
        screen_ = rootScreen<SearchViewController>(MainLayout::kSearchTab);
        ASSERT_NE(screen_, nullptr);
    }
    SearchViewController& screen() const { return *screen_; }
    TableView& results() const { return *screen_->tableViewFeatured(); }
    TableView& suggestions() const { return screen_->suggestionTableView(); }
    // Keeps the order in which the requests arrived, so a comparison with a list checks the order
    // as well as the number.
    std::vector<std::string> suggestionTargets() const
    {
        std::vector<std::string> found;
        for (const auto& t : targets())
            if (t.rfind(kSuggestionsPath, 0) == 0)
                found.push_back(t);
        return found;
    }
    // The texts go into the JSON as they are, without escaping, so they must not contain quotes or
    // backslashes. {"a","b"} gives "suggestions":["a","b"], and an empty list gives [].
    static std::string suggestionsAnswer(const std::vector<std::string>& list)
    {
        std::string out = R"({"query":"q","suggestions":[)";
        for (std::size_t i = 0; i < list.size(); ++i)
            out += (i ? ",\"" : "\"") + list[i] + "\"";
        return out + "]}";
    }

    // Points into the launched layout and owns nothing; null until openSearch() has found the
    // screen.
    SearchViewController* screen_ = nullptr;
};

TEST_F(SearchScreenTest, TheScreenIsTitledHidesTheBarAndNamesItsField)
{
    openSearch();
    EXPECT_EQ(screen().title(), "Search");
    EXPECT_TRUE(navigationController(MainLayout::kSearchTab).isNavigationBarHidden());
    EXPECT_FALSE(screen().searchBar().accessibilityLabel().empty());
    // The starting state for the separator checks further down, where the search key is what turns
    // the lines on.
    EXPECT_EQ(results().separatorStyle(), TableViewCellSeparatorStyle::None);
    EXPECT_EQ(results().numberOfRowsInSection(0), 0);
}

TEST_F(SearchScreenTest, ThreeCharactersAskNothingTheFourthAsksOnceAndReloads)
{
    server.respond(kSuggestionsPath, FakeResponse::ok(suggestionsAnswer({"abcd one", "abcd two"})));
    openSearch();
    ASSERT_TRUE(typeText(screen().searchBar(), "abc"));
    ASSERT_TRUE(typeText(screen().searchBar(), "d"));
    ASSERT_TRUE(runUntil([&] { return suggestions().numberOfRowsInSection(0) == 2; }));
    // The queue runs in order: the three short texts were done before the fourth was sent.
    EXPECT_EQ(suggestionTargets(), std::vector<std::string>{"/api/v1/search/suggestions?q=abcd"});
    EXPECT_EQ(screen().suggestionResults(), (std::vector<std::string>{"abcd one", "abcd two"}));
    // The braces give the section first and the row second, so {0, 1} is the second row.
    // IndexPath::indexPathForRow(1, 0) names the same place with the row first.
    EXPECT_EQ(suggestions().cellForRowAtIndexPath({0, 1})->textLabel()->text(), "abcd two");
    EXPECT_EQ(suggestions().rectForRowAtIndexPath({0, 0})->height(), 44.0);
    EXPECT_TRUE(alertTexts().empty());

    // Erasing to three characters asks nothing and keeps the suggestions shown.
    ASSERT_TRUE(screen().searchBar().deleteBackward());
    // The text goes from "abcd" to "abc" to "abce". A second request in total, ending in abce,
    // shows that the step through three characters sent none.
    ASSERT_TRUE(typeText(screen().searchBar(), "e"));
    ASSERT_TRUE(runUntil([&] { return suggestionTargets().size() == 2; }));
    EXPECT_EQ(suggestionTargets().back(), "/api/v1/search/suggestions?q=abce");
}

TEST_F(SearchScreenTest, FastTypingSendsOnlyTheRunningAndTheLastRequest)
{
    std::atomic<bool> release{false};
    server.respondWith(kSuggestionsPath, [&](const RecordedRequest& request) {
        // The first request is held until the typing is over: the server is slower than the user.
        if (request.target.ends_with("q=abcd")) {
            // The limit lets the server thread go on if the test fails before it sets release.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!release && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        }
        // Answers with the query itself as the one suggestion: a target ending in "q=abcd" gives
        // "abcd". The list on the screen then tells which request it came from.
        return FakeResponse::ok(suggestionsAnswer({request.target.substr(request.target.find("q=") + 2)}));
    });
    openSearch();
    ASSERT_TRUE(typeText(screen().searchBar(), "abcd"));
    // The first request must have reached the server before more is typed. Otherwise "abcd" might
    // be replaced while still waiting and never be sent, and the expected pair of targets would
    // not hold.
    ASSERT_TRUE(runUntil([&] { return suggestionTargets().size() == 1; }));
    ASSERT_TRUE(typeText(screen().searchBar(), "efgh"));
    release = true;
    ASSERT_TRUE(runUntil([&] {
        return screen().suggestionResults() == std::vector<std::string>{"abcdefgh"};
    }));
    // The typing passes through abcde, abcdef and abcdefg while the first request runs. None of
    // them is sent; once the answer is there, the newest text goes out.
    EXPECT_EQ(suggestionTargets(), (std::vector<std::string>{"/api/v1/search/suggestions?q=abcd",
                                                             "/api/v1/search/suggestions?q=abcdefgh"}));
}

TEST_F(SearchScreenTest, ARequestThatNeverAnswersHoldsBackNewerTextOnlyForAWhileAndItsLateAnswerIsDropped)
{
    auto hold = std::make_shared<std::atomic<bool>>(true); // outlives the test body on a server thread
    server.respondWith(kSuggestionsPath, [hold](const RecordedRequest& request) {
        const std::string text = request.target.substr(request.target.find("q=") + 2);
        if (text == "abcd") { // hangs until the test lets it go
            // This limit has to be longer than the time the screen waits for a running request. If
            // it were shorter, "abcd" would be answered normally and there would be no late answer
            // to drop.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (*hold && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        }
        return FakeResponse::ok(suggestionsAnswer({text + " one"}));
    });
    openSearch();
    ASSERT_TRUE(typeText(screen().searchBar(), "abcd"));
    ASSERT_TRUE(runUntil([&] { return suggestionTargets().size() == 1; }));

    // Newer typing while "abcd" hangs: the newest text is asked all the same, and shown.
    ASSERT_TRUE(typeText(screen().searchBar(), "ef"));
    // hold is still set here, so this result cannot be due to the first request having finished:
    // the screen stopped waiting for it.
    ASSERT_TRUE(runUntil([&] { return screen().suggestionResults() == std::vector<std::string>{"abcdef one"}; }));
    EXPECT_EQ(suggestionTargets(), (std::vector<std::string>{"/api/v1/search/suggestions?q=abcd",
                                                             "/api/v1/search/suggestions?q=abcdef"}))
        << "the text replaced while waiting (abcde) is never asked";

    // The hung answer comes at last, after a newer request was sent: dropped.
    *hold = false;
    // A dropped answer changes nothing that can be seen, so the log line is what tells that it has
    // arrived. Checking the list before that would prove nothing.
    ASSERT_TRUE(runUntil([&] { return log.contains("Suggestions: an answer for an older text is dropped"); }));
    settle();
    EXPECT_EQ(screen().suggestionResults(), std::vector<std::string>{"abcdef one"});
    EXPECT_TRUE(alertTexts().empty());

    // And later typing goes on as usual.
    ASSERT_TRUE(typeText(screen().searchBar(), "g"));
    ASSERT_TRUE(runUntil([&] { return screen().suggestionResults() == std::vector<std::string>{"abcdefg one"}; }));
    // The requests were for abcd, abcdef and abcdefg. The late answer caused no further one.
    EXPECT_EQ(suggestionTargets().size(), 3u);
}

// answers replaces the working suggestion answer halfway through the test, and alerts lists what
// must then be on show, in order. An empty alerts means that the screen stays silent.
struct SuggestionFailureCase {
    const char* name;
    std::vector<FakeResponse> answers;
    std::vector<std::string> alerts;
};

class SuggestionFailureTest : public SearchScreenTest, public ::testing::WithParamInterface<SuggestionFailureCase> {};

TEST_P(SuggestionFailureTest, TheScreensAlertComesOnlyWhenNoAnswerCameBack)
{
    // A first list with one entry makes the later emptiness a real change: the rows must be
    // cleared, not just stay at zero.
    server.respond(kSuggestionsPath, FakeResponse::ok(suggestionsAnswer({"old"})));
    openSearch();
    ASSERT_TRUE(typeText(screen().searchBar(), "abcd"));
    ASSERT_TRUE(runUntil([&] { return suggestions().numberOfRowsInSection(0) == 1; }));

    server.respond(kSuggestionsPath, GetParam().answers);
    ASSERT_TRUE(typeText(screen().searchBar(), "e"));
    // At least two, not exactly two, because the client may send a failed request again. Both
    // conditions are needed: the request must have gone out and the old list must be gone.
    ASSERT_TRUE(runUntil([&] { return suggestionTargets().size() >= 2 && screen().suggestionResults().empty(); }));
    settle();
    EXPECT_EQ(alertTexts(), GetParam().alerts);
    EXPECT_EQ(suggestions().numberOfRowsInSection(0), 0) << "reloaded empty";
}

// The three cases separate a missing list from an empty one. A 500 brings the client's alert and
// then the screen's, an answer without the key brings just the screen's, and an empty list is a
// valid answer without an alert.
INSTANTIATE_TEST_SUITE_P(
    NilOrEmpty, SuggestionFailureTest,
    ::testing::Values(
        SuggestionFailureCase{"NoAnswer", {FakeResponse::withStatus(500)}, {kClientAlert, kScreenAlert}},
        SuggestionFailureCase{"NoSuggestionsKey", {FakeResponse::ok(R"({"query":"x"})")}, {kScreenAlert}},
        SuggestionFailureCase{"AnEmptyList", {FakeResponse::ok(R"({"query":"x","suggestions":[]})")}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchScreenTest, BothSearchPathsFillTheResultsOnlyTheButtonDrawsSeparators)
{
    server.respond(kSuggestionsPath, FakeResponse::ok(suggestionsAnswer({"cats", "dogs"})));
    server.respond("/api/v1/search", FakeResponse::ok(ScreenRecords::invidiousList(server, 4)));
    openSearch();
    // Four characters are the fewest that ask for suggestions, which also bring up the search
    // display that must close again when a suggestion is chosen.
    ASSERT_TRUE(typeText(screen().searchBar(), "anim"));
    ASSERT_TRUE(runUntil([&] { return suggestions().numberOfRowsInSection(0) == 2; }));
    ASSERT_TRUE(screen().searchDisplayController().isActive());

    // A suggestion: the search for its text, no separators yet.
    ASSERT_TRUE(tapRow(suggestions(), 1));
    EXPECT_TRUE(log.contains("Part 1 Complete! = dogs"));
    EXPECT_FALSE(screen().searchDisplayController().isActive());
    EXPECT_EQ(server.requestCount("/api/v1/search?q=dogs"), 1u);
    EXPECT_EQ(results().numberOfRowsInSection(0), 4);
    EXPECT_EQ(results().separatorStyle(), TableViewCellSeparatorStyle::None);
    EXPECT_EQ(results().rectForRowAtIndexPath({0, 3})->height(), 90.0);
    EXPECT_EQ(results().contentOffset().y, 0.0);

    // The search key: the bar's text, separators from now on, the keyboard gone.
    ASSERT_TRUE(typeText(screen().searchBar(), "x"));
    ASSERT_TRUE(pressSearch(screen().searchBar()));
    EXPECT_TRUE(log.contains("Part 1 Complete! = animx"));
    // The query is animx, not dogsx: the chosen suggestion was searched for, but it did not
    // replace the text typed in the bar.
    EXPECT_EQ(server.requestCount("/api/v1/search?q=animx"), 1u);
    EXPECT_FALSE(screen().searchBar().isFirstResponder());
    EXPECT_FALSE(screen().searchDisplayController().isActive());
    // The lines appear with this search and not with the suggestion before it, although both fill
    // the same table with the same 4 rows.
    EXPECT_EQ(results().separatorStyle(), TableViewCellSeparatorStyle::SingleLine);
    EXPECT_EQ(results().numberOfRowsInSection(0), 4);
}

TEST_F(SearchScreenTest, AnEmptyResultSaysSoReadablyAndScrollsWithoutComplaint)
{
    server.respond("/api/v1/search", FakeResponse::ok("[]"));
    server.respond(kSuggestionsPath, FakeResponse::ok(suggestionsAnswer({})));
    openSearch();
    EXPECT_TRUE(screen().noResultsLabel()->isHidden()) << "nothing searched yet";
    screen().reloadContent(); // no search yet: nothing to run again
    EXPECT_EQ(server.requestCount("/api/v1/search"), 0u);

    ASSERT_TRUE(typeText(screen().searchBar(), "zz top"));
    ASSERT_TRUE(pressSearch(screen().searchBar()));
    EXPECT_EQ(results().numberOfRowsInSection(0), 0);
    EXPECT_FALSE(log.contains("cannot scroll")) << "the scroll to the top of an empty section is valid";
    EXPECT_TRUE(alertTexts().empty());
    // The same label is checked to the end of the test, through a search with results and one that
    // fails.
    auto noResults = screen().noResultsLabel();
    ASSERT_NE(noResults, nullptr);
    EXPECT_FALSE(noResults->isHidden());
    EXPECT_EQ(noResults->text(), "No results for zz top");
    // What assistive tools read: a visible text of that name.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Native::widget(*noResults));
    // Qt gives null for a widget that it has no accessible interface for, so this must hold before
    // the name and the state are read.
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("No results for zz top"));
    EXPECT_FALSE(face->state().invisible);

    // Results hide it; a failed search (the client's alert) does not claim "no results";
    // reloadContent runs the last search again.
    server.respond("/api/v1/search", FakeResponse::ok(ScreenRecords::invidiousList(server, 2)));
    screen().reloadContent();
    // One request from the search key and one from reloadContent(). The space in the text is sent
    // as %20.
    EXPECT_EQ(server.requestCount("/api/v1/search?q=zz%20top"), 2u);
    EXPECT_EQ(results().numberOfRowsInSection(0), 2);
    EXPECT_TRUE(noResults->isHidden());
    server.respond("/api/v1/search", FakeResponse::withStatus(500));
    ASSERT_TRUE(pressSearch(screen().searchBar()));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{kClientAlert});
    EXPECT_EQ(results().numberOfRowsInSection(0), 0);
    // The table is empty again, as after the first search, but here for want of an answer. The
    // label must tell the two apart and stay hidden.
    EXPECT_TRUE(noResults->isHidden());
}

// lookup is the part of a request target that shows which key the playback used, and creator is
// the name expected in the tapped row for that backend.
struct SelectionCase {
    const char* name;
    ScreenFixture::Backend backend;
    const char* lookup;
    const char* creator;
};

class SearchSelectionTest : public SearchScreenTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SearchSelectionTest, AResultPlaysByTheBackendsKey)
{
    const SelectionCase& c = GetParam();
    server.respond("/api/v1/search", FakeResponse::ok(ScreenRecords::invidiousList(server, 3)));
    server.respond("/api/v1/videos/inv-1", FakeResponse::ok("{}"));
    openSearch(c.backend);
    ASSERT_TRUE(typeText(screen().searchBar(), "music"));
    ASSERT_TRUE(pressSearch(screen().searchBar()));
    // Both backends are scripted with 3 records, so one count serves both cases and row 1 exists
    // in each.
    ASSERT_EQ(results().numberOfRowsInSection(0), 3);
    auto cell = std::dynamic_pointer_cast<FeaturedTableViewCell>(results().cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->creatorLabel().text(), c.creator);

    ASSERT_TRUE(tapRow(results(), 1));
    EXPECT_FALSE(results().indexPathForSelectedRow().has_value());
    EXPECT_TRUE(log.contains("bruuh = {"));
    // Polled, as the request need not be recorded when the tap returns. The text is searched for
    // anywhere in the target, because a Wevidi key stands in the query and not at the start of the
    // path.
    EXPECT_TRUE(runUntil([&] {
        auto all = targets();
        return std::any_of(all.begin(), all.end(), [&](const std::string& t) { return t.find(c.lookup) != std::string::npos; });
    })) << c.lookup;
}

// Records are numbered from 0, so the tapped row 1 is inv-1 by "Author 1" or wev-1 by "Creator 1".
// The different names also show that each backend's own author key was read.
INSTANTIATE_TEST_SUITE_P(
    ByBackend, SearchSelectionTest,
    ::testing::Values(SelectionCase{"Invidious", ScreenFixture::Backend::Invidious, "/api/v1/videos/inv-1", "Author 1"},
                      SelectionCase{"Wevidi", ScreenFixture::Backend::Wevidi, "video_id=wev-1", "Creator 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchScreenTest, TenThousandResultsListAndScrollWithAScreenfulOfCells)
{
    server.respond("/api/v1/search", FakeResponse::ok(ScreenRecords::invidiousList(server, 10000)));
    openSearch();
    ASSERT_TRUE(typeText(screen().searchBar(), "many"));
    ASSERT_TRUE(pressSearch(screen().searchBar()));
    ASSERT_EQ(results().numberOfRowsInSection(0), 10000);
    // Aims at the full height of the content, 10000 rows of 90 points or 900000 for the rows
    // alone, to bring the last row into view.
    results().scrollTo(results().contentSize().height);
    settle();
    auto visible = results().indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.back().row, 9999);
    // A phone window is 844 points high and a row 90, so about ten rows fit. The bound of 30
    // leaves room for spare cells but fails if cells were made for all the rows passed over.
    EXPECT_LT(results().numberOfCells(), 30u);

    // The next search starts at the top again.
    ASSERT_TRUE(pressSearch(screen().searchBar()));
    // The same text is searched again while the list stands at its end, so an offset of 0 can come
    // just from the new search moving it back.
    EXPECT_EQ(results().contentOffset().y, 0.0);
    EXPECT_EQ(results().indexPathsForVisibleRows().front().row, 0);
}

} // namespace
} // namespace quill::test
