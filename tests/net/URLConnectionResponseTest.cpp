// What the transport returns for the answers a server can give.
#include "net/URLConnection.h"
#include "support/FakeServer.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace quill::test {
namespace {

using URLConnectionResponse = TransportTest;

// One answer of the server and what the caller should get for it. An expected value of nullopt
// means no data, which differs from a present but empty string.
struct StatusCase {
    int status;
    std::string body;
    std::optional<std::string> expected;
};

TEST_F(URLConnectionResponse, ReturnsTheBodyOnlyForStatus200AndNeverWritesTheErrorForAStatus)
{
    const StatusCase cases[] = {
        {200, R"({"videos":[]})", R"({"videos":[]})"},
        {200, "", std::string()}, // an empty body is empty data, not nil
        {404, R"({"error":"not found"})", std::nullopt},
        {201, "created", std::nullopt},
        {204, "", std::nullopt},
        {304, "", std::nullopt},
        {503, "busy", std::nullopt},
    };
    FakeServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Each round replaces the answer at the same path, so the cases differ in nothing but
        // status and body.
        server.respond("/answer", FakeResponse::withStatus(c.status, c.body));
        Outcome outcome = send(URLRequest(server.url("/answer")));
        EXPECT_EQ(outcome.body, c.expected);
        // A status such as 404 or 503 is a complete answer, not a transport failure. The caller's
        // error stays as it was, and a missing body is the only sign that the status was not 200.
        EXPECT_TRUE(outcome.errorUntouched());
        EXPECT_TRUE(outcome.responseUntouched());
    }
}

TEST_F(URLConnectionResponse, ReturnsTheBodyOfTheLastServerAnsweringWith200OverHttps)
{
    FakeServer server(FakeServer::Scheme::Https);
    server.respond("/video", FakeResponse::ok(R"({"videoId":"abc"})"));
    Outcome outcome = send(URLRequest(server.url("/video")));
    EXPECT_EQ(outcome.body, R"({"videoId":"abc"})");
}

TEST_F(URLConnectionResponse, FollowsUpTo30Redirects)
{
    FakeServer server;
    // /hop/0 -> /hop/1 -> ... -> /hop/30 (30 redirects), which answers.
    for (int i = 0; i < 30; ++i)
        server.respond("/hop/" + std::to_string(i), FakeResponse::redirect(server.url("/hop/" + std::to_string(i + 1)), i % 2 ? 302 : 301));
    server.respond("/hop/30", FakeResponse::ok("arrived"));
    EXPECT_EQ(send(URLRequest(server.url("/hop/0"))).body, "arrived");
    // Starting one hop later takes 29 redirects, so the chain also works just below the limit.
    EXPECT_EQ(send(URLRequest(server.url("/hop/1"))).body, "arrived");

    // One more hop is too many: the failure path, after 31 requests.
    server.respond("/hop/-1", FakeResponse::redirect(server.url("/hop/0"), 301));
    // The two calls above already made 31 and 30 requests, so only the difference belongs to the
    // call that follows.
    const std::size_t before = server.requestCount();
    Outcome outcome = send(URLRequest(server.url("/hop/-1")));
    EXPECT_EQ(outcome.body, std::nullopt);
    EXPECT_TRUE(outcome.isTransportError());
    // /hop/-1 and then /hop/0 to /hop/29 make 31 requests. The last of them answers with the 31st
    // redirect, which is not followed, so /hop/30 is not asked.
    EXPECT_EQ(server.requestCount() - before, 31u);
}

TEST_F(URLConnectionResponse, EndsARedirectLoop)
{
    FakeServer server;
    server.respond("/loop", FakeResponse::redirect("/loop", 302));
    Outcome outcome = send(URLRequest(server.url("/loop")));
    EXPECT_EQ(outcome.body, std::nullopt);
    EXPECT_TRUE(outcome.isTransportError());
    // The first request plus 30 followed redirects. Nothing detects the repeated address here; the
    // loop ends at the same limit as a long chain.
    EXPECT_EQ(server.requestCount("/loop"), 31u);
}

// Up to the body limit (see URLConnectionLimitsTest for what lies beyond it).
TEST_F(URLConnectionResponse, ReceivesALargeBodyWholeBelowTheLimit)
{
    // 20 MiB, or 20,971,520 bytes. The pattern repeats every 26 bytes, which does not divide a
    // power of two, so buffers of such a size put together in the wrong order would change the
    // contents and not only the length.
    std::string body(20 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + i % 26);
    // A zero byte in the middle, at 10,485,760, would cut the body in half if it were handled as a
    // C string anywhere on the way.
    body[body.size() / 2] = '\0'; // bytes, not text
    FakeServer server;
    server.respond("/big", FakeResponse::ok(body, "application/octet-stream"));
    Outcome outcome = send(URLRequest(server.url("/big")));
    ASSERT_TRUE(outcome.body);
    EXPECT_EQ(outcome.body->size(), body.size());
    // Compared inside EXPECT_TRUE so that a failure does not print two bodies of 20 MiB.
    EXPECT_TRUE(*outcome.body == body);
}

TEST_F(URLConnectionResponse, CallsOnSeveralThreadsAtOnceShareNothing)
{
    FakeServer http;
    FakeServer https(FakeServer::Scheme::Https);
    for (int i = 0; i < 4; ++i) {
        http.respond("/item/" + std::to_string(i), FakeResponse::ok("http " + std::to_string(i)));
        https.respond("/item/" + std::to_string(i), FakeResponse::ok("https " + std::to_string(i)));
    }
    std::vector<std::thread> threads;
    // Sized before the threads start. Each thread appends only to its own element, and the outer
    // vector does not grow, so no lock is needed.
    std::vector<std::vector<std::optional<std::string>>> results(8);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // Odd threads talk to the https server and even ones to the http server, so both kinds
            // of connection are in use at once. An answer that reached the wrong call would show
            // in its text.
            FakeServer& server = t % 2 ? https : http;
            for (int i = 0; i < 4; ++i)
                results[t].push_back(URLConnection::sendSynchronousRequest(
                    URLRequest(server.url("/item/" + std::to_string(i))), nullptr, nullptr));
        });
    }
    // The joins must come before the results are read, since nothing else orders the threads'
    // writes with the checks below.
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(results[t][i], (t % 2 ? "https " : "http ") + std::to_string(i)) << t << " " << i;
}

} // namespace
} // namespace quill::test
