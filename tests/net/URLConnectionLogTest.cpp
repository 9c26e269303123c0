// The transport's log lines, and the addresses it must never write.
#include "net/URLConnection.h"
#include "support/FakeServer.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

namespace quill::test {
namespace {

// Each test gets a fresh server with two fixed answers: /api gives 200 with "{}" and /gone gives
// 410, so both a success and a refusal can be logged.
class URLConnectionLog : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        server.respond("/api", FakeResponse::ok("{}"));
        server.respond("/gone", FakeResponse::withStatus(410));
    }

    FakeServer server;
};

TEST_F(URLConnectionLog, WritesTheAddressAndTheStatus)
{
    const std::string url = server.url("/api?action=trending");
    const std::string gone = server.url("/gone");
    LogCapture log;
    send(URLRequest(url));
    send(URLRequest(gone));
    // A request without an address is logged as (null) and then gets the error line in place of a
    // status line.
    send(URLRequest());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "itadakimasu = " + url,
                               "response code:200",
                               "itadakimasu = " + gone,
                               "response code:410",
                               "itadakimasu = (null)",
                               "--- NSURLConnection+LibCurl Wrapper Error --- ret = 3",
                           }));
}

TEST_F(URLConnectionLog, NeverWritesAnAddressMarkedSecret)
{
    URLRequest request(server.url("/api?key=anything&action=trending"));
    request.urlIsSecret = true;
    LogCapture log;
    EXPECT_EQ(send(request).body, "{}");
    // The whole log is compared, so the address line has to be missing altogether while the status
    // line is still written.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"response code:200"});
}

TEST_F(URLConnectionLog, NeverWritesAnAddressHoldingASecretOfTheRequest)
{
    // The same secret in three spellings: raw in the query, percent-encoded in the query (+ as
    // %2B, / as %2F), and raw in the path.
    const std::string withKey[] = {
        server.url("/api?key=K3y+Secret/Value&action=trending"),
        server.url("/api?key=K3y%2BSecret%2FValue&action=trending"), // percent-encoded
        server.url("/K3y+Secret/Value"),
    };
    for (const auto& url : withKey) {
        SCOPED_TRACE(url);
        URLRequest request(url);
        request.secrets = {"", "K3y+Secret/Value"}; // an empty secret matches nothing
        LogCapture log;
        send(request);
        EXPECT_FALSE(log.contains("itadakimasu"));
        // "Secret" reads the same in the raw and the encoded spelling, so this catches a leak in
        // any line, not just in the address line.
        EXPECT_FALSE(log.contains("Secret"));
    }
    // Secrets belong to their request: another one, or one whose secret is not in its
    // address, is written.
    const std::string other = server.url("/api?key=another&action=trending");
    URLRequest unrelated(other);
    unrelated.secrets = {"K3y+Secret/Value", ""};
    LogCapture log;
    send(unrelated);
    // This request has no secrets at all; those of the requests sent earlier must not affect it.
    send(URLRequest(other));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"itadakimasu = " + other, "response code:200",
                                                     "itadakimasu = " + other, "response code:200"}));
}

} // namespace
} // namespace quill::test
