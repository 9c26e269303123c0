/*
 * Checks a file-backed list of followed channels, through single follows, bulk merges and two
 * stores sharing one path. An id has one entry, in the order first added, and later data for a
 * known id never replaces a name that is already there. Several of the checks compare ids in
 * order, so a reordering fails as well as a loss.
 */
#include "platform/foundation/FoundationTestSupport.h"

#include "library/FollowedChannels.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace quill {
namespace {

using test::TempDir;

// The time is fixed, so results don't depend on the clock. An empty name or avatar stands for one
// that isn't known.
FollowedChannel channel(const std::string& id, const std::string& name = "", const std::string& avatar = "")
{
    return FollowedChannel{id, name, avatar, 1700000000};
}

std::vector<std::string> idsOf(const std::vector<FollowedChannel>& channels)
{
    std::vector<std::string> ids;
    for (const auto& c : channels)
        ids.push_back(c.channelId);
    return ids;
}

TEST(FollowedChannels, FollowAppendsOnceAndUnfollowRemoves)
{
    TempDir dir;
    FollowedChannels store(dir / "channels.json");
    ASSERT_TRUE(store.follow(channel("UCaaaaaaaaaaaaaaaaaaaaaa", "Alpha", "https://a.example/a.png")));
    ASSERT_TRUE(store.follow(channel("UCbbbbbbbbbbbbbbbbbbbbbb")));
    // Followed again with a name: one entry, the missing name filled in, the rest kept.
    ASSERT_TRUE(store.follow(channel("UCbbbbbbbbbbbbbbbbbbbbbb", "Beta")));
    // Alpha already has a name, so this call succeeds without changing it, whereas Beta's empty
    // name was filled in above.
    ASSERT_TRUE(store.follow(channel("UCaaaaaaaaaaaaaaaaaaaaaa", "Renamed")));
    const auto all = store.channels();
    ASSERT_EQ(idsOf(all), (std::vector<std::string>{"UCaaaaaaaaaaaaaaaaaaaaaa", "UCbbbbbbbbbbbbbbbbbbbbbb"}));
    EXPECT_EQ(all[0].name, "Alpha");
    EXPECT_EQ(all[0].avatar, "https://a.example/a.png");
    EXPECT_EQ(all[1].name, "Beta");
    EXPECT_TRUE(store.isFollowed("UCbbbbbbbbbbbbbbbbbbbbbb"));
    EXPECT_EQ(test::permissionsOf(store.path()), 0600u);

    ASSERT_TRUE(store.unfollow("UCaaaaaaaaaaaaaaaaaaaaaa"));
    EXPECT_EQ(idsOf(store.channels()), (std::vector<std::string>{"UCbbbbbbbbbbbbbbbbbbbbbb"}));
    EXPECT_FALSE(store.isFollowed("UCaaaaaaaaaaaaaaaaaaaaaa"));

    // Only channel ids are followed: nothing that could change a request path.
    EXPECT_FALSE(store.follow(channel("../videos")));
    EXPECT_FALSE(store.follow(channel("")));
    EXPECT_EQ(store.channels().size(), 1u);
}

TEST(FollowedChannels, WritersInTwoStoresLoseNothing)
{
    TempDir dir;
    FollowedChannels first(dir / "channels.json");
    FollowedChannels second(dir / "channels.json"); // another process, as far as the file goes
    constexpr int kEach = 20;
    // The ids run from UCa0 to UCa19 and from UCb0 to UCb19 with no overlap, so a total below 40
    // means that one store wrote over the other's addition.
    auto follow = [](FollowedChannels& store, char letter) {
        for (int i = 0; i < kEach; ++i)
            store.follow(channel(std::string("UC") + letter + std::to_string(i)));
    };
    // std::thread copies its arguments, so std::ref is needed for the lambda to get the store
    // itself.
    std::thread a(follow, std::ref(first), 'a');
    std::thread b(follow, std::ref(second), 'b');
    a.join();
    b.join();
    // Read through the first store, so it also has to see what the second one wrote.
    EXPECT_EQ(first.channels().size(), std::size_t(2 * kEach));
}

TEST(FollowedChannels, MergeCountsNewAndKnownChannelsOnce)
{
    TempDir dir;
    FollowedChannels store(dir / "channels.json");
    ASSERT_TRUE(store.follow(channel("UCknown", "Known")));
    // UCnew1 and UCnew2 are added and UCknown is already followed. The second UCnew1 counts as
    // neither, so four inputs give 2 + 1, and its first name, "One", is the one kept.
    const auto result = store.merge({channel("UCnew1", "One"), channel("UCknown", "Other name"), channel("UCnew1", "Twice"),
                                     channel("UCnew2", "Two")});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->added, 2u);
    EXPECT_EQ(result->alreadyFollowed, 1u);
    const auto all = store.channels();
    EXPECT_EQ(idsOf(all), (std::vector<std::string>{"UCknown", "UCnew1", "UCnew2"}));
    EXPECT_EQ(all[0].name, "Known");
    EXPECT_EQ(all[1].name, "One");
}

} // namespace
} // namespace quill
