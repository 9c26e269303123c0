// The Invidious client over several instances: the retry moves down the list, the instance
// that answered is asked first next time, and a list of one behaves as a single address.
#include "catalogue/InstanceFailover.h"
#include "catalogue/InstanceList.h"
#include "catalogue/InvidiousAPI.h"
#include "catalogue/KestrelUtils.h"

#include "CatalogueFixture.h"

#include "platform/foundation/files/TemporaryDirectory.h"
#include "platform/foundation/loading/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "settings/InstanceSettings.h"
#include "support/RefusingPort.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace quill::test {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

// Publishes lists of local instances that refuse, hang, fail or answer, then checks which of them
// a query asked, in what order, and what was logged and remembered. The base fixture gives
// InstanceList a settings store of its own, so that a test can plant the preferred instance or
// read it back; a planted one is picked up through a new setStore call. ThreeInstancesTest adds a
// list whose first two entries fail, and AllFailTest makes the third fail too. OneInstanceTest
// covers the list of one, where the retry stays on the same address.
constexpr const char* kList = R"([{"videoId":"a","title":"A"}])";

std::string host(const std::string& base)
{
    // Expected log lines may be built with the client's own function because the last test in the
    // file checks it against literal values.
    return InstanceFailover::hostOf(base);
}

class InstanceFailoverTest : public CatalogueFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it publishes settings with a single address, which
        // publishInstances later copies and extends.
        CatalogueFixture::SetUp();
        InstanceFailover::setAttemptTimeout(std::chrono::milliseconds(2000)); // ample for a loaded machine or a sanitizer build
        InstanceList::setStore(&store);
    }
    void TearDown() override
    {
        // The pointer is held statically while the store is a member of the fixture, which is
        // destroyed right after TearDown, so it has to be cleared here. The time-out is static too
        // and would otherwise carry over to later tests in the same process.
        InstanceList::setStore(nullptr);
        InstanceFailover::setAttemptTimeout(std::chrono::milliseconds(0));
        CatalogueFixture::TearDown();
    }

    static void publishInstances(const std::vector<std::string>& bases)
    {
        // The list must not be empty, as front() is read. The single address is set to the first
        // entry so that both settings agree.
        Settings settings = *Settings::current();
        settings.apiEndpoint = bases.front();
        settings.apiEndpoints = bases;
        Settings::publish(std::move(settings));
    }
    // The lines that name a move between instances.
    std::vector<std::string> moves() const
    {
        // The prefix also matches the closing line of a complete failure, which names no next
        // instance: three failing instances give three entries, not two.
        std::vector<std::string> result;
        for (const auto& line : logLines())
            if (line.rfind("instance ", 0) == 0)
                result.push_back(line);
        return result;
    }
    std::optional<std::string> remembered() const
    {
        return store.stringForKey(InstanceSettings::kPreferredApiEndpointKey);
    }

    // Declared before the store, whose file lies inside it. Members are destroyed in reverse
    // order, so the folder outlives the store.
    TemporaryDirectory folder{"quill-instances"};
    UserDefaults store{folder.filePath("defaults.json")};
};

// The first instance refuses connections, the second never answers, the third answers.
class ThreeInstancesTest : public InstanceFailoverTest {
protected:
    void SetUp() override
    {
        InstanceFailoverTest::SetUp();
        // Both kinds of query hang here, so one that wrongly started at or before this instance
        // would raise its request count.
        for (const char* path : {"/api/v1/trending", "/api/v1/videos/abc"}) {
            FakeResponse never = FakeResponse::ok(kList);
            never.delay = std::chrono::minutes(10); // cut short when the server stops
            hanging.respond(path, never);
        }
        server.respond("/api/v1/trending", FakeResponse::ok(kList));
        server.respond("/api/v1/videos/abc", FakeResponse::ok(R"({"videoId":"abc"})"));
        // Replaces the single address from the base SetUp. The tests rely on this order: refused
        // first, then the time-out, then the answer.
        publishInstances({refused(), hangingBase(), good()});
    }
    std::string refused() const { return refusing.url("/api/v1"); }
    std::string hangingBase() const { return hanging.url("/api/v1"); }
    std::string good() const { return server.url("/api/v1"); }

    RefusingPort refusing;
    FakeServer hanging;
};

