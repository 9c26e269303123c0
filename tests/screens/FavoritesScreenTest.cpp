// The favourites screen in the launched layout: the stored ids resolved on the fixed
// instance whatever the catalogue settings say, several at a time off the main thread, rows
// in stored order and aligned with ids when a lookup fails, deletions that rewrite exactly
// one id of what is stored now, Edit, refresh, and stored values of the wrong shape.
#include "screens/StoredListFixture.h"

#include "app/AppDelegate.h"
#include "catalogue/VideoRecord.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "screens/FavoritesViewController.h"
#include "screens/rows/FeaturedTableViewCell.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace quill::test {
namespace {

// A test first serves the records it needs, then calls open(), which fills the store before launch
// so that the screen finds the ids on its first load. The helpers then read three things
// separately: the rows shown, the stored value and the requests the server saw.
class FavoritesScreenTest : public StoredListFixture {
protected:
    // Without a value the key is removed, which differs from storing an empty list. Failures are
    // thrown because GoogleTest's ASSERT macros need a function returning void, and this one
    // returns a reference.
    FavoritesViewController& open(std::optional<JsonValue> favorites, Backend backend = Backend::Invidious)
    {
        server.respond("/configured/trending", FakeResponse::ok("[]"));
        ScreenRecords_routeNothing();
        useCatalogue(backend, 1);
        auto& store = UserDefaults::standardUserDefaults();
        // The endpoint setting points away from /api/v1/videos/, where the records are served. A
        // favourites lookup that followed the setting would show up as a request under
        // /configured.
        store.setString(AppDelegate::kApiEndpointKey, server.url("/configured"));
        if (favorites)
            store.setObject("favorites", *favorites);
        else
            store.removeObjectForKey("favorites");
        launch(Idiom::Phone);
        if (!pressTab(MainLayout::kFavoritesTab))
            throw std::logic_error("the favourites tab could not be selected");
        auto* s = rootScreen<FavoritesViewController>(MainLayout::kFavoritesTab);
        if (!s)
            throw std::logic_error("the favourites tab holds no favourites screen");
        settle();
        return *s;
    }
    void ScreenRecords_routeNothing() { server.respond("/api", FakeResponse::ok("{\"videos\":[]}")); }
    // Also waits for the favourites screen's resolving pass to list its rows.
    void settle()
    {
        // The first wait lets a pass that was just asked for get going, and the last one lets the
        // screen finish what the end of the pass set off. In between, the pass gets up to 60 s. If
        // that runs out, the assertion returns from here and the calling test goes on, marked as
        // failed.
        ScreenFixture::settle();
        auto* s = rootScreen<FavoritesViewController>(MainLayout::kFavoritesTab);
        ASSERT_TRUE(!s || RunLoop::runUntil([s] { return !s->isResolving(); }, std::chrono::seconds(60)));
        ScreenFixture::settle();
    }

    static std::vector<std::string> titles(FavoritesViewController& s)
    {
        std::vector<std::string> out;
        for (int row = 0; row < s.tableView().numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<FeaturedTableViewCell>(
                s.tableView().cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0)));
            // A row without a usable cell still takes its place in the list, so a failed
            // comparison points at the right row.
            out.push_back(cell ? cell->titleLabel().text() : "<no cell>");
        }
        return out;
    }
    // A missing key reads as null here. A test that must tell a removed key from a stored null
    // asks the defaults directly.
    static JsonValue stored() { return UserDefaults::standardUserDefaults().objectForKey("favorites").value_or(nullptr); }
    static JsonValue ids(std::initializer_list<const char*> list)
    {
        JsonArray a;
        for (const char* id : list)
            a.emplace_back(id);
        return a;
    }
    // The ids whose records were asked for, sorted: the requests of a pass overlap, so
    // they arrive in no set order.
    std::vector<std::string> recordRequests(std::size_t from = 0) const
    {
        // The prefix "/api/v1/videos/" is 15 characters long, so "/api/v1/videos/a" yields "a".
        std::vector<std::string> out;
        for (const auto& t : targets())
            if (t.rfind("/api/v1/videos/", 0) == 0)
                out.push_back(t.substr(15));
        // Drops the first from requests, so a count taken earlier leaves just those made since:
        // with from = 3 and five requests, the last two remain. This has to come before the sort,
        // while the list is still in order of arrival. The min keeps the range valid when from
        // exceeds the size.
        out.erase(out.begin(), out.begin() + std::ptrdiff_t(std::min(from, out.size())));
        std::sort(out.begin(), out.end());
        return out;
    }
    bool deleteRow(FavoritesViewController& s, int row)
    {
        const auto path = IndexPath::indexPathForRow(row, 0);
        // Editing is switched on only if it is off, and it stays on afterwards. A test that wants
        // to play a row next has to press Done first.
        if (!s.tableView().isEditing())
            s.Edit();
        // A deletion takes two presses, the row's control and then its confirmation. The second is
        // skipped when the first fails.
        bool ok = s.tableView().pressDeleteControl(path) && s.tableView().pressDeleteConfirmation(path);
        settle();
        return ok;
    }
};

