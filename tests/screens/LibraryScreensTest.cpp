// The library in the screens: the star and the channel's Follow in a video's details, Follow
// on a channel's videos, the History and Following screens reached from More, the Latest
// feed, and the library's part of the Settings screen.
#include "support/screens/ScreenFixture.h"

#include "app/AppDelegate.h"
#include "library/FavoritesList.h"
#include "library/FollowedChannels.h"
#include "library/Library.h"
#include "library/WatchHistory.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/alerts/FileChooser.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "playback/FavoriteStar.h"
#include "screens/DetailViewController.h"
#include "screens/FavoritesViewController.h"
#include "screens/rows/FeaturedTableViewCell.h"
#include "screens/FeaturedViewController.h"
#include "screens/MoreViewController.h"
#include "screens/SettingsViewController.h"
#include "screens/rows/SubscriberTableViewCell.h"
#include "screens/VideosTableViewController.h"
#include "screens/library/FollowingViewController.h"
#include "screens/library/HistoryTableViewCell.h"
#include "screens/library/HistoryViewController.h"
#include "screens/library/LatestViewController.h"
#include "screens/library/LibrarySettingsSection.h"

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace quill::test {
namespace {

// Shaped like YouTube channel ids, UC and a run of one letter, so an id met in a request path, a
// log line or an exported file tells which of the three channels it belongs to.
constexpr const char* kAlpha = "UCaaaaaaaaaaaaaaaaaaaaaa";
constexpr const char* kBeta = "UCbbbbbbbbbbbbbbbbbbbbbb";
constexpr const char* kGamma = "UCcccccccccccccccccccccc";

using Ids = std::vector<std::string>;

// Launches the application against the fixture's server and checks each change twice: in the
// screen that made it and in the library or the defaults behind it. Tests put their server answers
// and library entries in place before the launch, because the first screens load during it.
class LibraryScreensTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The history, the followed channels and the defaults are reached through static
        // functions, not owned by the test, so what an earlier test left in them is cleared here.
        // The tests count entries exactly, for instance one followed channel after one press, and
        // a leftover would break those counts.
        Library::history().clear();
        for (const auto& c : Library::channels().channels())
            Library::channels().unfollow(c.channelId);
        auto& store = UserDefaults::standardUserDefaults();
        store.removeObjectForKey(FavoritesList::kFavoritesKey);
        // Without a stored value the history is kept: the settings test relies on this when it
        // expects the checkmark before it has touched the switch.
        store.removeObjectForKey(WatchHistory::kKeepHistoryKey);
        // The launch shows Trending, which asks for this list. An empty one is enough for most
        // tests; a test that needs a row answers the same path again before it launches.
        server.respond("/api/v1/trending", FakeResponse::ok("[]"));
    }

    // A video of a channel as Invidious lists it.
    std::string video(const std::string& id, const std::string& channel, const std::string& author, long published) const
    {
        // Four thumbnails, numbered 0 to 3. The comma goes before every element but the first, and
        // the closing quote and brace come from the ordinary string at the end, since the raw
        // string stops right after the opening quote of the url.
        std::string thumbs;
        for (int t = 0; t < 4; ++t)
            thumbs += std::string(t ? "," : "") + R"({"url":")" + server.url("/vi/" + id + "/" + std::to_string(t) + ".jpg") + "\"}";
        // The title follows from the id, so "a2" gives "Title a2", which lets a test read the
        // order of videos from the row titles. The time of publication is written as a bare
        // number, and the Latest feed is ordered by it.
        return R"({"videoId":")" + id + R"(","title":"Title )" + id + R"(","author":")" + author + R"(","authorId":")" + channel
            + R"(","lengthSeconds":254,"viewCount":10,"published":)" + std::to_string(published) + R"(,"videoThumbnails":[)" + thumbs
            + "]}";
    }

    // Gives null when the screen on top of the tab's stack is of another type, so a test finds out
    // with one ASSERT_NE both that a screen was pushed and that it is the expected one.
    template <typename Screen>
    Screen* top(std::size_t tab) const
    {
        return dynamic_cast<Screen*>(navigationController(tab).topViewController());
    }
    // Launches and opens a row of the More tab.
    template <typename Screen>
    Screen* openFromMore(int row)
    {
        // A fatal assertion inside launch() only returns from launch(), so it has to be asked for
        // here. This function returns a value and cannot use ASSERT macros itself; each failed
        // step gives null instead, and the caller asserts on that.
        launch();
        if (HasFatalFailure() || !pressTab(MainLayout::kMoreTab))
            return nullptr;
        auto* more = rootScreen<MoreViewController>(MainLayout::kMoreTab);
        if (!more || !tapRow(*more->tableView(), row))
            return nullptr;
        return top<Screen>(MainLayout::kMoreTab);
    }
    static std::string subtitle(TableView& table, int row)
    {
        // The fallback text keeps a missing row, or one with another kind of cell, from being
        // dereferenced: the comparison in the test then fails and prints "<no cell>".
        auto cell = std::dynamic_pointer_cast<SubscriberTableViewCell>(
            table.cellForRowAtIndexPath(IndexPath::indexPathForRow(row, FollowingViewController::kChannelsSection)));
        return cell ? cell->subscribedLabel().text() : "<no cell>";
    }
    // Builds a new list over the standard defaults at each call, so tests compare what has been
    // stored and not what a screen happens to hold.
    static Ids favourites() { return FavoritesList(UserDefaults::standardUserDefaults()).ids(); }
};