TEST_F(ThreeInstancesTest, MovesDownTheListAndAsksTheInstanceThatAnsweredFirstNextTime)
{
    std::string answeredBy;
    auto trending = InvidiousAPI::getTrending(&answeredBy);

    ASSERT_TRUE(trending);
    EXPECT_EQ(*trending, *Json::parse(kList));
    EXPECT_EQ(answeredBy, good());
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    // The refusing port has no request count to check, so the attempt on it shows only in the log
    // lines below.
    EXPECT_EQ(hanging.requestCount(), 1u);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(moves(), (std::vector<std::string>{
                           "instance " + host(refused()) + " failed (no connection); trying " + host(hangingBase()),
                           "instance " + host(hangingBase()) + " failed (time-out); trying " + host(good()),
                       }));
    EXPECT_THAT(logLines(), Contains("URL = " + good() + "/trending"));
    EXPECT_EQ(remembered(), good());

    // This run: the answering instance is asked first, for every kind of query.
    answeredBy.clear();
    // The string was cleared above so that the value left by the trending query cannot satisfy the
    // check.
    auto video = KestrelUtils::getVideoFor("abc", &answeredBy);
    ASSERT_TRUE(video);
    EXPECT_EQ(answeredBy, good());
    EXPECT_EQ(hanging.requestCount(), 1u);
    // Still the two moves of the first query: this one went straight to the third instance.
    EXPECT_EQ(moves().size(), 2u);

    // The next run reads the remembered instance from the settings store.
    TemporaryDirectory nextRun("quill-instances");
    UserDefaults nextStore(nextRun.filePath("defaults.json"));
    // Only the preference is planted. If it were not read, asking would start at the refusing port
    // again and the hanging server would count a second request.
    nextStore.setString(InstanceSettings::kPreferredApiEndpointKey, good());
    InstanceList::setStore(&nextStore);
    ASSERT_TRUE(InvidiousAPI::getTrending());
    EXPECT_EQ(hanging.requestCount(), 1u);
    EXPECT_EQ(moves().size(), 2u);
    // The local store is destroyed when the test body ends, before TearDown runs, so the pointer
    // must return to the fixture's store here.
    InstanceList::setStore(&store);
}

TEST_F(ThreeInstancesTest, ANewListIsAskedFromItsTop)
{
    ASSERT_TRUE(InvidiousAPI::getTrending());
    ASSERT_EQ(remembered(), good());

    FakeServer other;
    other.respond("/api/v1/trending", FakeResponse::ok(kList));
    // The remembered instance stays in the new list, in second place, so it would be asked first
    // if the preference outlived the change of list.
    publishInstances({other.url("/api/v1"), good()});
    std::string answeredBy;
    ASSERT_TRUE(InvidiousAPI::getTrending(&answeredBy));
    EXPECT_EQ(answeredBy, other.url("/api/v1"));
    EXPECT_EQ(other.requestCount(), 1u);
    // This is the request of the first query; the second never got as far as this server.
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(remembered(), other.url("/api/v1"));
}

struct AllFailCase {
    const char* name;
    FakeResponse third;
    // The text expected in parentheses on the last log line.
    const char* reason;
};

class AllFailTest : public ThreeInstancesTest, public ::testing::WithParamInterface<AllFailCase> {};

TEST_P(AllFailTest, TheAlertShowsOnlyAfterEveryInstanceFailedOnce)
{
    // Overrides the good answer from SetUp, so that no instance is left to succeed.
    server.respond("/api/v1/trending", GetParam().third);

    EXPECT_FALSE(InvidiousAPI::getTrending());

    expectOneServerErrorAlert();
    EXPECT_EQ(hanging.requestCount(), 1u);
    EXPECT_EQ(server.requestCount(), 1u); // once around: no retry on the same instance
    // Two moves to a next instance and the closing line without one.
    ASSERT_EQ(moves().size(), 3u);
    EXPECT_EQ(moves().back(), "instance " + host(good()) + " failed (" + GetParam().reason + ")");
    EXPECT_EQ(remembered(), std::nullopt);
}

