// What the catalogue clients make of a server that never answers or redirects where a request
// may not go: an ordinary failed attempt, retried once, then the server-error alert.
#include "catalogue/InvidiousAPI.h"
#include "catalogue/WevidiAPI.h"

#include "CatalogueFixture.h"

#include "support/ShortTransferLimits.h"
#include "support/SlowServer.h"

#include <gmock/gmock.h>

namespace quill::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Each test sets up a local server that misbehaves in one way, runs a trending query on the test
// thread and then looks at the servers' own counters, the visible alerts and, where it matters,
// the captured log. The counters show how many attempts were made and whether a redirect was
// followed. The fixture's server is the redirect target in the https test and the redirecting
// server in the Wevidi one.
TEST_F(CatalogueFixture, AServerThatNeverAnswersIsAFailedAttemptRetriedOnce)
{
    ShortTransferLimits limits;
    SlowServer silent({SlowServer::Mode::Silent});
    setApiEndpoint(silent.url("/api/v1"));

    EXPECT_FALSE(InvidiousAPI::getTrending());

    EXPECT_EQ(silent.connections(), 2u);
    EXPECT_THAT(logLines(), Contains("request to " + silent.url("/api/v1/trending") + " stalled: nothing received for 2 s"));
    expectOneServerErrorAlert();
}

TEST_F(CatalogueFixture, ATrendingAnswerRedirectingFromHttpsToHttpIsRefused)
{
    FakeServer https(FakeServer::Scheme::Https);
    https.respond("/api/v1/trending", FakeResponse::redirect(server.url("/api/v1/trending")));
    // The target would give a valid list, so a client that followed the redirect would return a
    // result and fail the first check below.
    server.respond("/api/v1/trending", FakeResponse::ok(R"([{"videoId":"planted"}])"));
    setApiEndpoint(https.url("/api/v1"));

    EXPECT_FALSE(InvidiousAPI::getTrending());

    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(https.requestCount(), 2u);
    expectOneServerErrorAlert();
}

TEST_F(CatalogueFixture, TheWevidiKeyFollowsNoRedirectToAnotherOrigin)
{
    FakeServer elsewhere; // the same host, another port
    elsewhere.respond("/api", FakeResponse::ok(R"({"videos":[{"video_id":"planted"}]})"));
    for (int status : {302, 307}) {
        SCOPED_TRACE(status);
        server.respondWith("/api", [&](const RecordedRequest& request) {
            return FakeResponse::redirect(elsewhere.url(request.target), status);
        });

        EXPECT_FALSE(WevidiAPI::getTrending());

        expectOneServerErrorAlert();
        // The next pass expects exactly one alert again; without this, the pass for 307 would find
        // two.
        for (auto& alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
    }
    EXPECT_EQ(elsewhere.requestCount(), 0u);
    // These are the characters of the key before its percent escape, so the check matches the key
    // whether it is logged as configured, decoded or encoded again.
    for (const auto& line : logLines())
        EXPECT_THAT(line, ::testing::Not(HasSubstr("K3y")));
}

} // namespace
} // namespace quill::test
