// The trending screen in the launched layout: the list source and record keys per idiom and
// backend, the loading look (empty list, failed load, wrong shapes), selection, the detail
// hand-over, and the launch order that lets a new user see the default backend's list.
#include "screens/ScreenRecords.h"
#include "support/RealAnswers.h"
#include "support/screens/ScreenFixture.h"

#include "app/AppDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/table/TableView.h"
#include "screens/rows/DetailCurrentTableViewCell.h"
#include "screens/DetailViewController.h"
#include "screens/rows/FeaturedTableViewCell.h"
#include "screens/FeaturedViewController.h"
#include "screens/FeaturedViewControlleriPad.h"
#include "settings/AppConfig.h"
#include "settings/Settings.h"

#include <algorithm>
#include <ostream>

namespace quill::test {
namespace {

// Helpers that look the screen up again at each call, so a test can use them before and after a
// reload without keeping pointers to its parts.
class TrendingScreenTest : public ScreenFixture {
protected:
    // Throws instead of returning null, because the callers use the reference at once; googletest
    // reports the exception as a failure of that test.
    FeaturedViewController& screen() const
    {
        auto* s = rootScreen<FeaturedViewController>(MainLayout::kTrendingTab);
        if (!s)
            throw std::logic_error("the trending tab holds no trending screen");
        return *s;
    }
    // True only when every part of the look is present. The tests use it negated, so they learn
    // that the look is not complete, not that each part has gone; the hidden table and the spinner
    // are checked separately where they matter.
    bool showsLoadingLook() const
    {
        auto indicator = screen().loadingIndicator();
        auto label = screen().loadingLabel();
        return screen().tableView().isHidden() && indicator && indicator->isAnimating() && !indicator->isHidden()
            && label && !label->isHidden() && label->text() == "Loading...";
    }
    // The failed load: no spinner, the failure text, "Retry" beneath it, no table.
    bool showsFailureLook() const
    {
        auto indicator = screen().loadingIndicator();
        auto label = screen().loadingLabel();
        auto retry = screen().retryButton();
        // A missing label, spinner or button counts as false instead of being dereferenced. The y
        // axis points down, so the larger y places the button beneath the text.
        return screen().tableView().isHidden() && indicator && !indicator->isAnimating() && indicator->isHidden()
            && label && !label->isHidden() && label->text() == "The trending videos could not be loaded." && retry
            && !retry->isHidden() && retry->title() == "Retry" && retry->frame().y() > label->frame().y();
    }
    // Counts recorded targets that contain the fragment anywhere, query included, which is how
    // Wevidi's calls are told apart. Being a substring match, "inv-1" would count "inv-10" as
    // well; the fragments used here avoid that.
    std::size_t lookupsOf(const std::string& fragment) const
    {
        auto all = targets();
        return std::size_t(std::count_if(all.begin(), all.end(), [&](const std::string& t) {
            return t.find(fragment) != std::string::npos;
        }));
    }
};

// The layout, the source of the list and the backend that looks up a tapped video are separate
// columns because they do not move together: the tablet with Wevidi selected lists from Invidious
// but looks up through Wevidi.
struct LoadCase {
    const char* name;
    ScreenFixture::Backend backend;
    Idiom idiom;
    bool tabletScreen;
    bool invidiousList; // the list comes from /api/v1/trending (else the Wevidi API)
    const char* creator;  // row 2's creator label
    const char* duration; // row 2's duration
    const char* lookup;   // what tapping row 2 asks the server for
};

void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class TrendingLoadTest : public TrendingScreenTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(TrendingLoadTest, ListsTheTrendingRecordsWithTheirKeysAndPlaysTheTappedOne)
{
    const LoadCase& c = GetParam();
    // The application object is shared by the whole test process. Without this reset, a flag left
    // on would satisfy the later check even if this launch had not set it.
    Application::sharedApplication().endReceivingRemoteControlEvents(); // left by an earlier test
    // Both services get an answer whatever the case, so a request to the wrong one succeeds and
    // shows up in the counts. The lengths differ, 12 against 9, so the number of rows also tells
    // which list was read.
    server.respond("/api/v1/trending", FakeResponse::ok(ScreenRecords::invidiousList(server, 12)));
    ScreenRecords::routeWevidi(server, ScreenRecords::wevidiAnswer(server, 9));
    server.respond("/api/v1/videos/inv-2", FakeResponse::ok("{}"));
    // The backend is selected before launch(), because the trending list is loaded during the
    // launch.
    useCatalogue(c.backend);
    launch(c.idiom);
    ASSERT_FALSE(HasFatalFailure());

    FeaturedViewController& s = screen();
    // The tablet layout is a class of its own, so the cast succeeds there and gives null on the
    // phone.
    EXPECT_EQ(dynamic_cast<FeaturedViewControlleriPad*>(&s) != nullptr, c.tabletScreen);
    // Both layouts receive remote-control events from the launch on.
    EXPECT_TRUE(Application::sharedApplication().isReceivingRemoteControlEvents());
    EXPECT_EQ(s.shouldAutorotateToInterfaceOrientation(3), c.tabletScreen);
    // The addresses are compared: the delegate must hold the trending tab's own navigation
    // controller, not another tab's.
    EXPECT_EQ(AppDelegate::shared()->navigationController(), &navigationController(MainLayout::kTrendingTab));
    EXPECT_FALSE(navigationController(MainLayout::kTrendingTab).navigationBar().isTranslucent());

    // Exactly one of the two services is asked, and once. Invidious is recognised by its path,
    // Wevidi by the action in its query.
    EXPECT_EQ(server.requestCount("/api/v1/trending"), c.invidiousList ? 1u : 0u);
    EXPECT_EQ(lookupsOf("action=trending"), c.invidiousList ? 0u : 1u);
    TableView& table = s.tableView();
    EXPECT_FALSE(table.isHidden());
    EXPECT_FALSE(showsLoadingLook());
    EXPECT_EQ(table.separatorStyle(), TableViewCellSeparatorStyle::SingleLine);
    ASSERT_EQ(table.numberOfRowsInSection(0), c.invidiousList ? 12 : 9);
    EXPECT_EQ(table.rectForRowAtIndexPath(IndexPath::indexPathForRow(2, 0))->height(), 90.0);

    // Row 2 shows whether the right record keys were used: reading an Invidious record with
    // Wevidi's keys would not give "Author 2" and "1:03".
    auto cell = std::dynamic_pointer_cast<FeaturedTableViewCell>(table.cellForRowAtIndexPath(IndexPath::indexPathForRow(2, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->creatorLabel().text(), c.creator);
    EXPECT_EQ(cell->durationLabel().text(), c.duration);

    // The count is taken before the tap, so the check below measures what the tap added and not
    // what the launch had asked for.
    std::size_t before = lookupsOf(c.lookup);
    ASSERT_TRUE(tapRow(table, 2));
    // Deselection is checked straight after the tap, without waiting for the lookup.
    EXPECT_FALSE(table.indexPathForSelectedRow().has_value()) << "the row is deselected";
    EXPECT_TRUE(runUntil([&] { return lookupsOf(c.lookup) == before + 1; })) << "no lookup of " << c.lookup;
}

INSTANTIATE_TEST_SUITE_P(
    ByIdiomAndBackend, TrendingLoadTest,
    ::testing::Values(
        LoadCase{"PhoneInvidious", ScreenFixture::Backend::Invidious, Idiom::Phone, false, true, "Author 2", "1:03", "/api/v1/videos/inv-2"},
        LoadCase{"PhoneWevidi", ScreenFixture::Backend::Wevidi, Idiom::Phone, false, false, "Creator 2", "0:32", "video_id=wev-2"},
        LoadCase{"TabletInvidious", ScreenFixture::Backend::Invidious, Idiom::Tablet, true, true, "Author 2", "1:03", "/api/v1/videos/inv-2"},
        // The tablet asks Invidious and reads Invidious keys whatever the backend; the lookup
        // still goes through the selected backend's client.
        LoadCase{"TabletWevidi", ScreenFixture::Backend::Wevidi, Idiom::Tablet, true, true, "Author 2", "1:03", "video_id=inv-2"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty array is a successful load: the table appears without rows, where a failed load hides
// it and offers "Retry".
TEST_F(TrendingScreenTest, AnEmptyListShowsTheTableWithNoRows)
{
    server.respond("/api/v1/trending", FakeResponse::ok("[]"));
    launch(Idiom::Phone);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(screen().tableView().isHidden());
    EXPECT_EQ(screen().tableView().numberOfRowsInSection(0), 0);
    EXPECT_FALSE(screen().loadingIndicator()->isAnimating());
    EXPECT_TRUE(screen().loadingLabel()->isHidden());
}

class TrendingRetryTest : public TrendingScreenTest, public ::testing::WithParamInterface<Idiom> {};

// The request count runs through the whole test: 2 after the failed launch, 4 after the failed
// retry, 5 once the list loads at the first attempt, and 6 after reloadContent(). A failing load
// thus makes two attempts, a working one makes one.
TEST_P(TrendingRetryTest, AFailedLoadShowsTheAlertThenAFailureTextWhoseRetryLoadsTheListAsAFirstLoadWould)
{
    server.respond("/api/v1/trending", FakeResponse::withStatus(500));
    launch(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    // alertTexts() gives one string for each alert, with title, message and buttons separated by
    // bars. Comparing the whole vector also rules out a second alert for the second attempt.
    EXPECT_EQ(alertTexts(), std::vector<std::string>{
        "Oops! | The server could not be contacted! Try again or try another server. | Ok"});
    // The alert is closed first; the failure look is what remains behind it.
    ASSERT_TRUE(pressAlertButton("Ok"));
    EXPECT_TRUE(showsFailureLook());
    // No value, as opposed to an empty list, marks that nothing has been loaded.
    EXPECT_FALSE(screen().featuredVideos().has_value());
    // Leaving the tab and coming back must not start a load by itself, which the unchanged count
    // proves.
    EXPECT_TRUE(pressTab(MainLayout::kSearchTab));
    EXPECT_TRUE(pressTab(MainLayout::kTrendingTab));
    EXPECT_EQ(server.requestCount("/api/v1/trending"), 2u) << "two attempts, nothing more until asked";

    // A retry that fails again: the alert again, the failure look again.
    ASSERT_TRUE(tap(*screen().retryButton()));
    EXPECT_EQ(server.requestCount("/api/v1/trending"), 4u);
    ASSERT_TRUE(pressAlertButton("Ok"));
    EXPECT_TRUE(showsFailureLook());

    // The instance is back, with a recorded answer: the rows of a first load.
    server.respond("/api/v1/trending", FakeResponse::ok(RealAnswers::text("trending_2025-02.json")));
    // The new answer replaces the 500 for the same path, so this tap runs the same retry as before
    // and now succeeds.
    ASSERT_TRUE(tap(*screen().retryButton()));
    TableView& table = screen().tableView();
    EXPECT_FALSE(table.isHidden());
    EXPECT_FALSE(showsLoadingLook());
    EXPECT_FALSE(showsFailureLook());
    // The failure look as a whole is already ruled out above, but that would hold with the button
    // still visible, so the button is checked by itself.
    EXPECT_TRUE(screen().retryButton()->isHidden());
    EXPECT_EQ(table.separatorStyle(), TableViewCellSeparatorStyle::SingleLine);
    ASSERT_EQ(table.numberOfRowsInSection(0), 75);
    // The braces give section first and row second, the reverse of indexPathForRow(2, 0), which
    // names the same row.
    auto cell = std::dynamic_pointer_cast<FeaturedTableViewCell>(table.cellForRowAtIndexPath({0, 2}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->durationLabel().text(), "1:45");
    EXPECT_TRUE(alertTexts().empty());

    // The window's reload keys take the same path.
    screen().reloadContent();
    EXPECT_EQ(server.requestCount("/api/v1/trending"), 6u);
    // Still 75 and not 150: a reload replaces the rows instead of adding to them.
    EXPECT_EQ(table.numberOfRowsInSection(0), 75);
}

// The lambda supplies the suffix of each test's name, so a failure tells which layout it came
// from.
INSTANTIATE_TEST_SUITE_P(ByIdiom, TrendingRetryTest, ::testing::Values(Idiom::Phone, Idiom::Tablet),
                         [](const auto& info) { return info.param == Idiom::Phone ? "Phone" : "Tablet"; });

TEST_F(TrendingScreenTest, RecordsOfTheWrongShapeShowWhatTheyCan)
{
    // Not an object, missing keys, values of other types: rows with what there is.
    server.respond("/api/v1/trending", FakeResponse::ok(
        R"([1, "text", null, [], {"title": 5, "author": {"a": 1}, "lengthSeconds": "abc", "viewCount": [1],
            "videoThumbnails": "none", "videoId": 7}, {"videoId": "ok", "title": "Fine"}])"));
    launch(Idiom::Phone);
    ASSERT_FALSE(HasFatalFailure());
    TableView& table = screen().tableView();
    // Six elements make six rows: the number, the text, the null, the array, the object with wrong
    // types and the usable record. None is dropped, so a row number keeps matching its place in
    // the answer.
    ASSERT_EQ(table.numberOfRowsInSection(0), 6);
    for (int row = 0; row < 6; ++row) {
        auto cell = std::dynamic_pointer_cast<FeaturedTableViewCell>(table.cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0)));
        ASSERT_NE(cell, nullptr) << row;
        // Row 4 has "abc" as its length and the others have none; both cases fall back to "0:00".
        EXPECT_EQ(cell->durationLabel().text(), "0:00") << row;
    }
    // A record without a usable identifier plays the empty one; nothing breaks.
    server.respond("/api/v1/videos/", FakeResponse::ok("{}"));
    // The two paths are answered separately, since the lookup of an empty identifier ends at the
    // slash.
    server.respond("/api/v1/videos/ok", FakeResponse::ok("{}"));
    // Row 4's "videoId" is the number 7, which is not converted to text: the request goes to the
    // path with nothing after the slash, not to one ending in 7.
    ASSERT_TRUE(tapRow(table, 4));
    ASSERT_TRUE(runUntil([&] { return server.requestCount("/api/v1/videos/") == 1; }));
    // Lets the first lookup finish, so that its answer cannot mix with the lookup started by the
    // next tap.
    settle();
    ASSERT_TRUE(tapRow(table, 5));
    EXPECT_TRUE(runUntil([&] { return server.requestCount("/api/v1/videos/ok") == 1; }));
    settle();
    EXPECT_TRUE(alertTexts().empty());
}

TEST_F(TrendingScreenTest, ATrendingAnswerThatIsNoListShowsTheFailureLookWithoutAlert)
{
    // The status is 200 and the body is valid JSON, but an object and no array. Unlike a 500, this
    // leads to the failure look directly, with no alert to dismiss.
    server.respond("/api/v1/trending", FakeResponse::ok(R"({"error": "busy"})"));
    launch(Idiom::Phone);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(showsFailureLook());
    EXPECT_TRUE(alertTexts().empty());
}

TEST_F(TrendingScreenTest, TheDetailButtonHandsRowFourToTheDetailScreen)
{
    // Eight records, so that row 4 has neighbours on both sides and a hand-over that took a wrong
    // row would show.
    server.respond("/api/v1/trending", FakeResponse::ok(ScreenRecords::invidiousList(server, 8)));
    launch(Idiom::Phone);
    ASSERT_FALSE(HasFatalFailure());
    TableView& table = screen().tableView();
    // A row's detail button is enabled once its thumbnail is in the cache.
    for (int i = 0; i < 8; ++i)
        AppDelegate::shared()->videoImageCache()->setObject(Image::imageNamed("trending"),
                                                            server.url("/vi/inv-" + std::to_string(i) + "/3.jpg"));
    // The cells were made during the launch, before the cache was filled. Reloading builds them
    // again, and this time their pictures are found.
    table.reloadData();
    auto cell = std::dynamic_pointer_cast<FeaturedTableViewCell>(table.cellForRowAtIndexPath(IndexPath::indexPathForRow(4, 0)));
    ASSERT_NE(cell, nullptr);
    // Checked before the tap, so that a button still disabled fails here and not as a missing
    // detail screen.
    ASSERT_TRUE(cell->detailButton().isEnabled());

    ASSERT_TRUE(tap(cell->detailButton()));
    // The screen remembers the row whose button was tapped; the record handed over must be the one
    // at that row.
    ASSERT_TRUE(screen().tableIndexPath().has_value());
    EXPECT_EQ(screen().tableIndexPath()->row, 4);
    auto* detail = dynamic_cast<DetailViewController*>(navigationController(MainLayout::kTrendingTab).topViewController());
    ASSERT_NE(detail, nullptr) << "FeaturedDetailPush pushed no detail screen";
    // This is the record's "id", not its video identifier, which for the same row is "inv-4".
    EXPECT_EQ(detail->currentVideoID(), std::optional<std::string>("detail-4"));
    // The description is a fixed text: a record that has nothing but a video identifier and
    // thumbnails yields the same one.
    EXPECT_EQ(detail->currentVideoDescription(), std::optional<std::string>("meep"));
    // Nothing beyond the identifier and the description is handed over; the other fields stay
    // without a value.
    EXPECT_FALSE(detail->currentJSON().has_value());
    EXPECT_FALSE(detail->currentVideoTags() || detail->currentVideoCategory() || detail->currentVideoAdded());

    EXPECT_EQ(detail->navigationItem().title(), "More Info");
    ASSERT_NE(detail->tableView(), nullptr);
    TableView& detailTable = *detail->tableView();
    EXPECT_EQ(detailTable.numberOfRowsInSection(0), 1);
    EXPECT_EQ(detailTable.rectForRowAtIndexPath(IndexPath::indexPathForRow(0, 0))->height(), 90.0);
    auto detailCell = std::dynamic_pointer_cast<DetailCurrentTableViewCell>(
        detailTable.cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0)));
    // The detail table's one row has its own cell class, and the description set on the screen
    // must have been passed on to it.
    ASSERT_NE(detailCell, nullptr);
    EXPECT_EQ(detailCell->videoDescription(), std::optional<std::string>("meep"));
    EXPECT_TRUE(log.contains("DetailViewController viewDidLoad"));
    EXPECT_TRUE(log.contains("DetailViewController cellForRowAtIndexPath"));

    // Back, then a record without "id": nil.
    ASSERT_TRUE(pressBack());
    // Compares addresses, so going back has to uncover the same screen and not a newly made one.
    ASSERT_EQ(navigationController(MainLayout::kTrendingTab).topViewController(), &screen());
}

// The picture's string is built with its length, 69, because it contains zero bytes: from the
// pointer alone it would end at the first of them, after 8 bytes, and could not be decoded.
TEST_F(TrendingScreenTest, ADetailButtonWakesWithItsFetchedThumbnailAndOpensTheDetailScreen)
{
    // A 1 x 1 PNG.
    static const std::string kPng(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
        "\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\x30\x48\x58\x00"
        "\x00\x01\xf4\x01\x31\x07\xe0\xfe\xad\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
        69);
    // The list and its pictures are answered before launch(), so the fetches that the first
    // appearance starts can succeed.
    server.respond("/api/v1/trending", FakeResponse::ok(ScreenRecords::invidiousList(server, 3)));
    for (int i = 0; i < 3; ++i)
        server.respond("/vi/inv-" + std::to_string(i) + "/3.jpg", FakeResponse::ok(kPng, "image/png"));
    launch(Idiom::Phone);
    ASSERT_FALSE(HasFatalFailure());

    // The list's first appearance, no scrolling: the button wakes when the picture shows.
    auto cell = std::dynamic_pointer_cast<FeaturedTableViewCell>(screen().tableView().cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(cell, nullptr);
    // The same cell is watched throughout, with no reload in between, so the arriving picture
    // itself has to enable the button on a cell already shown.
    ASSERT_TRUE(runUntil([&] { return cell->detailButton().isEnabled(); }));
    // Other than the placeholder, so the button was enabled together with the fetched picture and
    // not ahead of it.
    EXPECT_NE(cell->videoImage().image(), Image::imageNamed("noimage"));
    EXPECT_TRUE(cell->loadingIndicator().isHidden());

    ASSERT_TRUE(tap(cell->detailButton()));
    auto* detail = dynamic_cast<DetailViewController*>(navigationController(MainLayout::kTrendingTab).topViewController());
    ASSERT_NE(detail, nullptr) << "the tap played the row instead of opening its details";
    EXPECT_EQ(detail->currentVideoID(), std::optional<std::string>("detail-1"));
    // Tapping the button must not count as tapping the row as well, which would look the video up
    // to play it.
    EXPECT_EQ(lookupsOf("/api/v1/videos/"), 0u);
}

TEST_F(TrendingScreenTest, ARecordWithoutAnIdHandsNil)
{
    // Three empty entries put the address at index 3, the one the row reads its picture from. The
    // record has a "videoId" but no "id", so using the one in place of the other would be noticed.
    server.respond("/api/v1/trending", FakeResponse::ok(R"([{"videoId": "a", "videoThumbnails": [{}, {}, {}, {"url": "http://127.0.0.1:1/t.jpg"}]}])"));
    launch(Idiom::Phone);
    ASSERT_FALSE(HasFatalFailure());
    // With the picture in the cache under this very address, the reload below enables the button
    // without any fetch.
    AppDelegate::shared()->videoImageCache()->setObject(Image::imageNamed("trending"), "http://127.0.0.1:1/t.jpg");
    screen().tableView().reloadData();
    auto cell = std::dynamic_pointer_cast<FeaturedTableViewCell>(screen().tableView().cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(tap(cell->detailButton()));
    auto* detail = dynamic_cast<DetailViewController*>(navigationController(MainLayout::kTrendingTab).topViewController());
    ASSERT_NE(detail, nullptr);
    // The detail screen is still opened; it merely gets no identifier, neither an empty text nor
    // the "videoId".
    EXPECT_FALSE(detail->currentVideoID().has_value());
    EXPECT_EQ(detail->currentVideoDescription(), std::optional<std::string>("meep"));
}

// A new user: nothing in the settings store. The launch settles the default backend
// (Wevidi) before the trending screen loads, so the screen asks it for the list.
TEST_F(TrendingScreenTest, ANewUserSeesTheTrendingListOfTheDefaultBackend)
{
    // This comes first because it also selects a backend; the removals below then leave the choice
    // to the launch.
    useCatalogue(Backend::Invidious); // the configured service addresses, on the server
    auto& defaults = UserDefaults::standardUserDefaults();
    for (const char* key : {AppDelegate::kApiEndpointKey, AppDelegate::kBackendKey, AppDelegate::kDefResKey})
        defaults.removeObjectForKey(key);
    // Wevidi alone gets a list in this test, so five rows can come from nowhere else.
    ScreenRecords::routeWevidi(server, ScreenRecords::wevidiAnswer(server, 5));
    launch(Idiom::Phone);
    ASSERT_FALSE(HasFatalFailure());
    // The launch has filled the gap: with no stored choice the backend is "wevidi" by the time the
    // screen exists.
    EXPECT_EQ(AppDelegate::shared()->backend(), "wevidi");
    EXPECT_EQ(lookupsOf("action=trending"), 1u);
    EXPECT_FALSE(screen().tableView().isHidden());
    EXPECT_EQ(screen().tableView().numberOfRowsInSection(0), 5);
}

// A first start where Wevidi, the default, has no key or user id configured: nothing is asked
// of Wevidi; the user is told once what is missing and offered Invidious, which is stored,
// published and loaded at once (the phone through the screen's button, the tablet, whose list
// comes from Invidious anyway, through the alert's).
class FirstStartWithoutWevidiTest : public TrendingScreenTest, public ::testing::WithParamInterface<Idiom> {};

TEST_P(FirstStartWithoutWevidiTest, AsksWevidiNothingSaysOnceWhatIsMissingAndTurnsToInvidiousOnRequest)
{
    const bool phone = GetParam() == Idiom::Phone;
    useCatalogue(Backend::Invidious); // the service addresses, on the server
    auto& defaults = UserDefaults::standardUserDefaults();
    for (const char* key : {AppDelegate::kApiEndpointKey, AppDelegate::kBackendKey, AppDelegate::kDefResKey})
        defaults.removeObjectForKey(key);
    // The shared configuration is copied, changed and set back as a whole before launch(), so the
    // app starts with both values already blank.
    Config config = AppConfig::shared(); // an empty value is no value: no Wevidi key or user id
    config.setValue(AppConfig::kWevidiKey, "");
    config.setValue(AppConfig::kWevidiUserId, "");
    AppConfig::setShared(std::move(config));
    // Five records here against three from Wevidi: the final row count tells which service the
    // list came from, even though both could have answered.
    server.respond("/api/v1/trending", FakeResponse::ok(ScreenRecords::invidiousList(server, 5)));
    ScreenRecords::routeWevidi(server, ScreenRecords::wevidiAnswer(server, 3));
    launch(GetParam());
    ASSERT_FALSE(HasFatalFailure());

    const std::string notice = "Wevidi is selected, but wevidiKey and wevidiUserId are not in the configuration "
                               "(config.json). Invidious works without them.";
    // One alert with both missing names and two buttons. The comparison covers the whole vector,
    // so on the tablet too, which does load a list, nothing else is shown.
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Wevidi is not set up | " + notice + " | Ok, Use Invidious"});
    // The question mark keeps Invidious out of this count: its paths go on with "/api/v1/", while
    // a Wevidi call has its query right after "/api".
    EXPECT_EQ(lookupsOf("/api?"), 0u) << "no request to Wevidi";
    EXPECT_EQ(Settings::current()->backend, "wevidi");
    // The tab is disabled while the selected backend cannot be used, and comes back once Invidious
    // is chosen.
    EXPECT_FALSE(tabBarController().tabBar().items()[MainLayout::kMostViewedTab]->isEnabled());

    if (phone) {
        EXPECT_EQ(server.requestCount("/api/v1/trending"), 0u);
        ASSERT_TRUE(pressAlertButton("Ok"));
        EXPECT_EQ(Settings::current()->backend, "wevidi") << "Ok changes nothing";
        EXPECT_TRUE(screen().tableView().isHidden());
        // After "Ok" the notice stays on the screen in the label, so the reason can still be read
        // once the alert has gone.
        EXPECT_EQ(screen().loadingLabel()->text(), notice);
        EXPECT_FALSE(screen().loadingIndicator()->isAnimating());
        ASSERT_FALSE(screen().retryButton()->isHidden());
        // The same button that offers "Retry" after a failed load here switches the backend, so
        // its title has to change with its task.
        EXPECT_EQ(screen().retryButton()->title(), "Use Invidious");
        // Reloading while nothing has been set up neither repeats the alert nor asks Invidious:
        // the phone's total below is 1, which is the load after the switch.
        screen().reloadContent();
        EXPECT_TRUE(alertTexts().empty()) << "said once";
        ASSERT_TRUE(tap(*screen().retryButton()));
    } else {
        EXPECT_EQ(server.requestCount("/api/v1/trending"), 1u) << "the tablet's list is Invidious's anyway";
        // The tablet shows a list already and has no notice with a button on its screen, so here
        // the alert is the way to switch.
        ASSERT_TRUE(pressAlertButton("Use Invidious"));
    }

    // The switch must reach three places: the published settings, the delegate and the store,
    // where Invidious is kept as the integer 0 and not by name.
    EXPECT_EQ(Settings::current()->backend, "invidious");
    EXPECT_EQ(AppDelegate::shared()->backend(), "invidious");
    EXPECT_EQ(defaults.objectForKey(AppDelegate::kBackendKey), std::optional<JsonValue>(JsonValue(std::int64_t(0))));
    EXPECT_TRUE(tabBarController().tabBar().items()[MainLayout::kMostViewedTab]->isEnabled());
    // The switch loads once on either layout: the phone goes from 0 to 1, the tablet from 1 to 2,
    // although its first list came from Invidious too.
    EXPECT_EQ(server.requestCount("/api/v1/trending"), phone ? 1u : 2u);
    EXPECT_FALSE(screen().tableView().isHidden());
    EXPECT_EQ(screen().tableView().numberOfRowsInSection(0), 5);
    auto cell = std::dynamic_pointer_cast<FeaturedTableViewCell>(screen().tableView().cellForRowAtIndexPath({0, 2}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->creatorLabel().text(), "Author 2") << "read with the Invidious keys";
    EXPECT_TRUE(alertTexts().empty());
    // Repeated at the end, because the switch and the load after it must not have touched Wevidi
    // either.
    EXPECT_EQ(lookupsOf("/api?"), 0u);
}

INSTANTIATE_TEST_SUITE_P(ByIdiom, FirstStartWithoutWevidiTest, ::testing::Values(Idiom::Phone, Idiom::Tablet),
                         [](const auto& info) { return info.param == Idiom::Phone ? "Phone" : "Tablet"; });

} // namespace
} // namespace quill::test
