// The video-record request of the stored-list screens puts the id into its path as one
// percent-encoded segment, whatever the id holds: an id from the fixed instance's list or
// from the stored favourites can never name another resource, and an empty id asks nothing.
#include "screens/StoredListFixture.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/table/TableView.h"
#include "screens/FavoritesViewController.h"
#include "screens/MostViewedViewController.h"

namespace quill::test {
namespace {

constexpr const char* kHostileId = "../../../evil?x=1";
constexpr const char* kEncodedPath = "/api/v1/videos/%2E%2E%2F%2E%2E%2F%2E%2E%2Fevil%3Fx%3D1";

class StoredListIdTest : public StoredListFixture {
protected:
    void SetUp() override
    {
        StoredListFixture::SetUp();
        server.respond("/api/v1/trending", FakeResponse::ok("[]")); // the launch's list
    }

    // record(base) answering for another id.
    std::string recordWithId(const std::string& base, const std::string& id)
    {
        std::string text = record(base);
        const std::string was = R"("videoId":")" + base + "\"";
        text.replace(text.find(was), was.size(), R"("videoId":")" + id + "\"");
        return text;
    }
    bool askedOutsideTheRecordPath() const
    {
        for (const auto& target : targets())
            if (target.rfind("/evil", 0) == 0 || target == "/api/v1/videos/" || target == "/api/v1/videos")
                return true;
        return false;
    }
};

TEST_F(StoredListIdTest, ATappedMostViewedRowAsksForItsIdAsOnePathSegment)
{
    server.respond("/api/v1/top", FakeResponse::ok("[" + recordWithId("a", kHostileId) + "," + recordWithId("b", "") + "]"));
    server.respond("/evil", FakeResponse::ok(record("evil")));
    server.respond(kEncodedPath, FakeResponse::ok(record("a")));
    launch(Idiom::Phone);
    ASSERT_TRUE(pressTab(MainLayout::kMostViewedTab));
    auto* s = rootScreen<MostViewedViewController>(MainLayout::kMostViewedTab);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(runUntil([&] { return !s->tableView().isHidden(); }));

    ASSERT_TRUE(tapRow(s->tableView(), 0));
    EXPECT_EQ(server.requestCount(kEncodedPath), 1u);
    EXPECT_TRUE(log.contains(std::string("videoAPIURL = ") + server.url(kEncodedPath)));
    ASSERT_TRUE(isPresented(s->playback(), 0));
    EXPECT_EQ(s->playback().mp()->moviePlayer().contentURL(), server.url("/stream/a/3"));
    finish(s->playback(), 2);

    // An empty id: nothing asked, the bars come back.
    ASSERT_TRUE(tapRow(s->tableView(), 1));
    EXPECT_TRUE(barsShown(MainLayout::kMostViewedTab));
    EXPECT_TRUE(log.contains("videoAPIURL not requested: the video id is empty"));
    EXPECT_FALSE(askedOutsideTheRecordPath());
}

TEST_F(StoredListIdTest, AStoredFavouriteIsResolvedAsOnePathSegment)
{
    server.respond("/evil", FakeResponse::ok(record("evil")));
    server.respond(kEncodedPath, FakeResponse::ok(recordWithId("a", kHostileId)));
    serveRecord("b");
    JsonArray favorites;
    for (const char* id : {kHostileId, "", "b"})
        favorites.emplace_back(id);
    UserDefaults::standardUserDefaults().setObject("favorites", favorites);
    launch(Idiom::Phone);
    ASSERT_TRUE(pressTab(MainLayout::kFavoritesTab));
    auto* s = rootScreen<FavoritesViewController>(MainLayout::kFavoritesTab);
    ASSERT_NE(s, nullptr);
    // The records are asked for at the same time: wait for both.
    ASSERT_TRUE(runUntil([&] {
        return server.requestCount("/api/v1/videos/b") == 1 && server.requestCount(kEncodedPath) >= 1;
    }));
    settle();
    EXPECT_EQ(server.requestCount(kEncodedPath), 1u);
    EXPECT_FALSE(askedOutsideTheRecordPath());
}

} // namespace
} // namespace quill::test