// With several instances, a body that is not JSON counts as a failure and leads to the alert; with
// a list of one it gives no result and no alert.
INSTANTIATE_TEST_SUITE_P(
    Answers, AllFailTest,
    ::testing::Values(AllFailCase{"Status", FakeResponse::withStatus(503, R"({"e":1})"), "status other than 200"},
                      AllFailCase{"NotJson", FakeResponse::ok("<html>busy</html>", "text/html"), "not JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

// With the second of three instances remembered, the order is b, c, a: index 1, then 2, then round
// to 0. The two asked first both fail, so the query can succeed only by wrapping around.
TEST_F(InstanceFailoverTest, AskingStartsAtTheRememberedInstanceAndWrapsAroundOnce)
{
    FakeServer a, b, c;
    a.respond("/api/v1/trending", FakeResponse::ok(kList));
    b.respond("/api/v1/trending", FakeResponse::withStatus(500));
    c.respond("/api/v1/trending", FakeResponse::withStatus(502));
    const std::vector<std::string> bases{a.url("/api/v1"), b.url("/api/v1"), c.url("/api/v1")};
    publishInstances(bases);
    store.setString(InstanceSettings::kPreferredApiEndpointKey, bases[1]);
    InstanceList::setStore(&store); // read again, as at launch

    std::string answeredBy;
    ASSERT_TRUE(InvidiousAPI::getTrending(&answeredBy));

    EXPECT_EQ(answeredBy, bases[0]);
    EXPECT_EQ(moves(), (std::vector<std::string>{
                           "instance " + host(bases[1]) + " failed (status other than 200); trying " + host(bases[2]),
                           "instance " + host(bases[2]) + " failed (status other than 200); trying " + host(bases[0]),
                       }));
    EXPECT_EQ(a.requestCount() + b.requestCount() + c.requestCount(), 3u);
    EXPECT_EQ(remembered(), bases[0]);
}

struct OneInstanceCase {
    const char* name;
    std::vector<FakeResponse> answers;
    // Also decides whether the "Error = (null)" line is expected.
    std::size_t requests;
    bool result;
    bool alert;
};

class OneInstanceTest : public InstanceFailoverTest, public ::testing::WithParamInterface<OneInstanceCase> {};

// A list of one is the single address: the same instance is retried once, "Error = %@" is
// logged, a body that is not JSON is nil without an alert, and nothing is remembered.
TEST_P(OneInstanceTest, ExchangesExactlyAsWithASingleAddress)
{
    publishInstances({server.url("/api/v1")});
    server.respond("/api/v1/trending", GetParam().answers);

    std::string answeredBy;
    auto result = InvidiousAPI::getTrending(&answeredBy);

    EXPECT_EQ(result.has_value(), GetParam().result);
    EXPECT_EQ(server.requestCount(), GetParam().requests);
    // Parentheses matter here: they build a vector of that many equal targets, so 2 requests
    // expect the same path twice.
    EXPECT_EQ(targets(), std::vector<std::string>(GetParam().requests, "/api/v1/trending"));
    if (GetParam().alert)
        expectOneServerErrorAlert();
    else
        EXPECT_TRUE(AlertView::visibleAlerts().empty());
    const auto lines = logLines();
    // Ties the log line to the retry: with 2 requests the first attempt failed and the line must
    // be there, with 1 it must be absent.
    EXPECT_EQ(GetParam().requests == 2, std::find(lines.begin(), lines.end(), "Error = (null)") != lines.end());
    EXPECT_THAT(moves(), IsEmpty());
    // This holds for the successful case as well.
    EXPECT_EQ(remembered(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OneInstanceTest,
    ::testing::Values(
        OneInstanceCase{"RetriedOnTheSameInstance", {FakeResponse::withStatus(503), FakeResponse::ok(kList)}, 2, true, false},
        OneInstanceCase{"BothFail", {FakeResponse::withStatus(503)}, 2, false, true},
        OneInstanceCase{"NotJson", {FakeResponse::ok("<html>", "text/html")}, 1, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstanceAddresses, HostsForTheLogAndPathOnlyAddressesResolvedAgainstTheInstance)
{
    // Scheme and path go but the port stays, which tells apart instances on one host, such as the
    // fake servers here.
    EXPECT_EQ(InstanceFailover::hostOf("https://inv.example:8443/api/v1"), "inv.example:8443");
    EXPECT_EQ(InstanceFailover::hostOf("http://[::1]:3000"), "[::1]:3000");
    struct Case {
        const char* address;
        const char* base;
        std::optional<std::string> resolved;
    };
    // One leading slash takes scheme, host and port from the base and drops its "/api/v1"; two
    // slashes take the scheme only; a complete address ignores the base. A path without a base, or
    // one without a leading slash, gives nullopt instead of being joined to the base's path.
    const Case cases[] = {
        {"/vi/abc/mqdefault.jpg", "https://inv.example/api/v1", "https://inv.example/vi/abc/mqdefault.jpg"},
        {"/latest_version?id=abc&itag=18", "http://127.0.0.1:9/api/v1", "http://127.0.0.1:9/latest_version?id=abc&itag=18"},
        {"//i.ytimg.com/vi/abc/1.jpg", "https://inv.example/api/v1", "https://i.ytimg.com/vi/abc/1.jpg"},
        {"https://i.ytimg.com/vi/abc/1.jpg", "https://inv.example/api/v1", "https://i.ytimg.com/vi/abc/1.jpg"},
        {"/vi/abc/1.jpg", "", std::nullopt},
        {"vi/abc/1.jpg", "https://inv.example/api/v1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(URL::recordAddress(c.address, c.base), c.resolved) << c.address << " on " << c.base;
}

} // namespace
} // namespace quill::test
