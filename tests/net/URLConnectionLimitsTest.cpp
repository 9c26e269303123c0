// No server can hold a call of the transport longer than the transfer limits, or make it
// receive more than the body limit: each such end is the ordinary failure (nil, 9231) with
// a log line naming the cause and the address without its query.
#include "net/URLConnection.h"
#include "platform/foundation/threads/MainThreadWait.h"
#include "support/FakeServer.h"
#include "support/ShortTransferLimits.h"
#include "support/SlowServer.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace quill::test {
namespace {

using Clock = std::chrono::steady_clock;

struct BoundCase {
    const char* name;
    SlowServer::Options server;
    const char* scheme;
    const char* cause; // in the log line
    std::chrono::milliseconds atLeast;
};

TEST(URLConnectionLimits, ASilentOrTricklingServerEndsTheCallAtItsBound)
{
    ShortTransferLimits limits; // 1 s to connect, 2 s without receiving, 4 s in all
    const BoundCase cases[] = {
        // Accepts, takes the request, never answers: nothing received.
        {"silent", {SlowServer::Mode::Silent}, "http", "stalled: nothing received for 2 s", std::chrono::seconds(2)},
        // Accepts and never answers the TLS handshake: no connection.
        {"silent TLS", {SlowServer::Mode::Silent}, "https", "timed out: no connection within 1 s", std::chrono::seconds(1)},
        // One byte every 300 ms is never a stall, but the whole call is bounded.
        {"trickle", {SlowServer::Mode::Trickle, std::chrono::milliseconds(300)}, "http",
         "timed out: not done within 4 s", std::chrono::seconds(4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SlowServer server(c.server);
        LogCapture log;
        const auto started = Clock::now();
        Outcome outcome = send(URLRequest(server.url("/api/v1/trending?region=GB&key=K", c.scheme)));
        const auto took = Clock::now() - started;

        EXPECT_EQ(outcome.body, std::nullopt);
        EXPECT_TRUE(outcome.isTransportError());
        EXPECT_TRUE(outcome.responseUntouched());
        EXPECT_GE(took, c.atLeast - std::chrono::milliseconds(50)); // libcurl's timers may fire a little early
        EXPECT_LT(took, c.atLeast + std::chrono::seconds(5));
        EXPECT_TRUE(log.contains("request to " + server.url("/api/v1/trending", c.scheme) + " " + c.cause));
        EXPECT_TRUE(log.contains("--- NSURLConnection+LibCurl Wrapper Error --- ret = "));
        for (const auto& line : log.lines()) {
            if (line.starts_with("request to ")) {
                EXPECT_EQ(line.find("key="), std::string::npos) << line;
            }
        }
    }
}

TEST(URLConnectionLimits, TheRealLimitsAreTenFifteenAndSixtySecondsAnd64MiB)
{
    const CurlTransfer::Limits limits;
    EXPECT_EQ(limits.connect, std::chrono::seconds(10));
    EXPECT_EQ(limits.stall, std::chrono::seconds(15));
    EXPECT_EQ(limits.total, std::chrono::seconds(60));
    EXPECT_EQ(limits.maximumBody, std::size_t(64) << 20);
    EXPECT_EQ(CurlTransfer::limits().total, limits.total);
}

TEST(URLConnectionLimits, StopsReceivingPast64MiB)
{
    constexpr std::size_t MiB = std::size_t(1) << 20;
    const struct {
        const char* name;
        std::size_t bytes;
        bool announced;
        bool received;
    } cases[] = {
        {"Content-Length: 100 MiB", 100 * MiB, true, false},
        {"100 MiB without a length", 100 * MiB, false, false},
        {"one byte over", 64 * MiB + 1, false, false},
        {"exactly 64 MiB", 64 * MiB, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SlowServer server({SlowServer::Mode::Flood, {}, c.bytes, c.announced});
        LogCapture log;
        Outcome outcome = send(URLRequest(server.url("/big?page=1")));
        EXPECT_EQ(log.contains("request to " + server.url("/big") + " failed: the answer is larger than 64 MiB"),
                  !c.received);
        if (c.received) {
            ASSERT_TRUE(outcome.body);
            EXPECT_EQ(outcome.body->size(), c.bytes);
            continue;
        }
        EXPECT_EQ(outcome.body, std::nullopt);
        EXPECT_TRUE(outcome.isTransportError());
        if (c.bytes > 64 * MiB + 1) {
            EXPECT_LT(server.bytesSent(), c.bytes); // the call hung up
        }
    }
}

// The hook that the toolkit installs to show the busy pointer.
std::atomic<int> hookCalls{0};
std::atomic<bool> waitingSeen{false};
void recordWait(bool waiting)
{
    ++hookCalls;
    waitingSeen = waiting;
}

TEST(URLConnectionLimits, ACallOnTheMainThreadIsAMainThreadWait)
{
    MainThreadWait::setHook(recordWait);
    FakeServer server;
    std::atomic<bool> waitingDuringTheRequest{false};
    server.respondWith("/trending", [&](const RecordedRequest&) {
        waitingDuringTheRequest = waitingSeen.load();
        return FakeResponse::ok("[]");
    });
    const int before = hookCalls;
    EXPECT_EQ(send(URLRequest(server.url("/trending"))).body, "[]");
    MainThreadWait::setHook(nullptr);
    EXPECT_TRUE(waitingDuringTheRequest);
    EXPECT_FALSE(waitingSeen);
    EXPECT_EQ(hookCalls - before, 2);
}

} // namespace
} // namespace quill::test
