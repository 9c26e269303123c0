/*
 * Runs the KestrelUtils calls against the fixture's fake server and checks which path they ask for
 * under a given backend setting. The parameterised suite pairs a stored operation with a backend
 * name and the expected path, or nullptr when no request may leave. The operations take no backend
 * argument, so the setting has to be in place before the call; the recorded requests then show
 * where it went. The single tests cover the keys of a Wevidi record, empty settings and a failing
 * server.
 */
#include "catalogue/KestrelUtils.h"

#include "CatalogueFixture.h"

#include <functional>

namespace quill::test {
namespace {

using Operation = std::function<std::optional<JsonValue>()>;

struct RouteCase {
    const char* name;
    const char* backend;
    Operation operation;
    const char* path; // the path that must be asked (the query is ignored); nullptr: no request
};

// Kept as callables so that nothing is sent while the case table is built: the call happens in the
// test body, after setBackend.
const Operation trending = [] { return KestrelUtils::getTrending(); };
const Operation video = [] { return KestrelUtils::getVideoFor("v1"); };
const Operation suggestions = [] { return KestrelUtils::getSuggestionsFor("ca"); };
const Operation search = [] { return KestrelUtils::getSearchResultsFor("cats"); };

class KestrelUtilsRouteTest : public CatalogueFixture, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(KestrelUtilsRouteTest, ForwardsByTheBackendSetting)
{
    const auto& c = GetParam();
    setBackend(c.backend);
    // Each client's answer has the shape its operations expect, so every route gives a value.
    server.respond("/api", FakeResponse::ok(R"({"videos":[{"video_id":"w"}],"video_id":"w"})"));
    server.respond("/api/v1/trending", FakeResponse::ok(R"([{"videoId":"i"}])"));
    server.respond("/api/v1/videos/v1", FakeResponse::ok(R"({"videoId":"v1"})"));
    server.respond("/api/v1/search/suggestions", FakeResponse::ok(R"({"suggestions":["cats"]})"));
    server.respond("/api/v1/search", FakeResponse::ok(R"([{"videoId":"i","lengthSeconds":5}])"));

    auto result = c.operation();

    auto requests = server.requests();
    if (c.path) {
        EXPECT_TRUE(result);
        // ASSERT rather than EXPECT, because the next line indexes the list and must not run when
        // it is empty.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path(), c.path);
    } else {
        // A nil result alone could also come from a failed request, so the empty request list is
        // what proves that nobody was asked.
        EXPECT_FALSE(result);
        EXPECT_TRUE(requests.empty());
    }
    // An unmatched backend name is silent too: nil without an alert, unlike the 503 case at the
    // end.
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

// The unmatched names differ from the real ones by a whole word, a capital letter, a trailing
// space, or by being empty. Case names become test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Routes, KestrelUtilsRouteTest,
    ::testing::Values(
        RouteCase{"InvidiousTrending", "invidious", trending, "/api/v1/trending"},
        RouteCase{"InvidiousVideo", "invidious", video, "/api/v1/videos/v1"},
        RouteCase{"InvidiousSuggestions", "invidious", suggestions, "/api/v1/search/suggestions"},
        RouteCase{"InvidiousSearch", "invidious", search, "/api/v1/search"},
        RouteCase{"WevidiTrending", "wevidi", trending, "/api"},
        RouteCase{"WevidiVideo", "wevidi", video, "/api"},
        // Wevidi has no suggestions: they come from the Invidious base.
        RouteCase{"WevidiSuggestions", "wevidi", suggestions, "/api/v1/search/suggestions"},
        RouteCase{"WevidiSearch", "wevidi", search, "/api"},
        // Exact comparison: anything else asks nobody.
        RouteCase{"OtherTrending", "youtube", trending, nullptr},
        RouteCase{"OtherVideo", "Invidious", video, nullptr},
        RouteCase{"OtherSuggestions", "wevidi ", suggestions, nullptr},
        RouteCase{"EmptySearch", "", search, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueFixture, WevidiTrendingRecordsKeepWevidiKeys)
{
    setBackend(Settings::kWevidi);
    server.respond("/api", FakeResponse::ok(
                               R"({"videos":[{"video_id":"a","title":"T","author_displayname":"A","length":"61",
                                   "views":7,"thumbnail_small":"https://t/a.jpg"}]})"));

    auto records = KestrelUtils::getTrending();

    ASSERT_TRUE(records && records->is_array());
    const auto& record = records->as_array().at(0);
    for (const char* key : {"video_id", "author_displayname", "length", "views", "thumbnail_small"})
        EXPECT_TRUE(Json::find(record, key)) << key;
    // The record is not translated to Invidious names, so whoever reads it must choose keys by
    // backend.
    EXPECT_FALSE(Json::find(record, "videoId"));
}

TEST_F(CatalogueFixture, NothingPublishedMeansNoRequest)
{
    Settings::publish(Settings{});
    EXPECT_FALSE(KestrelUtils::getTrending());
    EXPECT_FALSE(KestrelUtils::getSuggestionsFor("x"));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(CatalogueFixture, ClientFailurePassesThroughTheFacade)
{
    server.respond("/api", FakeResponse::withStatus(503));
    setBackend(Settings::kWevidi);

    EXPECT_FALSE(KestrelUtils::getVideoFor("v1"));

    // One call makes two requests: the 503 is answered, the request is tried once more, and only
    // then does the single alert appear.
    EXPECT_EQ(server.requestCount(), 2u);
    expectOneServerErrorAlert();
}

} // namespace
} // namespace quill::test