// Follows one video through its details: star on, seen in Favourites, star off, seen there again,
// then the channel's Follow. The detail screen stays on Trending's stack while the other tab
// shows, which is why the same pointer serves to the end.
TEST_F(LibraryScreensTest, TheDetailScreensStarAndFollowKeepWhatAnotherProcessWrote)
{
    server.respond("/api/v1/trending", FakeResponse::ok("[" + video("vid-1", kAlpha, "Alpha", 1) + "]"));
    launch();
    ASSERT_FALSE(HasFatalFailure());
    auto& trending = *rootScreen<FeaturedViewController>(MainLayout::kTrendingTab);
    // The key is the last thumbnail address that video() writes, the one numbered 3. The image
    // goes into the cache before the reload, so the row built by the reload finds it there without
    // a download.
    AppDelegate::shared()->videoImageCache()->setObject(Image::imageNamed("trending"), server.url("/vi/vid-1/3.jpg"));
    trending.tableView().reloadData();
    auto row = std::dynamic_pointer_cast<FeaturedTableViewCell>(trending.tableView().cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(tap(row->detailButton()));
    auto* detail = top<DetailViewController>(MainLayout::kTrendingTab);
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(detail->starButton(), nullptr);
    EXPECT_EQ(detail->starButton()->accessibilityLabel(), FavoriteStar::kAddTitle);

    // Another process adds a favourite while the screen shows; the star press keeps it.
    UserDefaults outside(UserDefaults::standardUserDefaults().path());
    // A second defaults object on the same file writes past the standard one, as another process
    // would. If the star press stored a list read before this write, "theirs" would be lost; the
    // expected result has it first and "vid-1" added after it.
    outside.setObject(FavoritesList::kFavoritesKey, JsonArray{"theirs"});
    ASSERT_TRUE(tap(*detail->starButton()));
    EXPECT_EQ(detail->starButton()->accessibilityLabel(), FavoriteStar::kRemoveTitle);
    EXPECT_EQ(favourites(), (Ids{"theirs", "vid-1"}));

    // The Favourites tab shows it; after the star is pressed again, it shows that on its
    // next appearance.
    ASSERT_TRUE(pressTab(MainLayout::kFavoritesTab));
    auto& favoritesScreen = *rootScreen<FavoritesViewController>(MainLayout::kFavoritesTab);
    // The records are looked up after the tab is shown, so the test waits until the screen has a
    // result before it reads the ids.
    ASSERT_TRUE(runUntil([&] { return favoritesScreen.favoritesJSON().has_value(); }));
    EXPECT_EQ(favoritesScreen.favoritesArray(), (Ids{"theirs", "vid-1"}));
    ASSERT_TRUE(pressTab(MainLayout::kTrendingTab));
    ASSERT_TRUE(tap(*detail->starButton()));
    EXPECT_EQ(favourites(), (Ids{"theirs"}));
    ASSERT_TRUE(pressTab(MainLayout::kFavoritesTab));
    ASSERT_TRUE(runUntil([&] { return favoritesScreen.tableView().numberOfRowsInSection(0) == 1; }));
    EXPECT_EQ(favoritesScreen.favoritesArray(), (Ids{"theirs"}));

    // The video's channel.
    ASSERT_TRUE(pressTab(MainLayout::kTrendingTab));
    ASSERT_NE(detail->followButton(), nullptr);
    EXPECT_EQ(detail->followButton()->title(), "Follow");
    ASSERT_TRUE(tap(*detail->followButton()));
    EXPECT_EQ(detail->followButton()->title(), "Unfollow");
    const auto followed = Library::channels().channels();
    // Fatal, because the lines below index the first element. Its id and name are those of the
    // video's record, authorId and author.
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed[0].channelId, kAlpha);
    EXPECT_EQ(followed[0].name, "Alpha");
}

