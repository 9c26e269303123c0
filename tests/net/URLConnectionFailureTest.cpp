// The transport's failure path: what a libcurl failure returns, writes and logs.
#include "net/URLConnection.h"
#include "support/FakeServer.h"
#include "support/TestCertificates.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

namespace quill::test {
namespace {

// A loopback port that refuses connections: bound, never listening, for as long as it lives.
class ClosedPort {
public:
    // The port is left at 0 in the address, so the system picks a free one at bind, and
    // getsockname reads back which. Without listen, connection attempts are refused, while the
    // open socket keeps the port from being given to others.
    ClosedPort()
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no loopback port";
        port_ = ntohs(address.sin_port);
    }
    ~ClosedPort() { ::close(socket_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/trending"; }

private:
    int socket_ = -1;
    int port_ = 0;
};

struct FailureCase {
    const char* name;
    // Built only when the case runs, so the lambdas can read the ports of the fixture's servers.
    std::function<URLRequest()> request;
    int curlCode; // in the log line only
};

class URLConnectionFailure : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        // 1000 of the 5000 bytes are sent before the connection drops, so the failure comes after
        // part of the body has arrived.
        cut.dropAfter = 1000;
        server.respond("/cut", cut);
        untrusted.respond("/", FakeResponse::ok("never"));
    }

    FakeServer server;
    FakeResponse cut = FakeResponse::ok(std::string(5000, 'x'));
    ClosedPort closedPort;
    // Must stand before untrusted, which is constructed from it.
    TestCertificates otherAuthority;
    FakeServer untrusted{otherAuthority};
};

TEST_F(URLConnectionFailure, ReturnsNilAndTheTransportErrorAndLeavesTheResponsePlace)
{
    const FailureCase cases[] = {
        {"unreachable host", [&] { return URLRequest(closedPort.url()); }, 7},
        {"untrusted certificate", [&] { return URLRequest(untrusted.url("/")); }, 60},
        {"https to a plain server", [&] { return URLRequest("https://127.0.0.1:" + std::to_string(server.port()) + "/cut"); }, 35},
        {"no URL", [] { return URLRequest(); }, 3},
        {"connection dropped mid-body", [&] { return URLRequest(server.url("/cut")); }, 18},
        {"not http", [] { return URLRequest("file:///etc/hostname"); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, started before the request, so the last line checked
        // belongs to this case.
        LogCapture log;
        Outcome outcome = send(c.request());
        // This holds for the dropped connection too: the part already received is discarded, not
        // returned.
        EXPECT_EQ(outcome.body, std::nullopt);
        EXPECT_TRUE(outcome.isTransportError());
        EXPECT_TRUE(outcome.responseUntouched());
        auto lines = log.lines();
        ASSERT_FALSE(lines.empty());
        // The libcurl code shows up only here; the error handed to the caller is the same for all
        // six cases.
        EXPECT_EQ(lines.back(), "--- NSURLConnection+LibCurl Wrapper Error --- ret = " + std::to_string(c.curlCode));
    }
}

TEST_F(URLConnectionFailure, StoresNothingWhenTheCallerGaveNoPlaces)
{
    // Both a refused connection and a request without a URL must cope with null for the response
    // and error places.
    EXPECT_EQ(URLConnection::sendSynchronousRequest(URLRequest(closedPort.url()), nullptr, nullptr), std::nullopt);
    EXPECT_EQ(URLConnection::sendSynchronousRequest(URLRequest(), nullptr, nullptr), std::nullopt);
}

} // namespace
} // namespace quill::test
