// The most viewed screen and direct playback in the launched layout: the list on the fixed
// instance whatever the catalogue settings say, its states (loaded, disabled, other error,
// transport failure, wrong shapes), the fourth adaptive stream in a new player for every
// playback, the finish reasons with the bars, and playback that cannot start.
#include "screens/StoredListFixture.h"
#include "support/RealAnswers.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>

#include "app/AppDelegate.h"
#include "platform/foundation/Error.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "screens/rows/FeaturedTableViewCell.h"
#include "screens/MostViewedViewController.h"

namespace quill::test {
namespace {

// The fixture gives each alert as one string with title, message and button joined by " | ", so a
// comparison with this text checks all three parts at once.
constexpr const char* kDisabledAlert = "Oops! | Server Administrator has disabled this endpoint. | Ok";

// A test scripts its other answers first, then calls open(), which launches the app and selects
// the tab. The two look helpers below each test a whole screen state as one bool, so they serve
// both in a plain expectation and as a condition polled by runUntil.
class MostViewedScreenTest : public StoredListFixture {
protected:
    // Launches with the catalogue configured away from the fixed instance's paths.
    MostViewedViewController& open(FakeResponse top)
    {
        // Scripted before the launch because choosing the tab sends the request. An answer set
        // after open() would come too late for the first load.
        server.respond("/api/v1/top", std::move(top));
        // The trending screen loads at launch from the configured endpoint. An unscripted path
        // answers 404, so this empty list keeps that load from adding a failure of its own to the
        // test.
        server.respond("/configured/trending", FakeResponse::ok("[]"));
        useCatalogue(Backend::Invidious, 1);
        // Set before launch() so that the app starts with /configured as its endpoint. The screen
        // under test is still expected to ask /api/v1/top, and a request that followed the setting
        // would show up among the /configured targets.
        UserDefaults::standardUserDefaults().setString(AppDelegate::kApiEndpointKey, server.url("/configured"));
        launch(Idiom::Phone);
        // These checks throw because the function returns a reference: the ASSERT macros of
        // GoogleTest need a function that returns void.
        if (!pressTab(MainLayout::kMostViewedTab))
            throw std::logic_error("the most viewed tab could not be selected");
        auto* s = rootScreen<MostViewedViewController>(MainLayout::kMostViewedTab);
        if (!s)
            throw std::logic_error("the most viewed tab holds no most viewed screen");
        return *s;
    }
    // Builds the JSON list in the order of ids, so an id's index is also its row in the table.
    // {"a","b"} gives "[", the record of a, a comma, the record of b and "]"; no ids give "[]".
    std::string list(const std::vector<std::string>& ids)
    {
        std::string out = "[";
        for (std::size_t i = 0; i < ids.size(); ++i)
            out += (i ? "," : "") + record(ids[i]);
        return out + "]";
    }
    // The loading and failure states share one label and differ in its text, so the text is
    // compared as well as the visibility. This look excludes failureLook(): the indicator must be
    // animating here and stopped there.
    static bool loadingLook(MostViewedViewController& s)
    {
        return s.tableView().isHidden() && s.loadingIndicator()->isAnimating() && !s.loadingLabel()->isHidden()
            && s.loadingLabel()->text() == "Loading..." && s.retryButton()->isHidden();
    }
    // Besides the text, the indicator must be both stopped and hidden and the retry button must be
    // visible, so a screen caught halfway between two states does not pass.
    static bool failureLook(MostViewedViewController& s)
    {
        return s.tableView().isHidden() && !s.loadingIndicator()->isAnimating() && s.loadingIndicator()->isHidden()
            && !s.loadingLabel()->isHidden() && s.loadingLabel()->text() == "The most viewed videos could not be loaded."
            && !s.retryButton()->isHidden() && s.retryButton()->title() == "Retry";
    }
};

// Follows one screen through two playbacks, and the order matters: the first player is kept after
// its dismissal so that a late notification from it can be posted while the second one is on show.
TEST_F(MostViewedScreenTest, ListsTheFixedInstancesTopAndPlaysTheFourthAdaptiveStreamInANewPlayerEachTime)
{
    MostViewedViewController& s = open(FakeResponse::ok(list({"a", "b", "c"})));
    // The table stays hidden until the answer has been handled, so its appearance is the signal
    // that the rows and labels can be read.
    ASSERT_TRUE(runUntil([&] { return !s.tableView().isHidden(); }));
    EXPECT_TRUE(log.contains("mostViewedAPIURL = " + server.url("/api/v1/top")));
    EXPECT_FALSE(s.loadingIndicator()->isAnimating());
    EXPECT_TRUE(s.loadingLabel()->isHidden());
    ASSERT_EQ(s.tableView().numberOfRowsInSection(0), 3);
    EXPECT_EQ(s.tableView().rectForRowAtIndexPath(IndexPath::indexPathForRow(1, 0))->height(), 90.0);

    // The table hands out cells by their base type. The cast gives access to the labels and the
    // detail button, and gives null if the row was built with another cell class.
    auto cell = std::dynamic_pointer_cast<FeaturedTableViewCell>(
        s.tableView().cellForRowAtIndexPath(IndexPath::indexPathForRow(1, 0)));
    ASSERT_NE(cell, nullptr);
    // The length is 125 seconds: 125 / 60 = 2 and 125 % 60 = 5. The label pads the seconds to two
    // digits, while the log line prints the bare 5.
    EXPECT_EQ(cell->durationLabel().text(), "2:05");
    EXPECT_TRUE(log.contains("durationMin = 2 durationSec = 5"));
    // A result of 0 means that the label starts with the title. What follows the title is left
    // open, and the whole label is printed on failure.
    EXPECT_EQ(cell->accessibilityLabel().find("Title b"), 0u) << cell->accessibilityLabel();
    // The third thumbnail, fetched by the screen itself; the detail button comes with it.
    EXPECT_TRUE(runUntil([&] { return cell->indicatorCounter() == 1; }));
    EXPECT_TRUE(cell->detailButton().isEnabled());
    // Thumbnail numbers start at 0, so 2.jpg is the third entry. The next line makes sure that the
    // fourth was not fetched in its place.
    EXPECT_GE(server.requestCount("/vi/b/2.jpg"), 1u);
    EXPECT_EQ(server.requestCount("/vi/b/3.jpg"), 0u);

    DirectPlayback& playback = s.playback();
    // Both records are in place before the first tap, because a tap on a row requests that video's
    // record and starts the playback from the answer.
    serveRecord("b");
    serveRecord("c");
    ASSERT_TRUE(tapRow(s.tableView(), 1));
    EXPECT_EQ(server.requestCount("/api/v1/videos/b"), 1u);
    EXPECT_EQ(countTargets("/configured"), 1u) << "only the launch's trending list asks the configured API";
    EXPECT_TRUE(log.contains("videoAPIURL = " + server.url("/api/v1/videos/b")));
    ASSERT_TRUE(isPresented(playback, 0));
    // Kept for two later checks: the second playback must have a different controller, and the
    // stale notification needs this player as its sender.
    auto first = playback.mp();
    // The stream index counts from 0 like the thumbnails, so /stream/b/3 is the fourth adaptive
    // stream.
    EXPECT_EQ(first->moviePlayer().contentURL(), server.url("/stream/b/3"));
    EXPECT_EQ(first->moviePlayer().movieSourceType(), MovieSourceType::Streaming);
    EXPECT_TRUE(log.contains("We are playing: " + server.url("/stream/b/3")));
    EXPECT_TRUE(barsHidden(MainLayout::kMostViewedTab));
    EXPECT_FALSE(s.tableView().indexPathForSelectedRow().has_value());

    // Reason 0: the player stays at its end with the bars hidden.
    finish(playback, 0);
    EXPECT_TRUE(isPresented(playback, 0));
    EXPECT_TRUE(barsHidden(MainLayout::kMostViewedTab));
    // Reason 2 (Done): dismissed, bars back.
    finish(playback, 2);
    // Polled, since the dismissal need not be complete when finish() returns.
    EXPECT_TRUE(runUntil([&] { return !isPresented(playback, 0); }));
    EXPECT_TRUE(log.contains("ERROR = (null)"));
    EXPECT_TRUE(barsShown(MainLayout::kMostViewedTab));

    // A second playback: a new controller; the first one's finish no longer reaches the screen.
    ASSERT_TRUE(tapRow(s.tableView(), 2));
    ASSERT_TRUE(isPresented(playback, 0));
    EXPECT_NE(playback.mp(), first);
    EXPECT_EQ(playback.mp()->moviePlayer().contentURL(), server.url("/stream/c/3"));
    Notification stale{MoviePlayerController::kPlaybackDidFinishNotification, &first->moviePlayer(), {}};
    // Reason 2 is the one that dismissed the first player above. If the screen still listened to
    // the old sender, this notification would take the second player away.
    stale.userInfo[MoviePlayerController::kPlaybackDidFinishReasonUserInfoKey] = 2;
    NotificationCenter::defaultCenter().post(stale);
    // The two checks below expect that nothing changes. Without this pause they could pass before
    // a wrongly accepted notification had any effect.
    settle();
    EXPECT_TRUE(isPresented(playback, 0));
    EXPECT_TRUE(barsHidden(MainLayout::kMostViewedTab));

    // Reason 1: the error's description is logged, the player goes, the bars come back.
    Notification failed{MoviePlayerController::kPlaybackDidFinishNotification, &playback.mp()->moviePlayer(), {}};
    // Built by hand because this finish carries an Error next to the reason. The sender is the
    // current player, which is what sets it apart from the stale notification above.
    failed.userInfo[MoviePlayerController::kPlaybackDidFinishReasonUserInfoKey] = 1;
    Error error;
    error.description = "the stream broke";
    failed.userInfo[MoviePlayerController::kErrorUserInfoKey] = error;
    NotificationCenter::defaultCenter().post(failed);
    settle();
    EXPECT_TRUE(runUntil([&] { return !isPresented(playback, 0); }));
    EXPECT_TRUE(log.contains("ERROR = the stream broke"));
    EXPECT_TRUE(barsShown(MainLayout::kMostViewedTab));
    EXPECT_TRUE(visibleAlerts().empty());
    EXPECT_EQ(server.requestCount("/never.mp4"), 0u);
}

// Each row fails at a different step: no record at all, a record with too few streams, a stream
// address that is a local file, and an answer of the wrong JSON type. Each must leave the screen
// ready for the next tap.
TEST_F(MostViewedScreenTest, PlaybackThatCannotStartBringsTheBarsBackAndDeselects)
{
    MostViewedViewController& s = open(FakeResponse::ok(list({"none", "short", "file", "notjson"})));
    ASSERT_TRUE(runUntil([&] { return !s.tableView().isHidden(); }));
    server.respond("/api/v1/videos/none", FakeResponse::withStatus(404));
    // Three streams have the indices 0 to 2, so index 3, the one that playback takes, does not
    // exist.
    server.respond("/api/v1/videos/short", FakeResponse::ok(record("short", 3)));
    std::string file = record("file");
    // Swaps just the fourth stream's address and leaves the rest of the record playable. If the
    // fixture wrote that address differently, find would give npos and replace would throw, so the
    // case cannot quietly lose its meaning.
    file.replace(file.find(server.url("/stream/file/3")), server.url("/stream/file/3").size(), "file:///etc/passwd");
    server.respond("/api/v1/videos/file", FakeResponse::ok(file));
    // Despite the id, this body is valid JSON. It is a list where the record should be an object.
    server.respond("/api/v1/videos/notjson", FakeResponse::ok("[1,2,3]"));
    // The rows follow the order of the ids given to open(). They share one screen, so bars left
    // hidden or a selection left behind by one row would show up here; the trace names the row
    // that failed.
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(tapRow(s.tableView(), row));
        EXPECT_FALSE(isPresented(s.playback(), 0));
        EXPECT_TRUE(barsShown(MainLayout::kMostViewedTab));
        EXPECT_FALSE(s.tableView().indexPathForSelectedRow().has_value());
    }
    EXPECT_TRUE(visibleAlerts().empty());
}

TEST_F(MostViewedScreenTest, ADisabledEndpointHidesTheTableAndAlertsAtEachRowCount)
{
    MostViewedViewController& s = open(FakeResponse::ok(R"({"error":"Administrator has disabled this endpoint."})"));
    // Waits on the flag and not on the table as the other tests do, because a disabled endpoint
    // leaves the table hidden.
    ASSERT_TRUE(runUntil([&] { return s.flag(); }));
    settle();
    EXPECT_TRUE(log.contains("flag = 1"));
    EXPECT_TRUE(s.tableView().isHidden());
    EXPECT_EQ(alertTexts(), std::vector<std::string>{kDisabledAlert});
    // The first alert has to go before the reload. Otherwise the list compared at the end would
    // hold two entries and could not show that a new one came.
    ASSERT_TRUE(pressAlertButton("Ok"));
    EXPECT_TRUE(visibleAlerts().empty());
    s.tableView().reloadData();
    // The reload and this count bring one new alert between them: the list below must hold exactly
    // one entry.
    EXPECT_EQ(s.tableView().numberOfRowsInSection(0), 0);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{kDisabledAlert});
}

