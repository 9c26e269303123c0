// The loopback test server itself, driven by a bare libcurl client so that a fault in the
// transport cannot hide a fault in the server.
#include "support/FakeServer.h"
#include "support/TestCertificates.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <thread>

namespace quill {
namespace {

struct Reply {
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string body;
};

// libcurl may call this several times per body, with data that is not null-terminated. It must
// return the number of bytes it was given; any other number makes libcurl abort the transfer with
// a write error.
size_t collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Makes one request on a fresh handle. Redirects are not followed, which is libcurl's default, so
// a test sees the 301 itself. The body is passed by pointer and not copied by libcurl, so it must
// live until the call returns.
Reply fetch(const std::string& url, const char* method = "GET", const std::string* body = nullptr)
{
    Reply reply;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    if (body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        // The explicit size keeps libcurl from measuring the body with strlen, which would stop at
        // a zero byte.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    curl_easy_setopt(curl, CURLOPT_CAINFO, TestCertificates::shared().caFile().c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    reply.result = curl_easy_perform(curl);
    // Read even after a failure: a transfer cut mid-body still has its status, and without any
    // response it is 0.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_cleanup(curl);
    return reply;
}

TEST(FakeServer, AnswersAScriptedSequenceWhoseLastResponseRepeats)
{
    FakeServer server;
    server.respond("/items", {FakeResponse::withStatus(503), FakeResponse::ok("[1]")});
    EXPECT_EQ(fetch(server.url("/items")).status, 503);
    for (int i = 0; i < 2; ++i) {
        // This target has no script of its own, so it falls back to the one for /items and goes on
        // with its second response.
        Reply reply = fetch(server.url("/items?page=2"));
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "[1]");
    }
    EXPECT_EQ(fetch(server.url("/other")).status, 404);
    // A bare path counts all its requests with or without a query (1 + 2 = 3), while a target with
    // a query counts only exact matches.
    EXPECT_EQ(server.requestCount("/items"), 3u);
    EXPECT_EQ(server.requestCount("/items?page=2"), 2u);
}

TEST(FakeServer, PrefersTheScriptOfTheExactTarget)
{
    FakeServer server;
    server.respond("/search", FakeResponse::ok("plain"));
    server.respond("/search?q=a", FakeResponse::ok("exact"));
    EXPECT_EQ(fetch(server.url("/search?q=a")).body, "exact");
    EXPECT_EQ(fetch(server.url("/search?q=b")).body, "plain");
}

TEST(FakeServer, RecordsMethodTargetHeadersAndBody)
{
    FakeServer server;
    const std::string body = "a=1&b=2";
    // Nothing is scripted for /form, yet the request must be recorded all the same.
    fetch(server.url("/form?x=%20y"), "POST", &body);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The target is kept as sent, with %20 undecoded.
    EXPECT_EQ(requests[0].target, "/form?x=%20y");
    EXPECT_EQ(requests[0].path(), "/form");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].header("content-type"), "application/x-www-form-urlencoded");
    // The client never sent such a header, so the record must not show one.
    EXPECT_FALSE(requests[0].header("REMOTE_ADDR"));
}

TEST(FakeServer, RedirectsAndDropsConnectionsMidBody)
{
    FakeServer server;
    server.respond("/old", FakeResponse::redirect(server.url("/new"), 301));
    FakeResponse cut = FakeResponse::ok(std::string(1000, 'x'));
    // Only 100 of the 1000 bytes are sent, and libcurl reports the shortfall as
    // CURLE_PARTIAL_FILE.
    cut.dropAfter = 100;
    server.respond("/cut", cut);

    Reply moved = fetch(server.url("/old"));
    EXPECT_EQ(moved.status, 301);
    Reply partial = fetch(server.url("/cut"));
    EXPECT_EQ(partial.result, CURLE_PARTIAL_FILE);
    EXPECT_EQ(partial.body.size(), 100u);
}

TEST(FakeServer, ServesHttpsWithTheTestCertificate)
{
    FakeServer server(FakeServer::Scheme::Https);
    server.respond("/", FakeResponse::ok("secure"));
    EXPECT_EQ(server.baseUrl().rfind("https://127.0.0.1:", 0), 0u);
    Reply reply = fetch(server.url("/"));
    EXPECT_EQ(reply.result, CURLE_OK);
    EXPECT_EQ(reply.body, "secure");

    // fetch trusts only the shared authority, so a certificate from this separate one must fail
    // verification.
    TestCertificates otherAuthority;
    FakeServer untrusted(otherAuthority);
    EXPECT_EQ(fetch(untrusted.url("/")).result, CURLE_PEER_FAILED_VERIFICATION);
}

TEST(FakeServer, RecordsADelayedRequestAtOnceAndCutsTheDelayShortWhenStopping)
{
    // Declared outside the block so that the thread outlives the server. Leaving the block stops
    // the server during the five-minute delay; if that did not cut the delay short, join would
    // wait it out.
    std::thread client;
    {
        FakeServer server;
        FakeResponse slow = FakeResponse::ok("late");
        slow.delay = std::chrono::minutes(5);
        server.respond("/slow", slow);
        const std::string url = server.url("/slow");
        client = std::thread([url] { fetch(url); });
        EXPECT_TRUE(server.waitForRequests(1));
        EXPECT_EQ(server.requestCount("/slow"), 1u);
    }
    client.join();
}

TEST(FakeServer, WaitForRequestsGivesUpAtTheTimeout)
{
    FakeServer server;
    EXPECT_FALSE(server.waitForRequests(1, std::chrono::milliseconds(50)));
}

} // namespace
} // namespace quill
