// The transport's log lines, and the addresses it must never write.
#include "net/URLConnection.h"
#include "support/FakeServer.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

namespace quill::test {
namespace {

class URLConnectionLog : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        server.respond("/api", FakeResponse::ok("{}"));
        server.respond("/gone", FakeResponse::withStatus(410));
    }

    static void useWevidiKey(const std::string& key)
    {
        Config config;
        config.setValue(Config::kWevidiKey, key);
        Config::setShared(std::move(config));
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
    EXPECT_EQ(log.lines(), std::vector<std::string>{"response code:200"});
}

TEST_F(URLConnectionLog, NeverWritesAnAddressHoldingTheWevidiKey)
{
    useWevidiKey("K3y+Secret/Value");
    const std::string withKey[] = {
        server.url("/api?key=K3y+Secret/Value&action=trending"),
        server.url("/api?key=K3y%2BSecret%2FValue&action=trending"), // percent-encoded
        server.url("/K3y+Secret/Value"),
    };
    for (const auto& url : withKey) {
        SCOPED_TRACE(url);
        LogCapture log;
        send(URLRequest(url));
        EXPECT_FALSE(log.contains("itadakimasu"));
        EXPECT_FALSE(log.contains("Secret"));
    }
    LogCapture log;
    const std::string other = server.url("/api?key=another&action=trending");
    send(URLRequest(other));
    EXPECT_TRUE(log.contains("itadakimasu = " + other));
}

} // namespace
} // namespace quill::test