// name becomes the suffix of the generated test name, so it must be unique within the suite and
// free of spaces and punctuation. rows is the count the table must show for body.
struct StateCase {
    const char* name;
    std::string body;
    int rows;
};

class MostViewedStateTest : public MostViewedScreenTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(MostViewedStateTest, AnswersOfOtherShapesShowWhatTheyCanWithoutAlert)
{
    MostViewedViewController& s = open(FakeResponse::ok(GetParam().body));
    // Holds for the cases with no rows too: an answer that was received but is of no use shows an
    // empty table, not the failure text.
    ASSERT_TRUE(runUntil([&] { return !s.tableView().isHidden(); }));
    ASSERT_EQ(s.tableView().numberOfRowsInSection(0), GetParam().rows);
    // Each row must give a cell, even where its entry is a number, a string, null or an object
    // with values of the wrong type.
    for (int row = 0; row < GetParam().rows; ++row)
        EXPECT_NE(s.tableView().cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0)), nullptr);
    EXPECT_FALSE(s.flag());
    EXPECT_TRUE(visibleAlerts().empty());
}

// Rows count the entries of the list, not the usable ones: 1, "x", null and the object make 4. An
// error text other than the disabled one, and a body that is not JSON, give 0 rows and leave the
// flag unset.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MostViewedStateTest,
    ::testing::Values(StateCase{"OtherError", R"({"error":"Something else"})", 0},
                      StateCase{"EmptyList", "[]", 0},
                      StateCase{"ListOfOddEntries", R"([1,"x",null,{"videoId":5,"videoThumbnails":[1,2,{"url":7}]}])", 4},
                      StateCase{"NotJson", "<html>", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MostViewedScreenTest, ATransportFailureShowsAFailureTextWhoseRetryLoadsTheListAsAFirstLoadWould)
{
    FakeResponse dropped = FakeResponse::ok("[]");
    // This setting makes the answer a transport failure. The same "[]" delivered normally would
    // show an empty table, as the EmptyList case above does.
    dropped.dropAfter = 0;
    MostViewedViewController& s = open(dropped);
    // An empty optional means that no result has come yet. A failure is stored as a value too, the
    // error marker, so has_value() becomes true whichever way the load ends.
    ASSERT_TRUE(runUntil([&] { return s.mostViewedJSON().has_value(); }));
    settle();
    EXPECT_EQ(*s.mostViewedJSON(), MostViewedViewController::errorMarker());
    EXPECT_TRUE(failureLook(s));
    EXPECT_TRUE(visibleAlerts().empty());
    EXPECT_EQ(server.requestCount("/api/v1/popular"), 0u) << "only a 404 turns to the popular list";

    // Retry while the instance still drops, its answer held back: the loading look until it
    // comes, then the failure text again.
    auto hold = std::make_shared<std::atomic<bool>>(true); // outlives the test body on a server thread
    server.respondWith("/api/v1/top", [hold, dropped](const RecordedRequest&) {
        // The limit frees the server thread even if the test stops early and never clears hold.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (*hold && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return dropped;
    });
    ASSERT_TRUE(tap(*s.retryButton()));
    // Can be checked right after the tap without a race, because the handler keeps the answer back
    // until hold is cleared.
    EXPECT_TRUE(loadingLook(s));
    EXPECT_FALSE(s.mostViewedJSON().has_value());
    s.reloadContent(); // the request is on its way: nothing more is sent
    *hold = false;
    ASSERT_TRUE(runUntil([&] { return failureLook(s); }));
    // One request from the first load and one from the retry. A third would mean that
    // reloadContent() had sent its own while the retry was still waiting.
    EXPECT_EQ(server.requestCount("/api/v1/top"), 2u);

    server.respond("/api/v1/top", FakeResponse::ok(list({"a", "b"})));
    ASSERT_TRUE(tap(*s.retryButton()));
    ASSERT_TRUE(runUntil([&] { return !s.tableView().isHidden(); }));
    EXPECT_FALSE(loadingLook(s));
    EXPECT_FALSE(failureLook(s));
    EXPECT_FALSE(s.loadingIndicator()->isAnimating());
    EXPECT_TRUE(s.loadingLabel()->isHidden());
    EXPECT_TRUE(s.retryButton()->isHidden());
    ASSERT_EQ(s.tableView().numberOfRowsInSection(0), 2);
    auto cell = std::dynamic_pointer_cast<FeaturedTableViewCell>(
        s.tableView().cellForRowAtIndexPath(IndexPath::indexPathForRow(1, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel().text(), "Title b");
    EXPECT_TRUE(visibleAlerts().empty());
}

// Describes what /top and /popular answer and what must follow. With neither popular nor
// popularRecorded set, the popular path stays unscripted and answers 404.
struct FallbackCase {
    const char* name;
    FakeResponse top;
    std::optional<FakeResponse> popular; // nullopt: not scripted (404)
    const char* popularRecorded;         // else a recorded answer for it, by file name
    std::size_t popularRequests;
    int rows;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const FallbackCase& c, std::ostream* out)
{
    *out << c.name;
}

class MostViewedFallbackTest : public MostViewedScreenTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(MostViewedFallbackTest, OnlyA404ForTopAsksThePopularListOfTheSameInstance)
{
    const FallbackCase& c = GetParam();
    if (c.popular)
        server.respond("/api/v1/popular", *c.popular);
    else if (c.popularRecorded)
        server.respond("/api/v1/popular", FakeResponse::ok(RealAnswers::text(c.popularRecorded)));
    // Opened after the popular answer is scripted, since the screen turns to that path as soon as
    // /top has answered 404.
    MostViewedViewController& s = open(c.top);
    ASSERT_TRUE(runUntil([&] { return !s.tableView().isHidden(); }));
    // Gives an unwanted extra request time to arrive before the exact counts are taken.
    settle();
    EXPECT_EQ(server.requestCount("/api/v1/top"), 1u);
    EXPECT_EQ(server.requestCount("/api/v1/popular"), c.popularRequests);
    EXPECT_EQ(s.tableView().numberOfRowsInSection(0), c.rows);
    EXPECT_FALSE(s.flag());
    EXPECT_TRUE(visibleAlerts().empty());
    // Compares two bools, so it checks both directions: the address is logged when the popular
    // list was asked and is absent when it was not.
    EXPECT_EQ(log.contains("mostViewedAPIURL = " + server.url("/api/v1/popular")), c.popularRequests > 0);
}

// The bodies are chosen so that the row count tells which list was used. In TopFails the popular
// list would give 1 row, so 0 proves that it was not taken; in TopAnswers 2 rows come from /top
// and 1 would come from /popular.
INSTANTIATE_TEST_SUITE_P(
    Answers, MostViewedFallbackTest,
    ::testing::Values(
        // Records of the same shape as /top's: the recorded trending answer stands in for them.
        FallbackCase{"TopNotFoundPopularAnswers", FakeResponse::withStatus(404, R"({"error":"not found"})"),
                     std::nullopt, "trending_2025-02.json", 1, 75},
        FallbackCase{"BothNotFound", FakeResponse::withStatus(404), std::nullopt, nullptr, 1, 0},
        FallbackCase{"TopFails", FakeResponse::withStatus(500, "[]"), FakeResponse::ok("[1]"), nullptr, 0, 0},
        FallbackCase{"TopAnswers", FakeResponse::ok("[1,2]"), FakeResponse::ok("[1]"), nullptr, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MostViewedScreenTest, LiveStreamsOfThePopularListShowLive)
{
    // The recorded live streams, with "liveNow" as a fixed instance says it.
    std::string live = RealAnswers::text("trending_2026-02_livestreams.json");
    const std::string recorded = "\"liveNow\": false";
    // Each pass searches from the start again. The loop ends because a replaced entry reads true
    // and no longer matches the text that is searched for.
    for (auto at = live.find(recorded); at != std::string::npos; at = live.find(recorded))
        live.replace(at, recorded.size(), "\"liveNow\": true");
    server.respond("/api/v1/popular", FakeResponse::ok(live));
    MostViewedViewController& s = open(FakeResponse::withStatus(404));
    ASSERT_TRUE(runUntil([&] { return !s.tableView().isHidden(); }));
    ASSERT_EQ(s.tableView().numberOfRowsInSection(0), 3);
    for (int row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<FeaturedTableViewCell>(
            s.tableView().cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0)));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->durationLabel().text(), "LIVE") << row;
    }
}

} // namespace
} // namespace quill::test
