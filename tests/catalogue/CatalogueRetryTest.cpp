// The exchange both clients share: one retry, the log lines, the server-error alert.
#include "catalogue/InvidiousAPI.h"
#include "catalogue/WevidiAPI.h"

#include "CatalogueFixture.h"

#include <gmock/gmock.h>

#include "platform/foundation/threads/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

namespace quill::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Puts both catalogue clients through the same scripted server answers and expects the same
// reaction from each. The parameterised suite pairs every client with every case; its test scripts
// the answers on the fixture's server, runs the query once and compares requests, result, alert
// and log lines with the case. The single tests after it cover what a list of statuses cannot
// express: transport failures, the alert's button and queries made off the main thread.
struct RetryCase {
    const char* name;
    std::vector<int> statuses; // the server's answers in order (the last one repeats)
    // Total over both attempts: 1 when the first answer is accepted, otherwise 2.
    std::size_t requests;
    bool result;
    bool alert;
};

struct Client {
    const char* name;
    const char* path; // where the server is asked
    std::function<std::optional<JsonValue>()> query;
};

// Both clients reach the same fake server by different routes: Invidious through the published
// apiEndpoint, Wevidi through the AppConfig that the fixture's SetUp shares.
const Client kClients[] = {
    {"Invidious", "/api/v1/trending", [] { return InvidiousAPI::executeQuery("trending"); }},
    {"Wevidi", "/api", [] { return WevidiAPI::executeQuery("trending"); }},
};

class RetryTest : public CatalogueFixture,
                  public ::testing::WithParamInterface<std::tuple<Client, RetryCase>> {};

TEST_P(RetryTest, RetriesOnceThenShowsTheServerErrorAlert)
{
    const auto& [client, c] = GetParam();
    std::vector<FakeResponse> answers;
    // The failing statuses are given a valid JSON body as well, so that a rejected answer points
    // to its status and not to the parser.
    for (int status : c.statuses)
        answers.push_back(status == 200 ? FakeResponse::ok(R"({"ok":true})") : FakeResponse::withStatus(status, R"({"e":1})"));
    server.respond(client.path, answers);

    auto result = client.query();

    EXPECT_EQ(server.requestCount(), c.requests);
    EXPECT_EQ(result.has_value(), c.result);
    if (c.result) {
        EXPECT_EQ(*result, *Json::parse(R"({"ok":true})"));
    }
    if (c.alert)
        expectOneServerErrorAlert();
    else
        EXPECT_TRUE(AlertView::visibleAlerts().empty());

    // "Error = %@" after a failed first attempt only; a status error carries no error object.
    auto lines = logLines();
    auto errorLines = std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.rfind("Error = ", 0) == 0; });
    // Only the first status decides, because a second failure adds no line: {404, 500} gives one
    // line, {200} none.
    EXPECT_EQ(errorLines, c.statuses.front() == 200 ? 0 : 1);
    if (c.statuses.front() != 200) {
        EXPECT_THAT(lines, Contains("Error = (null)"));
    }
}

// Two clients times five cases make ten tests.
INSTANTIATE_TEST_SUITE_P(
    Sequences, RetryTest,
    ::testing::Combine(::testing::ValuesIn(kClients),
                       ::testing::Values(RetryCase{"FirstSucceeds", {200}, 1, true, false},
                                         RetryCase{"SecondSucceeds", {503, 200}, 2, true, false},
                                         RetryCase{"BothFail", {503}, 2, false, true},
                                         RetryCase{"NotFoundThenServerError", {404, 500}, 2, false, true},
                                         RetryCase{"NoContentIsNoBody", {204}, 2, false, true})),
    [](const auto& info) {
        // Test names must be unique within the suite, so the client's name goes first, as in
        // "InvidiousBothFail" and "WevidiBothFail".
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

TEST_F(CatalogueFixture, InvidiousLogsTheUrlAfterASuccessfulAttemptOnly)
{
    server.respond("/api/v1/trending", {FakeResponse::withStatus(503), FakeResponse::ok("[]")});
    InvidiousAPI::getTrending();
    EXPECT_THAT(logLines(), Contains("URL = " + server.url("/api/v1/trending")));

    // A different path is needed here: the captured lines pile up over the whole test, and the
    // trending URL is already among them.
    server.respond("/api/v1/videos/x", FakeResponse::withStatus(503));
    InvidiousAPI::getVideoFor("x");
    EXPECT_THAT(logLines(), Not(Contains("URL = " + server.url("/api/v1/videos/x"))));
}

TEST_F(CatalogueFixture, TransportFailureLogsTheErrorObjectAndAlerts)
{
    // Nothing listens on port 1 of the loopback address.
    setApiEndpoint("http://127.0.0.1:1/api/v1");

    EXPECT_FALSE(InvidiousAPI::getTrending());

    // A status error prints "(null)" at this place, while a refused connection has an error object
    // to describe. Only the start is matched, which leaves the rest of the description free to
    // vary.
    EXPECT_THAT(logLines(), Contains(StartsWith("Error = Error Domain=QuillNSURLConnectionDomain Code=9231")));
    expectOneServerErrorAlert();
}

TEST_F(CatalogueFixture, DroppedConnectionCountsAsAFailedAttempt)
{
    FakeResponse dropped = FakeResponse::ok(R"([{"videoId":"a"}])");
    dropped.dropAfter = 5;
    server.respond("/api/v1/trending", {dropped, FakeResponse::ok("[]")});

    auto result = InvidiousAPI::getTrending();

    ASSERT_TRUE(result);
    // The empty list can only be the second answer; the dropped one held an entry, so accepting a
    // partly received body would show here.
    EXPECT_EQ(*result, JsonValue(JsonArray()));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

TEST_F(CatalogueFixture, OkOnlyDismissesTheAlert)
{
    server.respond("/api/v1/trending", FakeResponse::withStatus(503));
    InvidiousAPI::getTrending();
    expectOneServerErrorAlert();

    AlertView::visibleAlerts()[0]->pressButton(0);
    // Runs what is queued on the main loop first, so that a request or alert posted by the press
    // would be seen by the checks below.
    RunLoop::drain();

    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_EQ(server.requestCount(), 2u); // no request after the alert
}

TEST_F(CatalogueFixture, AlertFromABackgroundThreadIsHandedToTheMainQueue)
{
    server.respond("/api/v1/videos/v1", FakeResponse::withStatus(503));
    server.respond("/api", FakeResponse::withStatus(503));

    // The queries must return without the main thread's help: this thread does not run the
    // event loop until both have returned.
    auto lookup = std::async(std::launch::async, [] {
        // One worker makes both queries, in an order that C++ leaves open, so nothing below may
        // depend on which alert comes first.
        return std::make_pair(InvidiousAPI::getVideoFor("v1").has_value(), WevidiAPI::getTrending().has_value());
    });
    ASSERT_EQ(lookup.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(lookup.get(), std::make_pair(false, false));
    EXPECT_TRUE(AlertView::visibleAlerts().empty()) << "shown only when the main queue runs";

    // Each failed query hands over one alert, hence two; the condition becomes true only once both
    // have been shown.
    EXPECT_TRUE(RunLoop::runUntil([] { return AlertView::visibleAlerts().size() == 2; }));
    for (const auto& alert : AlertView::visibleAlerts())
        EXPECT_EQ(alert->title(), "Oops!");
}

} // namespace
} // namespace quill::test
