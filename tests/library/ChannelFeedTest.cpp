/*
 * Runs feeds against a local fake server and checks what they hold as answers come in. A test
 * registers its answers, creates a feed from a channel list, calls start() and then drives the run
 * loop until the feed is finished or the background work has drained. Observers and server paths
 * have to be in place before start(). Results are reduced to lists of ids, so that order is
 * compared along with content.
 */
#include "library/ChannelFeed.h"
#include "platform/foundation/threads/BackgroundWork.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "support/FakeServer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace quill {
namespace {

using namespace std::chrono_literals;

// The id goes in unescaped and doubles as the title, so it must hold no quote or backslash:
// ("f300", 300) gives {"videoId":"f300","title":"f300","published":300}.
std::string video(const std::string& id, std::int64_t published)
{
    return R"({"videoId":")" + id + R"(","title":")" + id + R"(","published":)" + std::to_string(published) + "}";
}

std::vector<std::string> idsOf(const std::vector<JsonValue>& videos)
{
    std::vector<std::string> ids;
    for (const auto& v : videos)
        ids.push_back(std::string(Json::findString(v, "videoId") ? *Json::findString(v, "videoId") : ""));
    return ids;
}

FollowedChannel channel(const std::string& id)
{
    return FollowedChannel{id, "Name of " + id, "", 0};
}

TEST(ChannelFeed, MergesBothAnswerShapesNewestFirstAsTheyComeAndSkipsAFailingChannel)
{
    FakeServer server;
    server.respond("/api/v1/channels/UCfast/videos", FakeResponse::ok("[" + video("f300", 300) + "," + video("f100", 100) + "]"));
    FakeResponse slow = FakeResponse::ok(R"({"videos":[)" + video("s200", 200) + "," + video("s100", 100)
                                         + R"(],"continuation":"4qmFsgKrCBIYVUNj"})");
    slow.delay = 1500ms;
    server.respond("/api/v1/channels/UCslow/videos", slow);
    server.respond("/api/v1/channels/UCbroken/videos", FakeResponse::withStatus(500));
    test::LogCapture log;

    auto feed = ChannelFeed::create({channel("UCslow"), channel("UCbroken"), channel("UCfast")}, server.url("/api/v1"));
    std::vector<std::vector<std::string>> seen; // the feed after each change
    // seen has no lock, so the test relies on the callback running on this thread while runUntil
    // is working.
    auto observation = NotificationCenter::defaultCenter().addObserver(ChannelFeed::kDidChangeNotification, feed.get(),
                                                                       [&](const Notification&) { seen.push_back(idsOf(feed->videos())); });
    feed->start();
    EXPECT_EQ(feed->statusOf("UCslow"), ChannelFeed::Status::Loading); // all three asked at once
    EXPECT_EQ(feed->statusOf("UCfast"), ChannelFeed::Status::Loading);
    ASSERT_TRUE(RunLoop::runUntil([&] { return feed->isFinished(); }, 10s));

    // The fast channel's rows were there before the slow one answered.
    ASSERT_EQ(seen.size(), 3u);
    // Index 1, because UCbroken and UCfast may finish in either order; after two changes both are
    // done, while UCslow still has most of its 1.5 s to go.
    EXPECT_EQ(seen[1], (std::vector<std::string>{"f300", "f100"}));
    // f100 and s100 share the time 100. The one that arrived first is expected ahead, although
    // UCslow comes first in the channel list.
    EXPECT_EQ(idsOf(feed->videos()), (std::vector<std::string>{"f300", "s200", "f100", "s100"}));
    EXPECT_EQ(feed->statusOf("UCfast"), ChannelFeed::Status::Loaded);
    EXPECT_EQ(feed->statusOf("UCslow"), ChannelFeed::Status::Loaded);
    EXPECT_EQ(feed->statusOf("UCbroken"), ChannelFeed::Status::Failed);
    EXPECT_TRUE(log.contains("Latest: channel Name of UCbroken (UCbroken) skipped: "));
}

TEST(ChannelFeed, NoMoreThanFourRequestsAtATime)
{
    FakeServer server;
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    int active = 0;
    int most = 0;
    auto responder = [&](const RecordedRequest& request) {
        std::unique_lock lock(mutex);
        most = std::max(most, ++active);
        // Waiting gives up the mutex, so further calls can enter and raise active; holding it
        // would keep the count at 1. The timeout ends the wait even if the test stops early and
        // never opens the gate.
        released.wait_for(lock, 20s, [&] { return open; });
        --active;
        // "/api/v1/channels/" is 17 characters long, so this cuts out "UC0" to "UC6". An index of
        // two digits would be cut short.
        return FakeResponse::ok("[" + video(request.path().substr(17, 3), 1) + "]");
    };
    std::vector<FollowedChannel> channels;
    for (int i = 0; i < 7; ++i) {
        channels.push_back(channel("UC" + std::to_string(i)));
        server.respondWith("/api/v1/channels/UC" + std::to_string(i) + "/videos", responder);
    }
    auto feed = ChannelFeed::create(channels, server.url("/api/v1"));
    feed->start();
    ASSERT_TRUE(server.waitForRequests(4));
    // All answers are still held back here, so four channels are loading and three have yet to be
    // asked. begin() and end() come from separate calls, which needs channels() to return a
    // reference to one list.
    const auto loading = std::count_if(feed->channels().begin(), feed->channels().end(),
                                       [](const auto& c) { return c.status == ChannelFeed::Status::Loading; });
    EXPECT_EQ(loading, 4);
    {
        // Set under the mutex, so that a responder between testing open and going to sleep can't
        // miss the wake-up.
        std::lock_guard lock(mutex);
        open = true;
    }
    released.notify_all();
    ASSERT_TRUE(RunLoop::runUntil([&] { return feed->isFinished(); }, 10s));
    EXPECT_EQ(feed->videos().size(), 7u);
    EXPECT_LE(most, 4);
    EXPECT_EQ(server.requestCount(), 7u);
}

TEST(ChannelFeed, ChannelIdsArePathSegmentsAndAFeedGoneEarlyDropsItsAnswers)
{
    EXPECT_EQ(ChannelFeed::videosURL("https://i.example/api/v1", "UCabc-_1"), "https://i.example/api/v1/channels/UCabc-_1/videos");

    FakeServer server;
    FakeResponse slow = FakeResponse::ok("[]");
    slow.delay = 300ms;
    server.respond("/api/v1/channels/UCa/videos", slow);
    bool changed = false;
    auto observation = NotificationCenter::defaultCenter().addObserver(ChannelFeed::kDidChangeNotification, nullptr,
                                                                       [&](const Notification&) { changed = true; });
    {
        auto feed = ChannelFeed::create({channel("UCa")}, server.url("/api/v1"));
        feed->start();
        ASSERT_TRUE(server.waitForRequests(1));
    }
    // The answer arrives for a feed that is gone: nothing runs for it.
    ASSERT_TRUE(RunLoop::runUntil([] { return BackgroundWork::pendingCount() == 0; }, 10s));
    // Means something only after the background work has drained: during the 300 ms delay it would
    // hold in any case.
    EXPECT_FALSE(changed);
}

} // namespace
} // namespace quill
