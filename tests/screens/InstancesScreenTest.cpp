// The launched application with several Invidious instances, two of them down: every screen
// works without an alert, path-only thumbnails come from the instance that answered, and
// the screens that loaded from an instance reload when shown after the list changed.
#include "screens/ScreenRecords.h"
#include "screens/StoredListFixture.h"

#include "app/AppDelegate.h"
#include "catalogue/InstanceFailover.h"
#include "platform/ui/table/TableView.h"
#include "screens/FavoritesViewController.h"
#include "screens/FeaturedViewController.h"
#include "screens/MostViewedViewController.h"
#include "settings/AppConfig.h"
#include "settings/InstanceSettings.h"
#include "support/RefusingPort.h"

#include <algorithm>

namespace quill::test {
namespace {

class InstancesScreenTest : public StoredListFixture {
protected:
    void SetUp() override
    {
        StoredListFixture::SetUp();
        InstanceFailover::setAttemptTimeout(std::chrono::milliseconds(2000)); // ample for a loaded machine or a sanitizer build
    }
    void TearDown() override
    {
        InstanceFailover::setAttemptTimeout(std::chrono::milliseconds(0));
        StoredListFixture::TearDown();
    }

    // Before launch: the catalogue's instances are one refusing connections, one that never
    // answers and the fixture's server; the stored lists' are the refusing one and the server.
    void useInstancesMostlyDown()
    {
        for (const char* path : {"/api/v1/trending", "/api/v1/videos/inv-1"}) {
            FakeResponse never = FakeResponse::ok("[]");
            never.delay = std::chrono::minutes(10); // cut short when the server stops
            hanging.respond(path, never);
        }
        useCatalogue(Backend::Invidious, 1);
        auto& defaults = UserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(AppDelegate::kApiEndpointKey);
        defaults.setObject(InstanceSettings::kApiEndpointsKey,
                           JsonArray{refused.url("/api/v1"), hanging.url("/api/v1"), server.url("/api/v1")});
        Config config = AppConfig::shared();
        config.setValue(AppConfig::kFixedInvidiousBase, refused.url());
        config.setList(InstanceSettings::kFixedInvidiousBasesKey, {refused.url(), server.baseUrl()});
        AppConfig::setShared(std::move(config));
    }
    // An answer with the server's addresses made paths, as an instance without a configured
    // domain sends them.
    std::string pathOnly(std::string answer) const
    {
        const std::string origin = server.baseUrl();
        for (auto at = answer.find(origin); at != std::string::npos; at = answer.find(origin, at))
            answer.erase(at, origin.size());
        return answer;
    }

    RefusingPort refused;
    FakeServer hanging;
};

TEST_F(InstancesScreenTest, EveryScreenWorksWithTwoOfThreeInstancesDown)
{
    server.respond("/api/v1/trending", FakeResponse::ok(pathOnly(ScreenRecords::invidiousList(server, 3))));
    server.respond("/api/v1/videos/inv-1", FakeResponse::ok("{}"));
    server.respond("/api/v1/top", FakeResponse::ok("[" + record("a") + "]"));
    serveRecord("a");
    useInstancesMostlyDown();
    launch(Idiom::Phone);
    ASSERT_FALSE(HasFatalFailure());

    // Trending: listed from the third instance, thumbnails asked of it too.
    auto* trending = rootScreen<FeaturedViewController>(MainLayout::kTrendingTab);
    ASSERT_NE(trending, nullptr);
    EXPECT_FALSE(trending->tableView().isHidden());
    EXPECT_EQ(trending->tableView().numberOfRowsInSection(0), 3);
    ASSERT_TRUE(runUntil([&] { return server.requestCount("/vi/inv-0/3.jpg") == 1; }));
    EXPECT_TRUE(log.contains("instance " + InstanceFailover::hostOf(hanging.baseUrl()) + " failed (time-out); trying "
                             + InstanceFailover::hostOf(server.baseUrl())));
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(InstanceSettings::kPreferredApiEndpointKey),
              server.url("/api/v1"));

    // A row's lookup goes straight to the instance that answered.
    ASSERT_TRUE(tapRow(trending->tableView(), 1));
    ASSERT_TRUE(runUntil([&] { return server.requestCount("/api/v1/videos/inv-1") == 1; }));
    EXPECT_EQ(hanging.requestCount(), 1u);

