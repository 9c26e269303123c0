/*
 * Checks how backend names are matched and how the published Settings behave when replaced, both
 * on one thread and under concurrent readers. A reader takes a shared pointer from current(), and
 * a later publish() must leave what it points to unchanged.
 */
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace quill::test {
namespace {

// Keeps the value published before the test and publishes it again afterwards, since it is shared
// by the whole process.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = Settings::current(); }
    void TearDown() override { Settings::publish(*previous_); }

private:
    std::shared_ptr<const Settings> previous_;
};

TEST_F(SettingsTest, BackendNamesCompareExactly)
{
    EXPECT_EQ(Settings::backendNamed("invidious"), Backend::Invidious);
    EXPECT_EQ(Settings::backendNamed("wevidi"), Backend::Wevidi);
    for (const char* other : {"", "Invidious", "wevidi ", "youtube", "WEVIDI"})
        EXPECT_EQ(Settings::backendNamed(other), Backend::Other) << other;
}

TEST_F(SettingsTest, ReadersKeepTheValueTheyTook)
{
    Settings::publish(Settings{"https://one.test/api/v1", Settings::kWevidi, 2});
    const auto held = Settings::current();
    Settings::publish(Settings{"https://two.test/api/v1", Settings::kInvidious, 1});

    EXPECT_EQ(held->apiEndpoint, "https://one.test/api/v1");
    EXPECT_EQ(held->selectedBackend(), Backend::Wevidi);
    EXPECT_EQ(held->defRes, 2);
    EXPECT_EQ(Settings::current()->apiEndpoint, "https://two.test/api/v1");
    EXPECT_EQ(Settings::current()->selectedBackend(), Backend::Invidious);
}

// Readers on other threads while the value is replaced: each sees one whole value, never a
// mix of two (ASan/UBSan catch a value freed under a reader).
TEST_F(SettingsTest, ReadersOnOtherThreadsSeeWholeValues)
{
    const Settings a{"https://a.test/api/v1", Settings::kInvidious, 1};
    const Settings b{"https://b.test/api/v1", Settings::kWevidi, 2};
    Settings::publish(a);
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            while (!stop.load()) {
                // One snapshot serves all three comparisons; calling current() for each field
                // could combine two publications and count a false mix.
                const auto s = Settings::current();
                const bool isA = s->apiEndpoint == a.apiEndpoint && s->backend == a.backend && s->defRes == a.defRes;
                const bool isB = s->apiEndpoint == b.apiEndpoint && s->backend == b.backend && s->defRes == b.defRes;
                if (!isA && !isB)
                    ++mixed;
                ++reads;
            }
        });
    // Publishes at least 2000 times and goes on until 1000 reads have happened, so threads that
    // start late still meet replacements. The first pass has i = 0 and publishes b, as a is
    // already in place.
    for (int i = 0; i < 2000 || reads.load() < 1000; ++i)
        Settings::publish(i % 2 ? a : b);
    stop = true;
    // The threads use this function's locals by reference and must end before those go away.
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(mixed.load(), 0);
}

} // namespace
} // namespace quill::test
