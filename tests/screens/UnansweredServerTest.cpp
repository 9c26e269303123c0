// A catalogue that accepts connections and never answers cannot freeze the window: the
// requests the main thread waits on end at the transfer limits (shortened here), the wait
// (and with it the busy pointer) is over, and the window takes input again afterwards.
#include "screens/StoredListFixture.h"

#include "app/AppDelegate.h"
#include "platform/foundation/threads/MainThreadWait.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/table/TableView.h"
#include "screens/MostViewedViewController.h"
#include "support/ShortTransferLimits.h"
#include "support/SlowServer.h"

#include <chrono>

namespace quill::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kServerAlert = "Oops! | The server could not be contacted! Try again or try another server. | Ok";

class UnansweredServerTest : public StoredListFixture {
protected:
    ShortTransferLimits limits; // 1 s to connect, 2 s without receiving, 4 s in all
};

TEST_F(UnansweredServerTest, TheLaunchsTrendingListEndsWithTheAlertAndTheWindowIsUsable)
{
    SlowServer silent({SlowServer::Mode::Silent});
    useCatalogue(Backend::Invidious, 1);
    UserDefaults::standardUserDefaults().setString(AppDelegate::kApiEndpointKey, silent.url("/api/v1"));
    const auto started = Clock::now();
    launch(Idiom::Phone);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(15)); // two attempts of at most a few seconds
    EXPECT_EQ(silent.connections(), 2u); // the ordinary retry
    EXPECT_TRUE(log.contains("request to " + silent.url("/api/v1/trending") + " stalled"));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{kServerAlert});
    EXPECT_FALSE(MainThreadWait::isWaiting()) << "the busy pointer is gone";

    ASSERT_TRUE(pressAlertButton("Ok"));
    EXPECT_TRUE(pressTab(MainLayout::kSearchTab));
    EXPECT_TRUE(pressTab(MainLayout::kMostViewedTab));
}

TEST_F(UnansweredServerTest, ATappedMostViewedRowWhoseRecordNeverComesGivesTheWindowBack)
{
    server.respond("/api/v1/trending", FakeResponse::ok("[]"));
    server.respond("/api/v1/top", FakeResponse::ok("[" + record("a") + "]"));
    FakeResponse never = FakeResponse::ok("{}");
    never.delay = std::chrono::hours(1);
    server.respond("/api/v1/videos/a", never);
    launch(Idiom::Phone);
    ASSERT_TRUE(pressTab(MainLayout::kMostViewedTab));
    auto* s = rootScreen<MostViewedViewController>(MainLayout::kMostViewedTab);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(runUntil([&] { return !s->tableView().isHidden(); }));

    const auto started = Clock::now();
    ASSERT_TRUE(tapRow(s->tableView(), 0));
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(8));
    EXPECT_EQ(server.requestCount("/api/v1/videos/a"), 1u);
    EXPECT_TRUE(log.contains("request to " + server.url("/api/v1/videos/a") + " stalled"));
    EXPECT_FALSE(isPresented(s->playback(), 0));
    EXPECT_TRUE(barsShown(MainLayout::kMostViewedTab));
    EXPECT_FALSE(MainThreadWait::isWaiting());
    EXPECT_TRUE(pressTab(MainLayout::kFavoritesTab));
    EXPECT_TRUE(pressTab(MainLayout::kTrendingTab));
}

} // namespace
} // namespace quill::test
