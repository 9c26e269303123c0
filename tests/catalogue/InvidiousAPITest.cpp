/*
 * Drives the Invidious client against the fixture's local server and checks both directions: the
 * exact target sent for a call, and the value made from the body that comes back. Two tables hold
 * most of the cases, each row pairing a callable with its expected outcome, and separate tests
 * cover the base address, very large input and the search filter by itself. The networked tests
 * register their answer before calling. A body that arrives but is unusable gives no value, yet
 * unlike a failed exchange it causes neither a retry nor an alert.
 */
#include "catalogue/InvidiousAPI.h"

#include "CatalogueFixture.h"

#include <functional>

namespace quill::test {
namespace {

using Operation = std::function<std::optional<JsonValue>()>;

// Dereferences the parse result without a check, so the text has to be valid JSON. It also takes
// an expected value that the client itself would refuse as a body.
JsonValue parsed(const char* text)
{
    return *Json::parseValue(text);
}

// ---- The request each operation sends ----

struct RequestCase {
    // Becomes the last part of the test's name, so it has to be unique within its table and free
    // of spaces and punctuation.
    const char* name;
    Operation operation;
    const char* target; // below the server root; the API base is "/api/v1"
};

// The fixture sets up a new server for each row, so the request counts start from zero.
class InvidiousRequestTest : public CatalogueFixture, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(InvidiousRequestTest, SendsOneGetForTheQueryBelowTheBase)
{
    const auto& c = GetParam();
    // An empty object is enough for all rows, because the returned value is ignored here. It
    // counts as an answer that arrived, so no retry adds a second request.
    server.respond(c.target, FakeResponse::ok("{}"));

    c.operation();

    auto requests = server.requests();
    // Has to hold before the first element is read.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // Compares the text as sent, escapes included, so a server that decodes the path cannot hide a
    // missing escape.
    EXPECT_EQ(requests[0].target, c.target);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

// In "cats & dogs" the spaces become %20 and the ampersand %26; "é" is two bytes in UTF-8 and
// becomes %C3%A9. In an identifier a slash becomes %2F and the dots of ".." become %2E, so "../x"
// remains one segment below /videos/ and does not climb out of it. A dash or an underscore passes
// unchanged. In "a&type=channel" the escaped & and = leave a single q parameter.
INSTANTIATE_TEST_SUITE_P(
    Queries, InvidiousRequestTest,
    ::testing::Values(
        RequestCase{"Trending", [] { return InvidiousAPI::getTrending(); }, "/api/v1/trending"},
        RequestCase{"Video", [] { return InvidiousAPI::getVideoFor("dQw4w9WgXcQ"); }, "/api/v1/videos/dQw4w9WgXcQ"},
        RequestCase{"VideoWithDash", [] { return InvidiousAPI::getVideoFor("-a_B9"); }, "/api/v1/videos/-a_B9"},
        RequestCase{"Channel", [] { return InvidiousAPI::getVideosFor("UC-x_Y"); }, "/api/v1/channels/UC-x_Y/videos"},
        RequestCase{"Suggestions", [] { return InvidiousAPI::getSuggestionsFor("cats & dogs"); },
                    "/api/v1/search/suggestions?q=cats%20%26%20dogs"},
        RequestCase{"Search", [] { return InvidiousAPI::getSearchResultsFor("cats & dogs"); },
                    "/api/v1/search?q=cats%20%26%20dogs"},
        RequestCase{"SearchUtf8", [] { return InvidiousAPI::getSearchResultsFor("café"); }, "/api/v1/search?q=caf%C3%A9"},
        RequestCase{"ExecuteQuery", [] { return InvidiousAPI::executeQuery("popular"); }, "/api/v1/popular"},
        // Hostile identifiers stay inside their path segment.
        RequestCase{"VideoDotDot", [] { return InvidiousAPI::getVideoFor("../x"); }, "/api/v1/videos/%2E%2E%2Fx"},
        RequestCase{"VideoOnlyDots", [] { return InvidiousAPI::getVideoFor(".."); }, "/api/v1/videos/%2E%2E"},
        RequestCase{"VideoQuery", [] { return InvidiousAPI::getVideoFor("a/b?c=d"); }, "/api/v1/videos/a%2Fb%3Fc%3Dd"},
        RequestCase{"ChannelEscape", [] { return InvidiousAPI::getVideosFor("../../trending#"); },
                    "/api/v1/channels/%2E%2E%2F%2E%2E%2Ftrending%23/videos"},
        // Search text cannot add a parameter.
        RequestCase{"SearchParameters", [] { return InvidiousAPI::getSearchResultsFor("a&type=channel"); },
                    "/api/v1/search?q=a%26type%3Dchannel"}),
    [](const auto& info) { return std::string(info.param.name); });

// The query is joined to the base with a slash of its own and the base is not tidied: "/api/v1/"
// and "trending" give "/api/v1//trending".
TEST_F(CatalogueFixture, InvidiousBaseEndingInASlashGivesTwoSlashes)
{
    setApiEndpoint(server.url("/api/v1/"));
    server.respond("/api/v1//trending", FakeResponse::ok("[]"));

    EXPECT_TRUE(InvidiousAPI::getTrending());
    EXPECT_EQ(targets(), std::vector<std::string>{"/api/v1//trending"});
}

// Only the published setting changes between the two calls, so a client that kept the first base
// would send /one/trending twice.
TEST_F(CatalogueFixture, InvidiousReadsTheBaseAtEachCall)
{
    server.respond("/one/trending", FakeResponse::ok("[]"));
    server.respond("/two/trending", FakeResponse::ok("[]"));
    setApiEndpoint(server.url("/one"));
    InvidiousAPI::getTrending();
    setApiEndpoint(server.url("/two"));
    InvidiousAPI::getTrending();

    EXPECT_EQ(targets(), (std::vector<std::string>{"/one/trending", "/two/trending"}));
}

// ---- What each operation makes of the body ----

struct ResultCase {
    const char* name;
    Operation operation;
    // Sent unchanged with status 200, whether or not it is JSON.
    const char* body;
    // An expected "[]" is a present but empty list, which is a different outcome from nullopt.
    std::optional<const char*> expected; // nullopt: nil
};

class InvidiousResultTest : public CatalogueFixture, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(InvidiousResultTest, ReturnsWhatTheOperationTakesFromTheBody)
{
    const auto& c = GetParam();
    // The row does not say which address its operation asks, so all five return the same body. The
    // handlers hold a reference to the row, which stays valid for the whole test.
    server.respondWith("/api/v1/trending", [&](const RecordedRequest&) { return FakeResponse::ok(c.body); });
    server.respondWith("/api/v1/search", [&](const RecordedRequest&) { return FakeResponse::ok(c.body); });
    server.respondWith("/api/v1/search/suggestions", [&](const RecordedRequest&) { return FakeResponse::ok(c.body); });
    server.respondWith("/api/v1/videos/v1", [&](const RecordedRequest&) { return FakeResponse::ok(c.body); });
    server.respondWith("/api/v1/channels/c1/videos", [&](const RecordedRequest&) { return FakeResponse::ok(c.body); });

