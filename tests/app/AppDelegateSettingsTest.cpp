/*
 * Checks how the application delegate turns the stored settings into the endpoint, backend and
 * resolution in force, and how it publishes them for other code to read. Each test resets the
 * settings file to a given JSON text, makes a delegate and launches or initializes it, then
 * compares the delegate with Settings::current(). The configuration, launch steps and published
 * settings are shared by the whole process, so the fixture installs known ones before each test
 * and puts back the configuration and steps afterwards. The later tests cover what happens after
 * launch: a changed instance list, late setters, and a worker thread that outlives the delegate.
 */
#include "app/AppDelegate.h"

#include "TestSettings.h"

#include "catalogue/InvidiousAPI.h"
#include "platform/foundation/Log.h"
#include "platform/ui/application/Application.h"
#include "settings/AppConfig.h"
#include "settings/InstanceSettings.h"
#include "settings/Settings.h"
#include "support/FakeServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace quill::test {
namespace {

// The .invalid domain is reserved and does not resolve, so a test that ends up with the default
// cannot reach a real host.
constexpr const char* kDefaultEndpoint = "https://default.invalid/api/v1";

// Global so that the launch step, which captures nothing, can count into it. SetUp clears it,
// since tests run in the same process.
int thirdTabDisabled = 0;

struct SettingsCase {
    const char* name;
    const char* store;       // the settings file before launch
    const char* apiEndpoint; // expected
    const char* backend;
    bool tabDisabled;
    int defRes;
    const char* logLine; // nullptr: any "aa = " line
};

// Serves TEST_P and TEST_F alike. GetParam() is valid only in the TEST_P body, so the plain tests
// give their store text directly.
class AppDelegateSettingsTest : public ::testing::TestWithParam<SettingsCase> {
protected:
    void SetUp() override
    {
        Config config;
        config.setValue(AppConfig::kDefaultApiEndpoint, kDefaultEndpoint);
        AppConfig::setShared(std::move(config));
        thirdTabDisabled = 0;
        AppDelegate::LaunchSteps steps;
        // Counting instead of touching a tab bar lets these tests run without a window, and shows
        // a step that ran twice as well as one that did not run.
        steps.disableThirdTab = [](AppDelegate&) { ++thirdTabDisabled; };
        AppDelegate::setLaunchSteps(steps);
        // The observer holds this fixture's address, so TearDown has to remove it before the
        // fixture is destroyed.
        logToken_ = Log::addObserver([this](const std::string& line) { lines_.push_back(line); });
    }

    void TearDown() override
    {
        Log::removeObserver(logToken_);
        AppDelegate::setLaunchSteps({});
        AppConfig::setShared(AppConfig::defaults());
    }

