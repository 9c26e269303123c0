// Redirects never lower https to http, and never carry a request's secret (a key in the
// address, a bearer header, a form with the client secret) away from where it was sent.
#include "net/URLConnection.h"
#include "support/FakeServer.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

namespace quill::test {
namespace {

// Puts S3CRET on the request's secrets list for either method. A GET gets no body, so the secret
// travels only where the caller wrote it into the address; a POST also carries it in its form.
URLRequest secretRequest(const std::string& url, const std::string& method = "GET")
{
    URLRequest request(url, method);
    request.secrets = {"S3CRET"};
    if (method == "POST")
        request.body = "client_id=quill&client_secret=S3CRET";
    return request;
}

TEST(URLConnectionRedirect, NeverGoesFromHttpsToHttp)
{
    FakeServer https(FakeServer::Scheme::Https);
    FakeServer http;
    // The plain server has a good answer ready, so a redirect that was followed would show up as a
    // body instead of a quiet failure.
    http.respond("/api/v1/trending", FakeResponse::ok("[\"plain\"]"));
    // The second address is put together by hand and adds a query, so the refusal can't depend on
    // one exact spelling of the target.
    for (const std::string& location : {http.url("/api/v1/trending"), "http://127.0.0.1:" + std::to_string(http.port()) + "/api/v1/trending?x=1"}) {
        for (int status : {301, 302, 303, 307, 308}) {
            SCOPED_TRACE(std::to_string(status) + " " + location);
            https.respond("/api/v1/trending", FakeResponse::redirect(location, status));
            LogCapture log;
            Outcome outcome = send(URLRequest(https.url("/api/v1/trending?region=GB")));
            EXPECT_EQ(outcome.body, std::nullopt);
            EXPECT_TRUE(outcome.isTransportError());
            // The text expected in the log has " failed" directly after the path. The request
            // asked for ?region=GB, so this also requires the query to be left out of the line.
            EXPECT_TRUE(log.contains("request to " + https.url("/api/v1/trending")
                                     + " failed: redirect refused (from https to http)"));
        }
    }
    // Counted after ten rounds, two locations times five statuses. Zero means the plain server was
    // not even contacted, which a missing body alone would not show.
    EXPECT_EQ(http.requestCount(), 0u);

    // Upwards, and https to https elsewhere, are followed as before.
    http.respond("/up", FakeResponse::redirect(https.url("/secure")));
    https.respond("/secure", FakeResponse::ok("secure"));
    EXPECT_EQ(send(URLRequest(http.url("/up"))).body, "secure");
    FakeServer other(FakeServer::Scheme::Https);
    // This location names no scheme and takes https from the address that was asked. It has to be
    // resolved against that address before the schemes are compared, or it could not be told from
    // a step down to http.
    other.respond("/moved", FakeResponse::redirect("//127.0.0.1:" + std::to_string(https.port()) + "/secure"));
    EXPECT_EQ(send(URLRequest(other.url("/moved"))).body, "secure");
    // A path the address type would not take (a space) is still libcurl's to follow.
    https.respond("/spaced", FakeResponse::redirect("/moved here?x=a b"));
    // The answer is registered under the encoded path, so "spaced" comes back only if the space in
    // the location goes out as %20.
    https.respond("/moved%20here", FakeResponse::ok("spaced"));
    EXPECT_EQ(send(URLRequest(https.url("/spaced"))).body, "spaced");
}

TEST(URLConnectionRedirect, ARequestCarryingASecretFollowsNoRedirectToAnotherOrigin)
{
    FakeServer server;
    FakeServer elsewhere; // the same host on another port: another origin
    elsewhere.respond("/api", FakeResponse::ok("{}"));
    server.respond("/same", FakeResponse::ok("{\"same\":true}"));
    for (const char* method : {"GET", "POST"}) {
        for (int status : {301, 302, 303, 307, 308}) {
            SCOPED_TRACE(std::string(method) + " " + std::to_string(status));
            // The location holds the secret too. The search through the log below therefore covers
            // the redirect's target as well as the address first asked.
            server.respond("/api", FakeResponse::redirect(elsewhere.url("/api?key=S3CRET"), status));
            LogCapture log;
            // With GET the secret is in the query alone; with POST it is in both the query and the
            // body. Both forms must be refused for each of the five statuses.
            Outcome outcome = send(secretRequest(server.url("/api?key=S3CRET&action=trending"), method));
            EXPECT_EQ(outcome.body, std::nullopt);
            EXPECT_TRUE(outcome.isTransportError());
            EXPECT_TRUE(log.contains("request to " + server.url("/api")
                                     + " failed: redirect refused (to another origin, from a request carrying a secret)"));
            for (const auto& line : log.lines())
                EXPECT_EQ(line.find("S3CRET"), std::string::npos) << line;
        }
    }
    // Ten redirects pointed here, two methods times five statuses, and none may have arrived: once
    // a request reaches the other origin the secret is already out.
    EXPECT_EQ(elsewhere.requestCount(), 0u);

    // Within its origin it follows a redirect that sends no body again.
    server.respond("/moved", FakeResponse::redirect("/same", 302));
    EXPECT_EQ(send(secretRequest(server.url("/moved"))).body, "{\"same\":true}");
    server.respond("/posted", FakeResponse::redirect("/same", 303));
    EXPECT_EQ(send(secretRequest(server.url("/posted"), "POST")).body, "{\"same\":true}");
    // A 303 turns the POST into a GET without a body, which is why this one may be followed. The
    // last request recorded is the one to /same, so it must show the new method and an empty body.
    EXPECT_EQ(server.requests().back().method, "GET");
    EXPECT_EQ(server.requests().back().body, "");
}

TEST(URLConnectionRedirect, ABodyCarryingASecretIsNeverSentAgain)
{
    FakeServer server;
    server.respond("/token2", FakeResponse::ok("{}"));
    // 307 and 308 oblige the client to repeat method and body. That is enough for a refusal here,
    // even though /token2 is on the same server.
    for (int status : {307, 308}) {
        SCOPED_TRACE(status);
        server.respond("/token", FakeResponse::redirect("/token2", status));
        LogCapture log;
        Outcome outcome = send(secretRequest(server.url("/token"), "POST"));
        EXPECT_EQ(outcome.body, std::nullopt);
        EXPECT_TRUE(log.contains("redirect refused (it would send a body carrying a secret again)"));
    }
    EXPECT_EQ(server.requestCount("/token2"), 0u);

    // Without a secret a 307 keeps method and body, wherever it leads.
    FakeServer elsewhere;
    elsewhere.respond("/form", FakeResponse::ok("taken"));
    server.respond("/form", FakeResponse::redirect(elsewhere.url("/form"), 307));
    // The secrets list stays empty, so the same kind of redirect that was refused above is
    // followed, even to another port.
    URLRequest plain(server.url("/form"), "POST");
    plain.body = "q=1";
    EXPECT_EQ(send(plain).body, "taken");
    // Asserted rather than expected, because back() on an empty list of requests would be
    // undefined.
    ASSERT_EQ(elsewhere.requestCount("/form"), 1u);
    EXPECT_EQ(elsewhere.requests().back().method, "POST");
    EXPECT_EQ(elsewhere.requests().back().body, "q=1");
}

} // namespace
} // namespace quill::test