TEST_F(FavoritesScreenTest, NoFavouritesListsNothingAndRefreshFindingIdsEnablesEditAgain)
{
    FavoritesViewController& s = open(std::nullopt);
    EXPECT_EQ(s.tableView().numberOfRowsInSection(0), 0);
    EXPECT_TRUE(log.contains("We are returning 0"));
    EXPECT_TRUE(log.contains("favoritesEmpty = 1"));
    ASSERT_NE(s.navigationItem().rightBarButtonItem(), nullptr);
    EXPECT_FALSE(s.navigationItem().rightBarButtonItem()->isEnabled());
    EXPECT_TRUE(recordRequests().empty());

    serveRecord("a");
    // A second UserDefaults object on the same path writes the file without going through the
    // shared one. Refresh therefore has to pick up the ids from the file, not from values already
    // held in memory.
    UserDefaults(UserDefaults::standardUserDefaults().path()).setObject("favorites", ids({"a"})); // another process
    ASSERT_TRUE(s.refreshButton()->press());
    settle();
    EXPECT_TRUE(s.navigationItem().rightBarButtonItem()->isEnabled());
    EXPECT_EQ(titles(s), std::vector<std::string>{"Title a"});
}

TEST_F(FavoritesScreenTest, ResolvesIdsInOrderOnTheFixedInstanceAndPlaysTheTappedOne)
{
    for (const char* id : {"c", "a", "b"})
        serveRecord(id);
    // The stored order is neither alphabetical nor its reverse, so rows listed in a sorted order
    // would be noticed. The Wevidi backend is chosen to show that the lookups do not follow that
    // setting.
    FavoritesViewController& s = open(ids({"c", "a", "b"}), Backend::Wevidi);
    EXPECT_EQ(recordRequests(), (std::vector<std::string>{"a", "b", "c"})) << "one request per id";
    EXPECT_EQ(titles(s), (std::vector<std::string>{"Title c", "Title a", "Title b"}));
    EXPECT_EQ(s.tableView().rectForRowAtIndexPath(IndexPath::indexPathForRow(2, 0))->height(), 90.0);
    EXPECT_EQ(s.editButton()->title(), "Edit");
    EXPECT_EQ(s.refreshButton()->title(), "Refresh");

    // The launch itself may have asked the catalogue, so the test compares with this count instead
    // of with zero.
    const std::size_t catalogueAsked = countTargets("/api?");
    ASSERT_TRUE(tapRow(s.tableView(), 2));
    ASSERT_TRUE(isPresented(s.playback(), 0));
    EXPECT_EQ(s.playback().mp()->moviePlayer().contentURL(), server.url("/stream/b/3"));
    EXPECT_EQ(countTargets("/api?"), catalogueAsked) << "the catalogue backend is never asked";
    EXPECT_EQ(countTargets("/configured"), 0u);
    finish(s.playback(), 2);
    EXPECT_TRUE(barsShown(MainLayout::kFavoritesTab));
}

TEST_F(FavoritesScreenTest, DeletingRowsRewritesTheStoreAndRefreshResolvesWhatRemains)
{
    for (const char* id : {"a", "b", "c"})
        serveRecord(id);
    FavoritesViewController& s = open(ids({"a", "b", "c"}));
    ASSERT_TRUE(s.editButton()->press());
    EXPECT_TRUE(s.tableView().isEditing());
    EXPECT_EQ(s.editButton()->title(), "Done");
    // The result of the tap is left unchecked. What matters is that no player comes of it.
    tapRow(s.tableView(), 0);
    EXPECT_EQ(s.playback().mp(), nullptr) << "an editing table only edits";

    // Row 1 holds "b", so ["a","b","c"] becomes ["a","c"].
    ASSERT_TRUE(deleteRow(s, 1));
    EXPECT_TRUE(log.contains("indexPath.row = 1"));
    EXPECT_EQ(stored(), ids({"a", "c"}));
    EXPECT_EQ(titles(s), (std::vector<std::string>{"Title a", "Title c"}));
    // Done ends editing: the button reads "Edit" again and rows play.
    ASSERT_TRUE(s.editButton()->press());
    EXPECT_FALSE(s.tableView().isEditing());
    EXPECT_EQ(s.editButton()->title(), "Edit");
    // Row 1 is "c" since the deletion. A screen that still used the old positions would play "b".
    ASSERT_TRUE(tapRow(s.tableView(), 1));
    EXPECT_EQ(s.playback().mp()->moviePlayer().contentURL(), server.url("/stream/c/3"));
    finish(s.playback(), 2);

    const std::size_t before = recordRequests().size();
    ASSERT_TRUE(s.refreshButton()->press());
    settle();
    EXPECT_EQ(recordRequests(before), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(titles(s), (std::vector<std::string>{"Title a", "Title c"}));

    // The last rows: the key goes, the table empties.
    ASSERT_TRUE(deleteRow(s, 1) && deleteRow(s, 0));
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey("favorites").has_value());
    EXPECT_EQ(s.tableView().numberOfRowsInSection(0), 0);
}