    std::vector<std::string> lines_; // written on this thread only
    int logToken_ = 0;
};

TEST_P(AppDelegateSettingsTest, LaunchSettlesTheSettings)
{
    const auto& c = GetParam();
    // The store has to be filled before the launch, which is when the delegate reads it.
    UserDefaults& defaults = TestSettings::reset(c.store);
    AppDelegate delegate;

    EXPECT_TRUE(delegate.didFinishLaunchingWithOptions(Application::sharedApplication()));

    EXPECT_EQ(delegate.apiEndpoint(), c.apiEndpoint);
    EXPECT_EQ(delegate.backend(), c.backend);
    // The step must run exactly once for a disabled tab, so a second call fails here too.
    EXPECT_EQ(thirdTabDisabled, c.tabDisabled ? 1 : 0);
    EXPECT_EQ(delegate.defRes(), c.defRes);
    // What the catalogue and the player read is what the delegate settled.
    const auto published = Settings::current();
    EXPECT_EQ(published->apiEndpoint, c.apiEndpoint);
    EXPECT_EQ(published->backend, c.backend);
    EXPECT_EQ(published->defRes, c.defRes);
    if (c.logLine) {
        EXPECT_THAT(lines_, ::testing::Contains(c.logLine));
    } else {
        EXPECT_THAT(lines_, ::testing::Contains(::testing::StartsWith("aa = ")));
    }
    EXPECT_TRUE(delegate.videoImageCache());
    // Written to the file at every launch, the Boolean YES.
    EXPECT_EQ(UserDefaults(defaults.path()).objectForKey(AppDelegate::kPlayVideoInBackgroundKey), JsonValue(true));
}

// Only a numeric zero, 0 or 0.0, selects "invidious"; 1, "0", false and a missing key give
// "wevidi" and disable the tab. For defRes, 0, "abc" and a missing key settle at 1, while 2, -1
// and "3" are taken as numbers. An empty endpoint is kept and not replaced by the default. The log
// prints both 0 and "0" as "aa = 0", so the backend check is what tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Stores, AppDelegateSettingsTest,
    ::testing::Values(
        SettingsCase{"EmptyStore", "{}", kDefaultEndpoint, "wevidi", true, 1, "aa = (null)"},
        SettingsCase{"BackendNumberZero", R"({"backend":0})", kDefaultEndpoint, "invidious", false, 1, "aa = 0"},
        SettingsCase{"BackendDoubleZero", R"({"backend":0.0})", kDefaultEndpoint, "invidious", false, 1, nullptr},
        SettingsCase{"BackendNumberOne", R"({"backend":1})", kDefaultEndpoint, "wevidi", true, 1, "aa = 1"},
        SettingsCase{"BackendStringZero", R"({"backend":"0"})", kDefaultEndpoint, "wevidi", true, 1, "aa = 0"},
        SettingsCase{"BackendFalse", R"({"backend":false})", kDefaultEndpoint, "wevidi", true, 1, "aa = false"},
        SettingsCase{"DefResZero", R"({"backend":0,"defRes":0})", kDefaultEndpoint, "invidious", false, 1, "aa = 0"},
        SettingsCase{"DefResTwo", R"({"backend":0,"defRes":2})", kDefaultEndpoint, "invidious", false, 2, "aa = 0"},
        SettingsCase{"DefResMinusOne", R"({"backend":0,"defRes":-1})", kDefaultEndpoint, "invidious", false, -1, "aa = 0"},
        SettingsCase{"DefResNotANumber", R"({"backend":0,"defRes":"abc"})", kDefaultEndpoint, "invidious", false, 1, "aa = 0"},
        SettingsCase{"DefResNumericString", R"({"backend":0,"defRes":"3"})", kDefaultEndpoint, "invidious", false, 3, "aa = 0"},
        SettingsCase{"ApiEndpointEmpty", R"({"backend":0,"apiEndpoint":""})", "", "invidious", false, 1, "aa = 0"},
        SettingsCase{"ApiEndpointStored", R"({"backend":0,"apiEndpoint":"https://x.test/api/v1"})", "https://x.test/api/v1",
                     "invidious", false, 1, "aa = 0"},
        SettingsCase{"PlayVideoInBackgroundNo", R"({"backend":0,"PlayVideoInBackground":false})", kDefaultEndpoint,
                     "invidious", false, 1, "aa = 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppDelegateSettingsTest, InitializeKeepsSettingsAlreadySettled)
{
    // Each stored value differs from the one set below, so every comparison shows which of the two
    // won.
    TestSettings::reset(R"({"backend":0,"defRes":2,"apiEndpoint":"https://stored.test"})");
    AppDelegate delegate;
    delegate.setApiEndpoint("https://set.test");
    delegate.setBackend("wevidi");
    delegate.setDefRes(5);

    EXPECT_TRUE(delegate.initialize());

    EXPECT_EQ(delegate.apiEndpoint(), "https://set.test");
    EXPECT_EQ(delegate.backend(), "wevidi");
    EXPECT_EQ(delegate.defRes(), 5);
    // The tab step is skipped even though the backend is "wevidi", which disables the tab when it
    // is settled from the store.
    EXPECT_EQ(thirdTabDisabled, 0);
    EXPECT_THAT(lines_, ::testing::Not(::testing::Contains(::testing::StartsWith("aa = "))));
}

TEST_F(AppDelegateSettingsTest, LaunchPublishesTheInstanceListAndFollowsAChangeOfIt)
{
    // With a list and no single apiEndpoint, the first entry becomes the endpoint in use and the
    // order of the list is kept.
    UserDefaults& defaults =
        TestSettings::reset(R"({"backend":0,"apiEndpoints":["https://a.test/api/v1","https://b.test/api/v1"]})");
    AppDelegate delegate;
    delegate.initialize();

    const std::vector<std::string> launched{"https://a.test/api/v1", "https://b.test/api/v1"};
    EXPECT_EQ(delegate.apiEndpoint(), "https://a.test/api/v1");
    EXPECT_EQ(delegate.apiEndpoints(), launched);
    EXPECT_EQ(Settings::current()->apiEndpoint, "https://a.test/api/v1");
    EXPECT_EQ(Settings::current()->instances(), launched);

    // A change made in the running application: published again, and the delegate follows.
    ASSERT_TRUE(InstanceSettings::apply(defaults, {"https://c.test/api/v1"}));
    // The delegate is not initialized again: applying the new list is enough to move it to the new
    // first entry.
    EXPECT_EQ(delegate.apiEndpoint(), "https://c.test/api/v1");
    EXPECT_EQ(delegate.apiEndpoints(), std::vector<std::string>{"https://c.test/api/v1"});
    // Publishing a new list must carry the other settings over, here the backend settled at
    // launch.
    EXPECT_EQ(Settings::current()->backend, "invidious");
}

TEST_F(AppDelegateSettingsTest, SettersAfterLaunchDoNotChangeWhatIsPublished)
{
    TestSettings::reset(R"({"backend":0,"defRes":2,"apiEndpoint":"https://stored.test"})");
    AppDelegate delegate;
    delegate.initialize();
    // These calls reach the delegate alone. Readers of the published settings keep what was
    // settled at launch, and only a change through InstanceSettings is shown to republish.
    delegate.setApiEndpoint("https://later.test");
    delegate.setBackend("wevidi");

    EXPECT_EQ(delegate.apiEndpoint(), "https://later.test");
    EXPECT_EQ(Settings::current()->apiEndpoint, "https://stored.test");
    EXPECT_EQ(Settings::current()->backend, "invidious");
    EXPECT_EQ(Settings::current()->defRes, 2);
}

// Pool threads go on asking the catalogue while the application tears its delegate down at
// quit: they read the published settings, never the delegate (ASan would report a read of
// the destroyed delegate), and keep asking the same base afterwards.
TEST_F(AppDelegateSettingsTest, CatalogueOutlivesTheDelegate)
{
    FakeServer server;
    server.respond("/api/v1/trending", FakeResponse::ok("[]"));
    TestSettings::reset(R"({"backend":0,"apiEndpoint":")" + server.url("/api/v1") + R"("})");
    Application& app = Application::sharedApplication();
    // The application is handed a factory and keeps the delegate itself, so the test can have it
    // destroyed through tearDown().
    app.launch([] { return std::make_unique<AppDelegate>(); }, nullptr);

    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load())
            InvidiousAPI::getTrending();
    });
    // Two requests show that the worker is already looping before the delegate is taken away.
    ASSERT_TRUE(server.waitForRequests(2));
    app.tearDown();
    const std::size_t atTearDown = server.requestCount();
    // Asking for three more, not one, leaves room for a request that was already under way during
    // the tear-down.
    const bool more = server.waitForRequests(atTearDown + 3);
    // The worker is stopped and joined before the checks, so the two request counts compared below
    // no longer move, and before the server it talks to goes out of scope.
    stop = true;
    worker.join();

    EXPECT_TRUE(more);
    EXPECT_EQ(app.delegate(), nullptr);
    EXPECT_EQ(server.requestCount("/api/v1/trending"), server.requestCount()); // never another base
    EXPECT_EQ(Settings::current()->apiEndpoint, server.url("/api/v1"));
}

TEST_F(AppDelegateSettingsTest, LaunchWritesOnlyPlayVideoInBackground)
{
    // Neither "x" nor "abc" is usable as it stands, yet the values settled in their place stay in
    // memory: the file must keep the user's own text and gain one key.
    UserDefaults& defaults = TestSettings::reset(R"({"backend":"x","favorites":[{"videoId":"a"}],"defRes":"abc"})");
    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions(Application::sharedApplication());

    EXPECT_EQ(JsonValue(UserDefaults(defaults.path()).dictionaryRepresentation()),
              *Json::parse(R"({"backend":"x","favorites":[{"videoId":"a"}],"defRes":"abc","PlayVideoInBackground":true})"));
}

} // namespace
} // namespace quill::test
