/*
 * Checks a cache that maps string keys to shared objects and keeps a running total of their costs.
 * Once a limit is set, going over it evicts entries, least recently used first, and both storing
 * and looking up an entry make it recent. An entry's cost comes from the caller or else from a
 * cost function. The last test has several threads store, look up and remove under the same keys.
 */
#include "platform/foundation/Cache.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using quill::Cache;

namespace {

std::shared_ptr<std::string> item(const std::string& s)
{
    return std::make_shared<std::string>(s);
}

} // namespace

TEST(Cache, CostLimitEvictsTheLeastRecentlyUsed)
{
    Cache<std::string> cache;
    cache.setTotalCostLimit(10);
    cache.setObject(item("a"), "a", 4);
    cache.setObject(item("b"), "b", 4);
    ASSERT_TRUE(cache.objectForKey("a")); // a is now more recent than b
    cache.setObject(item("c"), "c", 4);   // 12 > 10: b goes

    EXPECT_EQ(cache.objectForKey("b"), nullptr);
    EXPECT_EQ(*cache.objectForKey("a"), "a");
    EXPECT_EQ(*cache.objectForKey("c"), "c");
    EXPECT_EQ(cache.totalCost(), 8u);

    cache.setObject(item("a2"), "a", 1); // replacing a key replaces its cost
    EXPECT_EQ(cache.totalCost(), 5u);
    EXPECT_EQ(*cache.objectForKey("a"), "a2");

    // After a was replaced and read, c is the older entry. The total of 5 is over 3, so c goes
    // with its cost of 4, and a2 with cost 1 fits.
    cache.setTotalCostLimit(3); // lowering the limit evicts at once, oldest first (c)
    EXPECT_EQ(cache.objectForKey("c"), nullptr);
    EXPECT_EQ(cache.count(), 1u);
    cache.removeObjectForKey("a");
    EXPECT_EQ(cache.totalCost(), 0u);
}

// A cache bounded by size stays bounded when filled without costs: the cost function prices
// those; an explicit cost still wins.
TEST(Cache, CostFunctionPricesObjectsSetWithoutACost)
{
    Cache<std::string> cache;
    cache.setCostFunction([](const std::string& s) { return s.size(); });
    cache.setTotalCostLimit(10);
    cache.setObject(item("aaaa"), "a");
    cache.setObject(item("bbbb"), "b");
    EXPECT_EQ(cache.totalCost(), 8u);
    cache.setObject(item("cccc"), "c"); // 12 > 10: a goes
    EXPECT_EQ(cache.objectForKey("a"), nullptr);
    EXPECT_EQ(cache.totalCost(), 8u);
    // The explicit cost of 1 is used instead of the length 8, so the total is 8 + 1 = 9 and
    // nothing is evicted; priced by length it would have been 16.
    cache.setObject(item("dddddddd"), "d", 1);
    EXPECT_EQ(cache.totalCost(), 9u);
    EXPECT_EQ(cache.count(), 3u);
}

TEST(Cache, WithoutLimitKeepsEverything)
{
    Cache<std::string> cache;
    for (int i = 0; i < 1000; ++i)
        cache.setObject(item(std::to_string(i)), "https://127.0.0.1/t/" + std::to_string(i), 1 << 20);
    EXPECT_EQ(cache.count(), 1000u);
    EXPECT_EQ(*cache.objectForKey("https://127.0.0.1/t/0"), "0");
    cache.setObject(nullptr, "https://127.0.0.1/t/0"); // a null value removes
    EXPECT_EQ(cache.count(), 999u);
    cache.removeAllObjects();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.totalCost(), 0u);
}

TEST(Cache, ConcurrentUseStaysConsistent)
{
    Cache<std::string> cache;
    cache.setTotalCostLimit(50);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 2000; ++i) {
                // 7 and 40 share no factor, so each thread runs through all 40 keys, offset by its
                // number: i = 1 gives thread 2 the key "9".
                const std::string key = std::to_string((i * 7 + t) % 40);
                // Costs run from 1 to 5, an average of 3, so 40 entries would cost about 120
                // against a limit of 50; eviction therefore goes on throughout.
                cache.setObject(item(key), key, 1 + i % 5);
                // A miss is normal, since another thread may have evicted or removed the key. A
                // hit must hold its own key's text, and the shared pointer keeps that object alive
                // even if the entry goes meanwhile.
                if (auto v = cache.objectForKey(std::to_string(i % 40))) {
                    EXPECT_EQ(*v, std::to_string(i % 40));
                }
                if (i % 13 == 0)
                    cache.removeObjectForKey(key);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_LE(cache.totalCost(), 50u);
    EXPECT_LE(cache.count(), 40u);
}
