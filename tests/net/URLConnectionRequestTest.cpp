// What the transport sends: methods, bodies and header lines.
#include "net/URLConnection.h"
#include "support/FakeServer.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

namespace quill::test {
namespace {

class URLConnectionRequest : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        server.respond("/echo", FakeResponse::ok("done"));
    }

    // Sends one request and returns what the server received.
    RecordedRequest roundTrip(const URLRequest& request)
    {
        // The server's record grows over the whole test, so the count is taken before sending; a
        // loop can then call this for case after case on one server.
        const std::size_t before = server.requestCount();
        EXPECT_EQ(send(request).body, "done");
        auto received = server.requests();
        EXPECT_EQ(received.size(), before + 1);
        // If nothing new arrived, an empty record is returned: back() would be undefined on an
        // empty list, or would pass off an earlier request as this one.
        return received.size() > before ? received.back() : RecordedRequest{};
    }

    FakeServer server;
};

// One request and what must reach the server. An empty optional among the sent fields means that
// the header must be absent, which differs from a header with an empty value. In the same way a
// request body of nullopt is no body, while an empty string is a body of no bytes.
struct MethodCase {
    const char* method;
    std::optional<std::string> body;
    std::optional<std::string> contentType; // a Content-Type field of the request
    const char* sentMethod;
    std::string sentBody;
    std::optional<std::string> sentContentType;
    std::optional<std::string> sentContentLength;
};

TEST_F(URLConnectionRequest, SendsEachMethodWithItsBody)
{
    // Content-Length is the body's size in bytes: "grant_type=x&code=y" has 12 + 1 + 6 = 19. A
    // POST without a type of its own is labelled as a form, even when it has no body, but a PUT
    // gets no default type. POST and PUT without a body still announce a length of 0; GET and
    // DELETE announce none.
    const MethodCase cases[] = {
        {"GET", std::nullopt, std::nullopt, "GET", "", std::nullopt, std::nullopt},
        {"POST", "grant_type=x&code=y", std::nullopt, "POST", "grant_type=x&code=y",
         "application/x-www-form-urlencoded", "19"},
        {"POST", R"({"a":1})", "application/json", "POST", R"({"a":1})", "application/json", "7"},
        {"POST", std::nullopt, std::nullopt, "POST", "", "application/x-www-form-urlencoded", "0"},
        {"PUT", "stored bytes", std::nullopt, "PUT", "stored bytes", std::nullopt, "12"},
        {"PUT", std::nullopt, std::nullopt, "PUT", "", std::nullopt, "0"},
        {"PUT", std::string(), std::nullopt, "PUT", "", std::nullopt, "0"},
        {"DELETE", std::nullopt, std::nullopt, "DELETE", "", std::nullopt, std::nullopt},
        // Other methods, and a method in another case, are a plain GET without the body.
        {"PATCH", "ignored", "text/plain", "GET", "", "text/plain", std::nullopt},
        {"get", "ignored", std::nullopt, "GET", "", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.body.value_or("<no body>"));
        URLRequest request(server.url("/echo"), c.method);
        request.body = c.body;
        if (c.contentType)
            request.setValue("Content-Type", *c.contentType);
        RecordedRequest received = roundTrip(request);
        EXPECT_EQ(received.method, c.sentMethod);
        EXPECT_EQ(received.body, c.sentBody);
        EXPECT_EQ(received.header("Content-Type"), c.sentContentType);
        EXPECT_EQ(received.header("Content-Length"), c.sentContentLength);
    }
}

TEST_F(URLConnectionRequest, SendsAPutBodyAgainAfterARedirectThatKeepsTheMethod)
{
    // Status 307 obliges the client to repeat both method and body, so the transport has to supply
    // the 100000 bytes a second time from their start.
    server.respond("/moved", FakeResponse::redirect(server.url("/echo"), 307));
    URLRequest request(server.url("/moved"), "PUT");
    request.body = std::string(100000, 'p');
    // roundTrip does not fit here, since it expects one new request and the redirect makes two.
    EXPECT_EQ(send(request).body, "done");
    auto received = server.requests();
    ASSERT_EQ(received.size(), 2u);
    // Entry 0 is the request to /moved, entry 1 the one that followed the redirect to /echo.
    EXPECT_EQ(received[1].method, "PUT");
    EXPECT_EQ(received[1].body, *request.body);
}

TEST_F(URLConnectionRequest, SendsHeaderFieldsAndLeavesOutThoseWithoutValue)
{
    URLRequest request(server.url("/echo"));
    request.setValue("Authorization", "Bearer abc");
    request.setValue("Accept", std::nullopt); // libcurl would send "Accept: */*"
    send(request);
    // The second request sets no fields; it shows what libcurl sends by default and that leaving
    // out Accept did not carry over from the first.
    send(URLRequest(server.url("/echo")));

    auto received = server.requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].header("Authorization"), "Bearer abc");
    EXPECT_FALSE(received[0].header("Accept"));
    EXPECT_TRUE(received[0].header("Host")); // the other headers libcurl adds stay
    EXPECT_EQ(received[1].header("Accept"), "*/*");
}

TEST_F(URLConnectionRequest, DropsAHeaderFieldThatWouldAddHeadersOfItsOwn)
{
    URLRequest request(server.url("/echo"));
    // Written as it stands, the CR LF in this value would end the Authorization line and make
    // X-Injected a header line of its own.
    request.setValue("Authorization", "Bearer abc\r\nX-Injected: 1");
    request.setValue("X-Kept", "yes");
    RecordedRequest received = roundTrip(request);
    EXPECT_FALSE(received.header("X-Injected"));
    // The whole field is dropped, not cut at the line break, so no shortened "Bearer abc" goes
    // out.
    EXPECT_FALSE(received.header("Authorization"));
    // Just the offending field is lost; the request is still sent with its other fields.
    EXPECT_EQ(received.header("X-Kept"), "yes");
}

} // namespace
} // namespace quill::test
