/*
 * Checks how a list of API addresses passes between a UserDefaults file, the published Settings
 * and notification observers, and how the fixed addresses are read from a configuration file. The
 * table-driven tests write JSON to a temporary folder, load it and compare the resulting list. The
 * others store or apply a list and then look at the store, the published value and the number of
 * notifications.
 */
#include "settings/InstanceSettings.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/TemporaryDirectory.h"
#include "platform/foundation/UserDefaults.h"
#include "settings/AppConfig.h"
#include "settings/Settings.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quill::test {
namespace {

using List = std::vector<std::string>;

// Settings::publish replaces a value the whole process shares, so the one found before each test
// is kept and published again afterwards.
class InstanceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = Settings::current(); }
    void TearDown() override { Settings::publish(*previous_); }

    // Replaces the whole file behind the store, so nothing carries over from an earlier case. The
    // temporary stream is closed at the end of its statement, which puts the bytes in the file
    // before synchronize() reads it.
    UserDefaults& storeHolding(const std::string& json)
    {
        std::ofstream(folder.filePath("defaults.json")) << json;
        store.synchronize();
        return store;
    }

    // Declared before the store, whose path is taken from it; members are built in this order and
    // destroyed in reverse.
    TemporaryDirectory folder{"quill-instance-settings"};
    UserDefaults store{folder.filePath("defaults.json")};

private:
    std::shared_ptr<const Settings> previous_;
};

TEST_F(InstanceSettingsTest, EitherKeyWrittenAloneImpliesTheOther)
{
    struct Case {
        const char* store;
        List list;
    };
    // The third case shows that an address written as an empty string still counts as written: the
    // result is a list of one empty string, not the fallback. The mixed array shows that the
    // number, the null and the repeated address are dropped while the order of the rest is kept.
    const Case cases[] = {
        {"{}", {"https://default.test/api/v1"}},
        {R"({"apiEndpoint":"https://a.test/api/v1"})", {"https://a.test/api/v1"}},
        {R"({"apiEndpoint":""})", {""}},
        {R"({"apiEndpoints":["https://a.test","https://b.test"]})", {"https://a.test", "https://b.test"}},
        // Both written: apiEndpoint stays first, each address once.
        {R"({"apiEndpoint":"https://b.test","apiEndpoints":["https://a.test","https://b.test","https://c.test"]})",
         {"https://b.test", "https://a.test", "https://c.test"}},
        {R"({"apiEndpoints":["https://a.test",5,null,"https://a.test","https://b.test"]})",
         {"https://a.test", "https://b.test"}},
        // An empty list or one of another type counts as none.
        {R"({"apiEndpoints":[]})", {"https://default.test/api/v1"}},
        {R"({"apiEndpoints":"https://a.test"})", {"https://default.test/api/v1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstanceSettings::storedApiEndpoints(storeHolding(c.store), "https://default.test/api/v1"), c.list)
            << c.store;
}

TEST_F(InstanceSettingsTest, StoresTheListWithItsFirstEntryAsApiEndpoint)
{
    ASSERT_TRUE(InstanceSettings::storeApiEndpoints(store, {"https://a.test", "https://b.test"}));
    EXPECT_EQ(store.stringForKey(Settings::kApiEndpointKey), "https://a.test");
    EXPECT_EQ(store.objectForKey(InstanceSettings::kApiEndpointsKey), *Json::parse(R"(["https://a.test","https://b.test"])"));
    EXPECT_EQ(InstanceSettings::storedApiEndpoints(store, "unused"), (List{"https://a.test", "https://b.test"}));

    // A list of one reads back as a single address does.
    ASSERT_TRUE(InstanceSettings::storeApiEndpoints(store, {"https://c.test"}));
    // Comparing the whole dictionary proves that the apiEndpoints key left by the two-entry list
    // above is gone.
    EXPECT_EQ(store.dictionaryRepresentation(), Json::parse(R"({"apiEndpoint":"https://c.test"})")->as_object());
    // An empty list has no first entry to store as apiEndpoint and is refused.
    EXPECT_FALSE(InstanceSettings::storeApiEndpoints(store, {}));
}

TEST_F(InstanceSettingsTest, ApplyPublishesTheListAgainAndTellsObservers)
{
    // The backend and resolution set here must survive apply(), which is given addresses only.
    Settings::publish(Settings{"https://old.test", Settings::kInvidious, 2});
    int posts = 0;
    auto observation = NotificationCenter::defaultCenter().addObserver(
        InstanceSettings::kDidChangeNotification, nullptr, [&posts](const Notification&) {
            ++posts;
            EXPECT_EQ(Settings::current()->apiEndpoint, "https://a.test"); // published before the post
        });

    ASSERT_TRUE(InstanceSettings::apply(store, {"https://a.test", "https://b.test"}));

    const auto published = Settings::current();
    EXPECT_EQ(published->apiEndpoint, "https://a.test");
    EXPECT_EQ(published->instances(), (List{"https://a.test", "https://b.test"}));
    EXPECT_EQ(published->backend, Settings::kInvidious);
    EXPECT_EQ(published->defRes, 2);
    EXPECT_EQ(posts, 1);

    // Not stored: nothing published, nobody told.
    UserDefaults noFile{""};
    // A store with an empty path makes apply() fail; the checks below show that the earlier value
    // and count stand.
    EXPECT_FALSE(InstanceSettings::apply(noFile, {"https://c.test"}));
    EXPECT_EQ(Settings::current()->apiEndpoint, "https://a.test");
    EXPECT_EQ(posts, 1);
}

TEST_F(InstanceSettingsTest, FixedInstancesFromTheConfigurationFile)
{
    const std::string builtIn = *AppConfig::defaults().value(AppConfig::kFixedInvidiousBase);
    struct Case {
        const char* file;
        List bases;
    };
    // With both keys present the single address leads: b comes first, then a from the array, and
    // the array's own b is not repeated.
    const Case cases[] = {
        {"{}", {builtIn}},
        {R"({"fixedInvidiousBase":"https://one.test"})", {"https://one.test"}},
        {R"({"fixedInvidiousBases":["https://a.test","https://b.test"]})", {"https://a.test", "https://b.test"}},
        {R"({"fixedInvidiousBase":"https://b.test","fixedInvidiousBases":["https://a.test","https://b.test"]})",
         {"https://b.test", "https://a.test"}},
        {R"({"fixedInvidiousBases":["https://a.test",7]})", {"https://a.test"}},
    };
    for (const auto& c : cases) {
        std::ofstream(folder.filePath("config.json")) << c.file;
        // A new capture for each case keeps a line logged by one from satisfying the check of
        // another.
        LogCapture log;
        const Config config = Config::load(folder.filePath("config.json"), AppConfig::defaults());
        EXPECT_EQ(InstanceSettings::fixedInvidiousBases(config), c.bases) << c.file;
        // The expected result comes from the case's own text: just the array ending in 7 must
        // cause the log line.
        EXPECT_EQ(log.contains("holds a value that is not a string"), std::string(c.file).find(",7]") != std::string::npos);
    }
}

} // namespace
} // namespace quill::test
