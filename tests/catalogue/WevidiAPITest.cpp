/*
 * Checks the Wevidi client from both ends: the exact request each operation sends, and what it
 * takes out of the answer. The fixture supplies the key, user id and fake server, and the tests
 * read back its recorded requests, the visible alerts and the log lines. Request and result cases
 * are tables of stored calls run by one test body each. The remaining tests cover failures: a
 * repeated request, an unreachable address and incomplete configuration, with the key kept out of
 * the log.
 */
#include "catalogue/WevidiAPI.h"

#include "CatalogueFixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace quill::test {
namespace {

using Operation = std::function<std::optional<JsonValue>()>;

// Builds the whole expected target, so parameter order is checked too. The argument is everything
// after "action=", already encoded, and may bring parameters of its own, as in
// "video_info&video_id=dQw4w9WgXcQ".
std::string query(const std::string& action)
{
    return std::string("/api?key=") + CatalogueFixture::kWevidiKey + "&uid=" + CatalogueFixture::kWevidiUserId
        + "&action=" + action;
}

// ---- The request each operation sends ----

struct RequestCase {
    const char* name;
    Operation operation;
    const char* action;
};

class WevidiRequestTest : public CatalogueFixture, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(WevidiRequestTest, SendsOneGetWithKeyUserAndAction)
{
    const auto& c = GetParam();
    // The body only has to be a valid answer. The result is ignored here, and a failure status
    // would lead to a second request and break the count.
    server.respond("/api", FakeResponse::ok(R"({"videos":[]})"));

    c.operation();

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, query(c.action));
}