    // Most viewed and its playback: the stored lists' instances fail over the same way.
    ASSERT_TRUE(pressTab(MainLayout::kMostViewedTab));
    auto* mostViewed = rootScreen<MostViewedViewController>(MainLayout::kMostViewedTab);
    ASSERT_NE(mostViewed, nullptr);
    ASSERT_TRUE(runUntil([&] { return !mostViewed->tableView().isHidden(); }));
    EXPECT_EQ(mostViewed->tableView().numberOfRowsInSection(0), 1);
    EXPECT_TRUE(log.contains("instance " + InstanceFailover::hostOf(refused.url()) + " failed (no connection); trying "
                             + InstanceFailover::hostOf(server.baseUrl())));
    ASSERT_TRUE(tapRow(mostViewed->tableView(), 0));
    EXPECT_TRUE(isPresented(mostViewed->playback(), MainLayout::kMostViewedTab));
    EXPECT_FALSE(log.contains("videoAPIURL = " + refused.url()));
    finish(mostViewed->playback(), 2);

    EXPECT_TRUE(visibleAlerts().empty()) << alertTexts().front();
}

TEST_F(InstancesScreenTest, FavouritesResolveOnTheFixedInstanceThatAnswersAndPlayItsPathOnlyStream)
{
    for (const char* id : {"a", "b"})
        server.respond(std::string("/api/v1/videos/") + id, FakeResponse::ok(pathOnly(record(id))));
    server.respond("/api/v1/trending", FakeResponse::ok("[]"));
    useInstancesMostlyDown();
    UserDefaults::standardUserDefaults().setObject("favorites", JsonArray{"a", "b"});
    launch(Idiom::Phone);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(pressTab(MainLayout::kFavoritesTab));
    auto* favourites = rootScreen<FavoritesViewController>(MainLayout::kFavoritesTab);
    ASSERT_NE(favourites, nullptr);
    ASSERT_TRUE(runUntil([&] { return favourites->tableView().numberOfRowsInSection(0) == 2; }));

    // The records are asked for at the same time: each moved on from the refusing instance
    // at most once, and the one that answered is remembered.
    const std::string move = "instance " + InstanceFailover::hostOf(refused.url()) + " failed (no connection); trying "
        + InstanceFailover::hostOf(server.baseUrl());
    const auto lines = log.lines();
    const auto moves = std::count(lines.begin(), lines.end(), move);
    EXPECT_GE(moves, 1);
    EXPECT_LE(moves, 2);
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(InstanceSettings::kPreferredFixedInvidiousBaseKey),
              server.baseUrl());
    // Thumbnails (path-only) and the played stream (path-only) come from that instance.
    ASSERT_TRUE(runUntil([&] { return server.requestCount("/vi/b/2.jpg") >= 1; }));
    ASSERT_TRUE(tapRow(favourites->tableView(), 1));
    EXPECT_TRUE(isPresented(favourites->playback(), MainLayout::kFavoritesTab));
    EXPECT_TRUE(log.contains("We are playing: " + server.url("/stream/b/3")));
    finish(favourites->playback(), 2);
    EXPECT_TRUE(visibleAlerts().empty());
}

// Counts the reloads a screen is asked for instead of reloading.
template <class Screen>
class Counting : public Screen {
public:
    int reloads = 0;
    void reloadContent() override { ++reloads; }
};

TEST_F(InstancesScreenTest, TrendingAndMostViewedReloadWhenShownAfterTheListChanged)
{
    server.respond("/api/v1/trending", FakeResponse::ok(ScreenRecords::invidiousList(server, 2)));
    server.respond("/api/v1/top", FakeResponse::ok("[]"));
    launch(Idiom::Phone);
    ASSERT_FALSE(HasFatalFailure());
    auto trending = make<Counting<FeaturedViewController>>();
    push(trending);
    ASSERT_TRUE(pressTab(MainLayout::kMostViewedTab));
    auto mostViewed = make<Counting<MostViewedViewController>>();
    push(mostViewed);
    ASSERT_TRUE(pressTab(MainLayout::kMoreTab));

    ASSERT_TRUE(InstanceSettings::apply(UserDefaults::standardUserDefaults(),
                                        {server.url("/api/v1"), server.url("/other/api/v1")}));
    EXPECT_EQ(trending->reloads, 0); // not shown: nothing yet

    for (int shown = 0; shown < 2; ++shown) { // once per change, however often shown
        ASSERT_TRUE(pressTab(MainLayout::kTrendingTab));
        ASSERT_TRUE(pressTab(MainLayout::kMostViewedTab));
        ASSERT_TRUE(pressTab(MainLayout::kMoreTab));
    }
    EXPECT_EQ(trending->reloads, 1);
    EXPECT_EQ(mostViewed->reloads, 1);
}

} // namespace
} // namespace quill::test