    auto result = c.operation();

    if (c.expected) {
        ASSERT_TRUE(result) << c.body;
        // Compares parsed values, so the spacing of the expected text does not matter.
        EXPECT_EQ(*result, parsed(*c.expected));
    } else {
        // The message is built only when the check fails, which is when there is a value to
        // dereference.
        EXPECT_FALSE(result) << Json::serialize(*result);
    }
    // A body that cannot be parsed is not asked for again.
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_TRUE(AlertView::visibleAlerts().empty()) << "a body that arrived is never a server error";
}

// The identifiers v1 and c1 in these calls have to match the addresses registered in the test
// above; another value would miss the prepared body.
const Operation trending = [] { return InvidiousAPI::getTrending(); };
const Operation video = [] { return InvidiousAPI::getVideoFor("v1"); };
const Operation channel = [] { return InvidiousAPI::getVideosFor("c1"); };
const Operation suggestions = [] { return InvidiousAPI::getSuggestionsFor("ca"); };
const Operation search = [] { return InvidiousAPI::getSearchResultsFor("cats"); };

// The search rows fix how a length is read as an integer. "12abc" counts as 12 and 1.9 as 1, so
// both stay; "abc", "0" and 0.4 count as 0 and go, as do a missing length, a null and a list. -1
// is not zero and stays. Elements that are not objects are dropped too, even a list that holds a
// good record. An answer that is not a list gives no value, while an empty list stays an empty
// list.
INSTANTIATE_TEST_SUITE_P(
    Bodies, InvidiousResultTest,
    ::testing::Values(
        // Passed through as parsed.
        ResultCase{"TrendingList", trending, R"([{"videoId":"a","lengthSeconds":0},{"videoId":"b"}])",
                   R"([{"videoId":"a","lengthSeconds":0},{"videoId":"b"}])"},
        ResultCase{"VideoRecord", video, R"({"videoId":"v1","formatStreams":[{"url":"https://x/1"}]})",
                   R"({"videoId":"v1","formatStreams":[{"url":"https://x/1"}]})"},
        ResultCase{"ChannelObject", channel, R"({"videos":[]})", R"({"videos":[]})"},
        ResultCase{"EmptyBodyIsNotJson", trending, "", std::nullopt},
        ResultCase{"HtmlIsNotJson", video, "<html>busy</html>", std::nullopt},
        ResultCase{"ScalarIsNotABody", trending, "42", std::nullopt},
        ResultCase{"TruncatedJson", channel, R"([{"videoId":"a")", std::nullopt},
        // Suggestions: the list under "suggestions".
        ResultCase{"Suggestions", suggestions, R"({"query":"ca","suggestions":["cats","cars"]})", R"(["cats","cars"])"},
        ResultCase{"SuggestionsMissing", suggestions, R"({"query":"ca"})", std::nullopt},
        ResultCase{"SuggestionsNotAList", suggestions, R"({"suggestions":"cats"})", std::nullopt},
        ResultCase{"SuggestionsFromAList", suggestions, R"([{"suggestions":["x"]}])", std::nullopt},
        // Search: records whose "lengthSeconds" has the integer value 0 go, order kept.
        ResultCase{"SearchFilter", search,
                   R"([{"videoId":"none"},{"videoId":"zero","lengthSeconds":0},{"videoId":"long","lengthSeconds":125}])",
                   R"([{"videoId":"long","lengthSeconds":125}])"},
        ResultCase{"SearchKeepsOrder", search,
                   R"([{"id":1,"lengthSeconds":3},{"id":2,"lengthSeconds":0},{"id":3,"lengthSeconds":"12abc"},{"id":4,"lengthSeconds":1.9}])",
                   R"([{"id":1,"lengthSeconds":3},{"id":3,"lengthSeconds":"12abc"},{"id":4,"lengthSeconds":1.9}])"},
        ResultCase{"SearchWrongValueTypes", search,
                   R"([{"lengthSeconds":"abc"},{"lengthSeconds":null},{"lengthSeconds":[5]},{"lengthSeconds":0.4},
                       {"lengthSeconds":-1},7,"text",null,[{"lengthSeconds":5}]])",
                   R"([{"lengthSeconds":-1}])"},
        ResultCase{"SearchEmptyList", search, "[]", "[]"},
        ResultCase{"SearchNotAList", search, R"({"lengthSeconds":5})", std::nullopt},
        ResultCase{"SearchNotJson", search, "nope", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueFixture, InvidiousSurvivesHugeAndDeeplyNestedBodies)
{
    // 200,000 records (about 6 MB): parsed and filtered like any other list.
    std::string huge = "[";
    // i % 2 alternates between 0 and 1, starting with 0, so exactly half of the 200,000 records
    // have a length to keep.
    for (int i = 0; i < 200000; ++i)
        huge += std::string(i ? "," : "") + R"({"videoId":"x","lengthSeconds":)" + std::to_string(i % 2) + "}";
    huge += "]";
    server.respond("/api/v1/search", FakeResponse::ok(huge));
    auto results = InvidiousAPI::getSearchResultsFor("x");
    ASSERT_TRUE(results);
    // A size of 100,000 shows that the filter went through the whole list, with nothing cut off at
    // the end.
    EXPECT_EQ(results->as_array().size(), 100000u);

    // Nesting far deeper than any answer: refused by the parser, not a stack overflow.
    server.respond("/api/v1/trending", FakeResponse::ok(std::string(100000, '[') + std::string(100000, ']')));
    // The refusal looks like any other body that is not JSON: no value, and no alert, because the
    // server did answer.
    EXPECT_FALSE(InvidiousAPI::getTrending());
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

// A plain TEST without the fixture: the filter works on a value passed in, so it needs neither
// server nor settings.
TEST(InvidiousFilter, FilterSearchResultsWorksWithoutTheNetwork)
{
    // Lets a caller hand over the result of a failed query directly: no value in gives no value
    // out, and so does an object in place of a list.
    EXPECT_FALSE(InvidiousAPI::filterSearchResults(std::nullopt));
    EXPECT_FALSE(InvidiousAPI::filterSearchResults(parsed(R"({"a":1})")));
    // Lengths written as strings are read as numbers: "0" goes and "7" stays.
    EXPECT_EQ(*InvidiousAPI::filterSearchResults(parsed(R"([{"lengthSeconds":"0"},{"lengthSeconds":"7"}])")),
              parsed(R"([{"lengthSeconds":"7"}])"));
}

} // namespace
} // namespace quill::test