// Identifiers and search terms are encoded before they join the query: "cats & dogs" becomes
// cats%20%26%20dogs, so its & cannot start a parameter. executeQuery sends its text as given, with
// & and = intact, so its callers must encode the values they put in.
INSTANTIATE_TEST_SUITE_P(
    Actions, WevidiRequestTest,
    ::testing::Values(
        RequestCase{"Trending", [] { return WevidiAPI::getTrending(); }, "trending"},
        RequestCase{"Video", [] { return WevidiAPI::getVideoFor("dQw4w9WgXcQ"); }, "video_info&video_id=dQw4w9WgXcQ"},
        RequestCase{"Search", [] { return WevidiAPI::getSearchResultsFor("cats & dogs"); },
                    "search_videos&term=cats%20%26%20dogs"},
        RequestCase{"ExecuteQuery", [] { return WevidiAPI::executeQuery("popular&page=2"); }, "popular&page=2"},
        // An identifier cannot add a parameter or replace the action.
        RequestCase{"HostileVideoId", [] { return WevidiAPI::getVideoFor("id&action=x"); },
                    "video_info&video_id=id%26action%3Dx"},
        RequestCase{"HostileVideoPath", [] { return WevidiAPI::getVideoFor("../x#y"); }, "video_info&video_id=..%2Fx%23y"},
        RequestCase{"HostileSearch", [] { return WevidiAPI::getSearchResultsFor("a&key=other"); },
                    "search_videos&term=a%26key%3Dother"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- What each operation makes of the body ----

struct ResultCase {
    const char* name;
    Operation operation;
    const char* body;
    std::optional<const char*> expected; // nullopt: nil
};

class WevidiResultTest : public CatalogueFixture, public ::testing::WithParamInterface<ResultCase> {};

// Malformed content is not a server failure: even a body that is not JSON costs one request,
// raises no alert and just gives nil.
TEST_P(WevidiResultTest, ReturnsWhatTheOperationTakesFromTheBody)
{
    const auto& c = GetParam();
    server.respondWith("/api", [&](const RecordedRequest&) { return FakeResponse::ok(c.body); });

    auto result = c.operation();

    if (c.expected) {
        ASSERT_TRUE(result) << c.body;
        // Both sides are compared as parsed values, so spacing in the body or the expected text
        // makes no difference.
        EXPECT_EQ(*result, *Json::parseValue(*c.expected));
    } else {
        // The message is only evaluated when the expectation fails, that is when there is a value,
        // so a nil result is never dereferenced.
        EXPECT_FALSE(result) << Json::serialize(*result);
    }
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

const Operation trending = [] { return WevidiAPI::getTrending(); };
const Operation video = [] { return WevidiAPI::getVideoFor("v1"); };
const Operation search = [] { return WevidiAPI::getSearchResultsFor("cats"); };

// Trending and search unwrap the "videos" list and give nil when it is missing or not a list; a
// bare list at the top is refused as well. The single video call returns the whole body, object or
// list alike, but a lone scalar is nil.
INSTANTIATE_TEST_SUITE_P(
    Bodies, WevidiResultTest,
    ::testing::Values(
        ResultCase{"TrendingVideos", trending,
                   R"({"videos":[{"video_id":"a","author_displayname":"A","length":10,"views":3,"thumbnail_small":"https://t/a.jpg"}]})",
                   R"([{"video_id":"a","author_displayname":"A","length":10,"views":3,"thumbnail_small":"https://t/a.jpg"}])"},
        ResultCase{"TrendingWithoutVideos", trending, R"({"error":"quota"})", std::nullopt},
        ResultCase{"TrendingVideosNotAList", trending, R"({"videos":{"a":1}})", std::nullopt},
        ResultCase{"TrendingVideosNull", trending, R"({"videos":null})", std::nullopt},
        ResultCase{"TrendingBareList", trending, R"([{"video_id":"a"}])", std::nullopt},
        ResultCase{"TrendingNotJson", trending, "Service Unavailable", std::nullopt},
        // No duration filter with this backend, order kept.
        ResultCase{"SearchKeepsZeroLength", search,
                   R"({"videos":[{"video_id":"b","length":0},{"video_id":"a","length":5}]})",
                   R"([{"video_id":"b","length":0},{"video_id":"a","length":5}])"},
        ResultCase{"SearchWithoutVideos", search, "{}", std::nullopt},
        ResultCase{"SearchVideosString", search, R"({"videos":"none"})", std::nullopt},
        // One video: the whole response, streams under "sources".
        ResultCase{"VideoRecord", video, R"({"video_id":"v1","sources":[{"source":"https://s/360.mp4"}]})",
                   R"({"video_id":"v1","sources":[{"source":"https://s/360.mp4"}]})"},
        ResultCase{"VideoAsList", video, R"([1,2])", R"([1,2])"},
        ResultCase{"VideoScalar", video, R"("v1")", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The key stays secret ----

TEST_F(CatalogueFixture, WevidiKeyIsInNoLogLine)
{
    // The answers are used in order, two per call: 503 then success for trending, 500 twice for
    // the video. A change in the number of attempts would shift them.
    server.respond("/api", {FakeResponse::withStatus(503), FakeResponse::ok(R"({"videos":[]})"),
                            FakeResponse::withStatus(500), FakeResponse::withStatus(500)});
    WevidiAPI::getTrending();           // fails once, then succeeds
    WevidiAPI::getVideoFor("v1");       // fails twice: the alert
    // Must come after the first two calls, which need the fake server; from here on requests go to
    // the dead address.
    configureWevidi(kWevidiKey, kWevidiUserId, "http://127.0.0.1:1"); // nothing listens there
    WevidiAPI::getSearchResultsFor("x"); // transport failures

    auto lines = logLines();
    // Without this check an empty log would let the loop below pass without testing a line.
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr(kWevidiKey)));
        EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("K3y"))); // nor its decoded start
    }
    // Two requests from each of the first two calls; the third call never reaches this server.
    EXPECT_EQ(server.requestCount(), 4u);
}

struct MissingCase {
    const char* name;
    const char* key;
    const char* userId;
    // False replaces the server's address with an empty string.
    bool endpoint;
};

class WevidiConfigurationTest : public CatalogueFixture, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(WevidiConfigurationTest, IncompleteConfigurationFailsLikeAnUnreachableServer)
{
    const auto& c = GetParam();
    configureWevidi(c.key, c.userId, c.endpoint ? server.baseUrl() : "");

    // The fake server is up in every case, so only the missing value can cause the failure.
    EXPECT_FALSE(WevidiAPI::getTrending());

    // Nothing is sent at all, not even a first attempt, yet the user sees the same single alert as
    // after a server error.
    EXPECT_EQ(server.requestCount(), 0u);
    expectOneServerErrorAlert();
    for (const auto& line : logLines())
        EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr(kWevidiKey)));
}

// Each case leaves out exactly one of the three values, which shows that each is required on its
// own.
INSTANTIATE_TEST_SUITE_P(Values, WevidiConfigurationTest,
                         ::testing::Values(MissingCase{"NoKey", "", CatalogueFixture::kWevidiUserId, true},
                                           MissingCase{"NoUserId", CatalogueFixture::kWevidiKey, "", true},
                                           MissingCase{"NoEndpoint", CatalogueFixture::kWevidiKey, CatalogueFixture::kWevidiUserId, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quill::test