TEST_F(LibraryScreensTest, AChannelsVideosScreenFollowsAndUnfollows)
{
    // The answer is an object with the videos under a key and a continuation beside them, not a
    // bare array. The creator's name stands only in the video's record, as the screen is given
    // nothing but the channel's id.
    server.respond(std::string("/api/v1/channels/") + kBeta + "/videos",
                   FakeResponse::ok(R"({"videos":[)" + video("b1", kBeta, "Beta", 5) + R"(],"continuation":"x"})"));
    launch();
    ASSERT_FALSE(HasFatalFailure());
    auto videos = make<VideosTableViewController>();
    // Set before the push, since showing the screen is what makes it load this channel's videos.
    videos->setChannelID(kBeta);
    push(videos);
    ASSERT_NE(videos->followButton(), nullptr);
    EXPECT_EQ(videos->followButton()->title(), "Follow");
    ASSERT_TRUE(videos->followButton()->press());
    EXPECT_EQ(videos->followButton()->title(), "Unfollow");
    ASSERT_EQ(Library::channels().channels().size(), 1u);
    EXPECT_EQ(Library::channels().channels()[0].name, "Beta"); // the creator of its videos
    ASSERT_TRUE(videos->followButton()->press());
    EXPECT_EQ(videos->followButton()->title(), "Follow");
    EXPECT_TRUE(Library::channels().channels().empty());
}

TEST_F(LibraryScreensTest, HistoryListsDeletesClearsAfterAConfirmationAndPlays)
{
    // Recorded oldest first, while the screen lists the latest first: "new" is row 0, "mid" row 1
    // and "old" row 2. The positions cover a video barely begun, one watched to its end (254 of
    // 254) and one watched to the half.
    for (const auto& [id, position] : {std::pair{"old", 30.0}, std::pair{"mid", 254.0}, std::pair{"new", 127.0}}) {
        HistoryEntry entry;
        entry.videoId = id;
        entry.title = std::string("Title ") + id;
        entry.thumbnail = server.url(std::string("/vi/") + id + "/0.jpg");
        entry.position = position;
        entry.duration = 254;
        ASSERT_TRUE(Library::history().record(entry));
    }
    auto* history = openFromMore<HistoryViewController>(MoreViewController::kHistoryRow);
    ASSERT_NE(history, nullptr);
    TableView& table = history->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 3);
    auto first = std::dynamic_pointer_cast<HistoryTableViewCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->titleLabel().text(), "Title new");
    // 127 seconds are 2:07 and 254 are 4:14, and 127 / 254 is exactly 0.5. The bar has to cover
    // the same half of the thumbnail's width, with half a point allowed for rounding in the
    // layout.
    EXPECT_EQ(first->viewsLabel().text(), "Watched 2:07 of 4:14");
    EXPECT_DOUBLE_EQ(first->watchedFraction(), 0.5);
    EXPECT_NEAR(first->watchedBar().frame().width(), first->videoImage().frame().width() / 2, 0.5);

    // A swipe takes one entry out of the file.
    ASSERT_TRUE(table.swipeToDeleteRow({0, 1}));
    // The swipe only brings up the confirmation; the entry goes when that is pressed. Row 1 is
    // "mid", so the entries on both sides of it must survive.
    ASSERT_TRUE(table.pressDeleteConfirmation({0, 1}));
    settle();
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
    ASSERT_EQ(Library::history().entries().size(), 2u);
    EXPECT_FALSE(Library::history().entry("mid"));

    // A video played elsewhere shows at once.
    HistoryEntry played;
    // Only the id is filled in: an entry without title, thumbnail or duration is recorded and
    // listed too. The row count is read without settling first, so the screen has to take up the
    // change during record().
    played.videoId = "elsewhere";
    ASSERT_TRUE(Library::history().record(played));
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);

    // A row plays its video (this record has no stream: looked up, then nothing to play).
    server.respond("/api/v1/videos/new", FakeResponse::ok(R"({"videoId":"new","title":"Title new"})"));
    // The entry just recorded took row 0 and moved "new" to row 1, so this tap asks for "new" and
    // the request count below is for its path.
    ASSERT_TRUE(tapRow(table, 1));
    ASSERT_TRUE(runUntil([&] { return log.contains("Video new not played"); }));
    EXPECT_EQ(server.requestCount("/api/v1/videos/new"), 1u);

    // Clear History asks first.
    ASSERT_TRUE(tap(history->clearButton()));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"Clear History | Remove every video from your watch history? | Cancel, Clear"}));
    ASSERT_TRUE(pressAlertButton("Cancel"));
    // The three entries are "elsewhere", "new" and "old": asking and then cancelling leaves the
    // file as it was.
    EXPECT_EQ(Library::history().entries().size(), 3u);
    ASSERT_TRUE(tap(history->clearButton()));
    ASSERT_TRUE(pressAlertButton("Clear"));
    EXPECT_TRUE(Library::history().entries().empty());
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    EXPECT_FALSE(history->clearButton().isEnabled());
    auto* empty = dynamic_cast<Label*>(table.backgroundView().get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), HistoryViewController::kEmptyText);
}