TEST_F(FavoritesScreenTest, ADeletionKeepsAnIdWrittenMeanwhileByAnotherProcess)
{
    serveRecord("a");
    serveRecord("b");
    FavoritesViewController& s = open(ids({"a", "b"}));
    // The screen still lists "a" and "b" while the file already holds "x" as well. Writing back
    // the screen's own list after the deletion would store ["b"] and lose "x".
    UserDefaults(UserDefaults::standardUserDefaults().path()).setObject("favorites", ids({"a", "b", "x"}));
    ASSERT_TRUE(deleteRow(s, 0));
    EXPECT_EQ(stored(), ids({"b", "x"}));
    EXPECT_EQ(titles(s), std::vector<std::string>{"Title b"});
}

TEST_F(FavoritesScreenTest, ThePassRunsOffTheMainThreadWithRequestsOverlappingAndListsItsRowsOnlyWhenAllEnded)
{
    serveRecord("old");
    // One listed row gives the test something to watch: it has to stay in place while the new pass
    // runs.
    FavoritesViewController& s = open(ids({"old"}));
    ASSERT_EQ(titles(s), std::vector<std::string>{"Title old"});

    // Twenty ids whose records wait until the test lets them go (or 20 s passed). The
    // server's threads share the state, which outlives the test body if they must.
    struct Held {
        // Guards the three values below, which the server's threads and the test's thread both
        // use.
        std::mutex mutex;
        std::condition_variable released;
        bool go = false;
        int inFlight = 0, mostInFlight = 0;
    };
    auto held = std::make_shared<Held>();
    JsonArray twenty;
    for (int i = 0; i < 20; ++i) {
        const std::string id = "v" + std::to_string(i);
        // The handler holds its own copies of the shared state and of the finished body, so the
        // server's threads use nothing that belongs to the test object.
        server.respondWith("/api/v1/videos/" + id, [held, body = record(id)](const RecordedRequest&) {
            std::unique_lock lock(held->mutex);
            // The count is raised before the comparison: with three requests waiting, a fourth
            // makes both numbers 4.
            held->mostInFlight = std::max(held->mostInFlight, ++held->inFlight);
            // Waiting gives up the mutex, so further requests can come in and be counted. The
            // condition is checked before the wait too, so a request that arrives after the
            // release is answered at once.
            held->released.wait_for(lock, std::chrono::seconds(20), [&] { return held->go; });
            --held->inFlight;
            return FakeResponse::ok(body);
        });
        twenty.emplace_back(id);
    }
    auto release = [held] {
        std::lock_guard lock(held->mutex);
        // The flag stays set. Of the twenty requests, the twelve beyond the first eight may arrive
        // after the notification and still pass.
        held->go = true;
        held->released.notify_all();
    };
    UserDefaults(UserDefaults::standardUserDefaults().path()).setObject("favorites", twenty);
    const std::size_t before = recordRequests().size();
    ASSERT_TRUE(s.refreshButton()->press());
    // The main thread runs meanwhile: the server sees the requests while this loop turns.
    // (It serves 8 at a time itself, so 8 is what overlapping requests can show here.)
    const bool overlapped = RunLoop::runUntil([&] {
        // Held only for the one read, so that the handlers can go on counting between two turns of
        // the loop.
        std::lock_guard lock(held->mutex);
        return held->mostInFlight >= 8;
    });
    EXPECT_TRUE(overlapped);
    // No held request has been answered yet, so the pass cannot have ended.
    EXPECT_TRUE(s.isResolving());
    EXPECT_EQ(titles(s), std::vector<std::string>{"Title old"}) << "the rows change only when the pass ended";
    ASSERT_TRUE(tapRow(s.tableView(), 0));
    EXPECT_EQ(s.playback().mp(), nullptr) << "a row about to be replaced does not play";
    ASSERT_TRUE(pressTab(MainLayout::kTrendingTab)) << "the other tabs answer";
    ASSERT_TRUE(pressTab(MainLayout::kFavoritesTab));

    // This has to come before settle(). Otherwise each request would sit out its 20 s, and twenty
    // requests at eight a time take three rounds, which is the whole 60 s that settle() allows.
    release();
    settle();
    ASSERT_EQ(s.tableView().numberOfRowsInSection(0), 20);
    std::vector<std::string> expected, listed, requested;
    for (int i = 0; i < 20; ++i) {
        expected.push_back("Title v" + std::to_string(i));
        // The titles are read from the records behind the rows, not from the cells. Backend is
        // written with its namespace because the plain name would mean the fixture's own type in
        // here.
        listed.push_back(VideoRecord((*s.favoritesJSON())[std::size_t(i)], quill::Backend::Invidious).title().value_or(""));
    }
    EXPECT_EQ(listed, expected) << "rows in stored order";
    for (const std::string& id : recordRequests(before))
        requested.push_back("Title " + id);
    // Requests come back sorted as text, with "v10" before "v2", so the expected titles have to be
    // sorted the same way. This may only happen after the check of the stored order above, which
    // needs them unsorted.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(requested, expected) << "one request per id";
}

