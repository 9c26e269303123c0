/*
 * Runs the query command inside the test process and checks its output, its exit status and the
 * requests it sends. Both backends are pointed at one local server, so the target of a request
 * shows which of them was used. The table of cases covers answers that succeed, and the tests
 * after it cover failures, which print nothing, exit with 1 and may leave an alert. Settings,
 * configuration and alerts belong to the whole process, so the fixture sets them before each test
 * and clears alerts and configuration afterwards.
 */
#include "app/CommandLine.h"

#include "TestSettings.h"

#include "settings/AppConfig.h"
#include "platform/ui/alerts/AlertView.h"
#include "platform/ui/application/Application.h"
#include "support/FakeServer.h"
#include "support/ShortTransferLimits.h"
#include "support/SlowServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace quill::test {
namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

class QueryCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useStore(R"({"backend":0})");
        // KEY and UID are placeholders that reappear in the expected target
        // /api?key=KEY&uid=UID&action=trending.
        Config config;
        config.setValue(AppConfig::kWevidiEndpoint, server.baseUrl());
        config.setValue(AppConfig::kWevidiKey, "KEY");
        config.setValue(AppConfig::kWevidiUserId, "UID");
        AppConfig::setShared(std::move(config));
    }

    void TearDown() override
    {
        // Visible alerts outlive the command that raised them. One left over would break the next
        // test that expects exactly one alert, or none.
        for (auto& alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        AppConfig::setShared(AppConfig::defaults());
    }

    // The settings store: the given members plus apiEndpoint = the server's "/api/v1".
    void useStore(const std::string& members)
    {
        // The parse result is used unchecked, so members must be the text of a JSON object. An
        // apiEndpoint among them is overwritten.
        auto store = *Json::parse(members);
        store.as_object()["apiEndpoint"] = server.url("/api/v1");
        TestSettings::reset(Json::serialize(store));
    }

    static Outcome run(const std::vector<std::string>& args)
    {
        std::ostringstream out, err;
        int code = CommandLine::run(args, out, err);
        return {code, out.str(), err.str()};
    }

    // New for each test, so the recorded requests start at none.
    FakeServer server;
};

// One successful query. The name becomes part of the test's name, so it has to be unique and made
// of letters and digits. The store holds the members given to useStore, and printed is the
// expected output without its final line break.
struct QueryCase {
    const char* name;
    const char* store;
    std::vector<std::string> args;
    const char* target; // the one request expected
    const char* body;   // the server's answer
    const char* printed;
};

class QueryCommandCaseTest : public QueryCommandTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryCommandCaseTest, PrintsTheResultAsOneLineOfJson)
{
    const auto& c = GetParam();
    // Replaces the store written by SetUp, so a case with {} really runs without a stored backend.
    useStore(c.store);
    server.respond(c.target, FakeResponse::ok(c.body));

    auto result = run(c.args);

    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, std::string(c.printed) + "\n");
    // The whole list of targets is compared and not just its length, so an extra request fails and
    // the message shows what was asked instead.
    std::vector<std::string> targets;
    for (const auto& request : server.requests())
        targets.push_back(request.target);
    EXPECT_EQ(targets, std::vector<std::string>{c.target});
    EXPECT_EQ(Application::sharedApplication().delegate(), nullptr) << "the command's delegate is not left behind";
}

// Several cases test more than the path. Trending's answer contains spaces that the output lacks,
// so the JSON is written anew and not passed through. The -- lets an id starting with a dash
// through as an argument and not as an option. "cats & dogs" must arrive as cats%20%26%20dogs, as
// a bare & would start another parameter. Of the two search results, the one with lengthSeconds 0
// is dropped and only b is printed. Suggestions are unwrapped from their object to the bare array.
INSTANTIATE_TEST_SUITE_P(
    Queries, QueryCommandCaseTest,
    ::testing::Values(
        QueryCase{"Trending", R"({"backend":0})", {"query", "trending"}, "/api/v1/trending",
                  "[ {\"videoId\" : \"a\"} ]", R"([{"videoId":"a"}])"},
        QueryCase{"Video", R"({"backend":0})", {"query", "video", "dQw4w9WgXcQ"}, "/api/v1/videos/dQw4w9WgXcQ",
                  R"({"videoId":"dQw4w9WgXcQ"})", R"({"videoId":"dQw4w9WgXcQ"})"},
        QueryCase{"VideoStartingWithDash", R"({"backend":0})", {"query", "video", "--", "-x_1"}, "/api/v1/videos/-x_1",
                  R"({"videoId":"-x_1"})", R"({"videoId":"-x_1"})"},
        QueryCase{"Suggestions", R"({"backend":0})", {"query", "suggestions", "cats & dogs"},
                  "/api/v1/search/suggestions?q=cats%20%26%20dogs", R"({"suggestions":["cats and dogs"]})",
                  R"(["cats and dogs"])"},
        QueryCase{"SearchFiltered", R"({"backend":0})", {"query", "search", "cats"}, "/api/v1/search?q=cats",
                  R"([{"videoId":"a","lengthSeconds":0},{"videoId":"b","lengthSeconds":9}])",
                  R"([{"videoId":"b","lengthSeconds":9}])"},
        // The channel's videos come from Invidious whatever the backend.
        QueryCase{"ChannelOnWevidi", "{}", {"query", "channel", "UC1"}, "/api/v1/channels/UC1/videos", "[]", "[]"},
        // No backend stored: Wevidi.
        QueryCase{"WevidiTrending", "{}", {"query", "trending"}, "/api?key=KEY&uid=UID&action=trending",
                  R"({"videos":[{"video_id":"w"}]})", R"([{"video_id":"w"}])"},
        QueryCase{"WevidiSuggestionsFromInvidious", R"({"backend":1})", {"query", "suggestions", "ca"},
                  "/api/v1/search/suggestions?q=ca", R"({"suggestions":[]})", "[]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryCommandTest, NoResultPrintsNothingAndExitsOne)
{
    // The 503 is asked for twice, the first attempt and one more, and only a single alert results
    // from both.
    server.respond("/api/v1/trending", FakeResponse::withStatus(503));

    auto result = run({"query", "trending"});

    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(server.requestCount(), 2u);
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(AlertView::visibleAlerts()[0]->title(), "Oops!");
}

// The transfer succeeds here and only the parsing fails. That also ends with status 1 and no
// output, but unlike the failed transfer above it raises no alert.
TEST_F(QueryCommandTest, BodyThatIsNotJsonExitsOneWithoutAlert)
{
    server.respond("/api/v1/videos/x", FakeResponse::ok("<html></html>", "text/html"));

    auto result = run({"query", "video", "x"});

    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.out.empty());
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

// A server that accepts and never answers: two bounded attempts, then the same end as any
// failure.
TEST_F(QueryCommandTest, AServerThatNeverAnswersEndsLikeAnyFailure)
{
    ShortTransferLimits limits;
    SlowServer silent({SlowServer::Mode::Silent});
    // Written directly and not through useStore, which would put the fixture's answering server
    // back in as apiEndpoint.
    TestSettings::reset(R"({"backend":0,"apiEndpoint":")" + silent.url("/api/v1") + R"("})");

    auto result = run({"query", "trending"});

    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.out.empty());
    // One connection per attempt, the same count as for the 503 answer.
    EXPECT_EQ(silent.connections(), 2u);
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(AlertView::visibleAlerts()[0]->title(), "Oops!");
}

} // namespace
} // namespace quill::test