TEST_F(LibraryScreensTest, FollowingMarksAFailingChannelAndLatestMergesTheRest)
{
    // Followed a day (86400 seconds) apart, in the order in which the rows are expected. The first
    // time is 22:13 UTC, so the expected date is the UTC one; a clock two or more hours ahead
    // would already show the next day.
    ASSERT_TRUE(Library::channels().follow({kAlpha, "Alpha", "", 1700000000}));
    ASSERT_TRUE(Library::channels().follow({kBeta, "Beta", "", 1700086400}));
    ASSERT_TRUE(Library::channels().follow({kGamma, "Gamma", "", 1700172800}));
    // Alpha answers with a bare array and Gamma with an object holding "videos": the feed has to
    // read both forms. Beta's error between them must not stop the channel that follows it.
    server.respond(std::string("/api/v1/channels/") + kAlpha + "/videos",
                   FakeResponse::ok("[" + video("a2", kAlpha, "Alpha", 200) + "," + video("a1", kAlpha, "Alpha", 100) + "]"));
    server.respond(std::string("/api/v1/channels/") + kBeta + "/videos", FakeResponse::withStatus(500));
    server.respond(std::string("/api/v1/channels/") + kGamma + "/videos",
                   FakeResponse::ok(R"({"videos":[)" + video("g1", kGamma, "Gamma", 150) + R"(],"continuation":"c"})"));

    auto* following = openFromMore<FollowingViewController>(MoreViewController::kFollowingRow);
    ASSERT_NE(following, nullptr);
    // The feed may not exist yet when the screen has just been pushed, hence the null check. It
    // counts as finished although one channel failed, so a failure ends the wait as an answer
    // does.
    ASSERT_TRUE(runUntil([&] { return following->feed() && following->feed()->isFinished(); }));
    TableView& table = *following->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(FollowingViewController::kChannelsSection), 3);
    EXPECT_EQ(subtitle(table, 0), "Followed on: 2023-11-14");
    EXPECT_EQ(subtitle(table, 1), FollowingViewController::kFailedText);
    EXPECT_TRUE(log.contains(std::string("Latest: channel Beta (") + kBeta + ") skipped: "));

    ASSERT_TRUE(tapRow(table, 0, FollowingViewController::kLatestSection));
    auto* latest = top<LatestViewController>(MainLayout::kMoreTab);
    ASSERT_NE(latest, nullptr);
    TableView& feed = *latest->tableView();
    // Merged by time of publication, latest first: a2 (200), g1 (150), a1 (100). Gamma's video
    // lies between Alpha's two on purpose, because lists merely joined channel by channel would
    // give a2, a1, g1.
    std::vector<std::string> titles;
    for (int row = 0; row < feed.numberOfRowsInSection(LatestViewController::kVideosSection); ++row)
        titles.push_back(std::dynamic_pointer_cast<FeaturedTableViewCell>(feed.cellForRowAtIndexPath({0, row}))->titleLabel().text());
    EXPECT_EQ(titles, (std::vector<std::string>{"Title a2", "Title g1", "Title a1"}));
    ASSERT_EQ(feed.numberOfRowsInSection(LatestViewController::kFailedSection), 1);
    EXPECT_EQ(feed.cellForRowAtIndexPath({LatestViewController::kFailedSection, 0})->textLabel()->text(), "Beta could not be loaded");
    ASSERT_TRUE(pressBack());

    // A channel's row opens its videos; Edit mode unfollows.
    ASSERT_TRUE(tapRow(table, 2, FollowingViewController::kChannelsSection));
    auto* videos = top<VideosTableViewController>(MainLayout::kMoreTab);
    ASSERT_NE(videos, nullptr);
    EXPECT_EQ(videos->channelID(), kGamma);
    ASSERT_TRUE(pressBack());
    ASSERT_TRUE(following->editButton().press());
    // Deleting in Edit mode takes two presses, the control and then the confirmation. Row 0 is
    // Alpha, which leaves Beta and Gamma.
    ASSERT_TRUE(table.pressDeleteControl({FollowingViewController::kChannelsSection, 0}));
    ASSERT_TRUE(table.pressDeleteConfirmation({FollowingViewController::kChannelsSection, 0}));
    settle();
    EXPECT_FALSE(Library::channels().isFollowed(kAlpha));
    EXPECT_EQ(table.numberOfRowsInSection(FollowingViewController::kChannelsSection), 2);
}