// In a case without a deletion, after repeats the original value, so the same comparison shows
// that opening the screen did not rewrite the store.
struct BadCase {
    const char* name;
    const char* favorites;                 // the stored value, as JSON
    std::vector<std::string> titles;        // the rows shown
    int deleteRow;                          // -1: none
    const char* after;                      // the stored value after that deletion
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class FavoritesBadInputTest : public FavoritesScreenTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(FavoritesBadInputTest, ShowsWhatCanBeShownAndLosesNothingFromTheStore)
{
    const BadCase& c = GetParam();
    serveRecord("a");
    serveRecord("b");
    // A failed lookup must not drop the row: the id itself is shown as the title, which keeps the
    // rows below it aligned with their ids.
    server.respond("/api/v1/videos/gone", FakeResponse::withStatus(404));
    FavoritesViewController& s = open(Json::parseValue(c.favorites));
    EXPECT_EQ(titles(s), c.titles);
    if (c.deleteRow >= 0) {
        ASSERT_TRUE(deleteRow(s, c.deleteRow));
    }
    EXPECT_EQ(stored(), *Json::parseValue(c.after));
    EXPECT_TRUE(visibleAlerts().empty());
}

// In MixedList the rows skip 5 and null, and deleting row 0 has to leave both in the store. In
// Duplicates, row 2 is the second "a": removing it gives ["a","b"], while removing the first match
// would give ["b","a"]. In FailedLookupInTheMiddle, row 1 is the unresolved "gone", which can be
// deleted like any other row.
INSTANTIATE_TEST_SUITE_P(
    Stored, FavoritesBadInputTest,
    ::testing::Values(
        BadCase{"AString", R"("a")", {}, -1, R"("a")"},
        BadCase{"NumbersAndNullsOnly", "[1,null]", {}, -1, "[1,null]"},
        BadCase{"MixedList", R"(["a",5,null,"b"])", {"Title a", "Title b"}, 0, R"([5,null,"b"])"},
        BadCase{"Duplicates", R"(["a","b","a"])", {"Title a", "Title b", "Title a"}, 2, R"(["a","b"])"},
        BadCase{"FailedLookupInTheMiddle", R"(["a","gone","b"])", {"Title a", "gone", "Title b"}, 1, R"(["a","b"])"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FavoritesScreenTest, AThousandIdsGiveAThousandRowsInOrder)
{
    JsonArray list;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = "id" + std::to_string(i);
        server.respond("/api/v1/videos/" + id, FakeResponse::ok(R"({"videoId":")" + id + R"(","title":"T)" + id + "\"}"));
        list.emplace_back(id);
    }
    // The whole pass over the thousand ids has to end within the wait in settle(), which open()
    // calls before it returns.
    FavoritesViewController& s = open(JsonValue(list));
    ASSERT_EQ(s.tableView().numberOfRowsInSection(0), 1000);
    // The records are counted as well as the rows, because the last line reads a record by its
    // position in the stored list.
    ASSERT_EQ(s.favoritesJSON()->size(), 1000u);
    // Serializing keeps the JSON quotes, so the expected text includes them. Position 999 is the
    // last id, "id999", whose title is "T" followed by the id.
    EXPECT_EQ(Json::serialize((*s.favoritesJSON())[999].as_object().at("title")), "\"Tid999\"");
}

} // namespace
} // namespace quill::test