TEST_F(LibraryScreensTest, SettingsSwitchTheHistoryAndImportAndExportThroughAChooser)
{
    auto* settings = openFromMore<SettingsViewController>(MoreViewController::kSettingsRow);
    ASSERT_NE(settings, nullptr);
    LibrarySettingsSection& section = settings->librarySection();
    TableView& switchTable = section.historyTable();
    EXPECT_EQ(switchTable.cellForRowAtIndexPath({0, 0})->accessoryType(), TableViewCellAccessoryType::Checkmark);
    ASSERT_TRUE(tapRow(switchTable, 0));
    EXPECT_FALSE(WatchHistory::isKept(UserDefaults::standardUserDefaults()));
    // The cell is asked for again after the tap, so the checkmark is read from the table as it is
    // now and not from a cell obtained earlier.
    EXPECT_EQ(switchTable.cellForRowAtIndexPath({0, 0})->accessoryType(), TableViewCellAccessoryType::None);

    QTemporaryDir dir;
    const std::string csv = dir.filePath("subscriptions.csv").toStdString();
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before the chooser hands over the path. The url column is left empty, which the import
    // accepts.
    std::ofstream(csv) << "Channel Id,Channel Url,Channel Title\n" << kAlpha << ",,Alpha\n" << kBeta << ",,Beta\n";
    // True only if the press opened exactly one chooser and choosing the path closed it. The
    // settle lets the import or export finish, so the status text can be read right after the
    // call.
    auto chooseFile = [&](Button& button, const std::string& path) {
        if (!tap(button) || FileChooser::visibleChoosers().size() != 1)
            return false;
        FileChooser::visibleChoosers().front()->choose(path);
        settle();
        return FileChooser::visibleChoosers().empty();
    };
    ASSERT_TRUE(chooseFile(section.importButton(), csv));
    EXPECT_EQ(section.statusLabel().text(), "Imported 2 channels from Takeout CSV (0 already followed).");
    EXPECT_EQ(Library::channels().channels().size(), 2u);

    const std::string bad = dir.filePath("bad.csv").toStdString();
    std::ofstream(bad) << "Channel Id,Channel Url,Channel Title\n" << kGamma << ",,Gamma\n,,Nobody\n";
    ASSERT_TRUE(chooseFile(section.importButton(), bad));
    EXPECT_NE(section.statusLabel().text().find("line 3: no channel id"), std::string::npos) << section.statusLabel().text();
    EXPECT_EQ(Library::channels().channels().size(), 2u);

    // Done step by step and not with chooseFile, since the chooser's mode is looked at while it is
    // open and it is then cancelled. The next export opening a single chooser shows that the
    // cancelled one is gone.
    ASSERT_TRUE(tap(section.exportButton()));
    ASSERT_EQ(FileChooser::visibleChoosers().size(), 1u);
    EXPECT_EQ(FileChooser::visibleChoosers().front()->mode(), FileChooser::Mode::Save);
    FileChooser::visibleChoosers().front()->cancel();
    settle();
    const std::string out = dir.filePath("out.json").toStdString();
    ASSERT_TRUE(chooseFile(section.exportButton(), out));
    // rfind with position 0 matches at the start only, so this checks the beginning of the text
    // and leaves open how the path after it is written.
    EXPECT_EQ(section.statusLabel().text().rfind("Exported 2 channels to ", 0), 0u) << section.statusLabel().text();
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(kBeta), std::string::npos);
}

} // namespace
} // namespace quill::test
