/*
 * Checks how the sign-in object reads the discovery document and how start-up renews a stored
 * token. The tests script the fixture's fake server, then build a GoogleOAuth or call
 * AccountStartUp::run(), and look at endpoints, error codes, alerts, log lines and the token
 * store. The codes expected here are 1 for an unusable document, 2 for a sign-in attempt without a
 * provider and 3 for a failed renewal. Both suites use the same fixture class, so its log search
 * for secrets and its clean-up apply to each test.
 */
#include "account/AccountFixture.h"
#include "account/AccountStartUp.h"
#include "account/GoogleOAuth.h"
#include "account/GoogleOAuthURLProvider.h"

#include <algorithm>
#include <string>

namespace quill::test {
namespace {

using DiscoveryTest = AccountFixture;

TEST_F(DiscoveryTest, EndpointsAreTakenAsTheDocumentGivesThem)
{
    GoogleOAuth oauth(store);
    ASSERT_NE(oauth.oauthURLProvider(), nullptr);
    EXPECT_EQ(oauth.oauthURLProvider()->authorizationEndpoint(), google.server.url("/o/oauth2/v2/auth"));
    EXPECT_EQ(oauth.oauthURLProvider()->deviceAuthorizationEndpoint(), google.server.url("/device/code"));
    EXPECT_EQ(oauth.oauthURLProvider()->tokenEndpoint(), google.server.url("/token"));
    EXPECT_TRUE(log.contains("start2"));
    // The provider was asked for several times above, yet the document was fetched once: it is
    // kept after the first read.
    EXPECT_EQ(google.server.requestCount("/.well-known/openid-configuration"), 1u);
}

TEST_F(DiscoveryTest, MissingAuthorizationEndpointStillSignsIn)
{
    // The device flow needs the two addresses given here, so the missing authorization address
    // must not stop it.
    JsonObject document{{"device_authorization_endpoint", google.server.url("/device/code")},
                        {"token_endpoint", google.server.url("/token")}};
    google.server.respond("/.well-known/openid-configuration", FakeResponse::ok(Json::serialize(document)));
    google.approve();
    GoogleOAuth oauth(store);
    ASSERT_NE(oauth.oauthURLProvider(), nullptr);
    EXPECT_FALSE(oauth.oauthURLProvider()->authorizationEndpoint());
    oauth.startAuthFlow();
    onlyAlert()->pressButton(1);
    ASSERT_TRUE(waitForAlert());
    expectAlert("Google OAuth Authentication", "Authentication Success!", {"Ok"});
}

// A document that cannot be used: no provider, code 1, and a sign-in attempt fails with
// the clear failure alert without sending anything.
TEST_F(DiscoveryTest, UnusableDocumentsLeaveNoProvider)
{
    struct Case {
        const char* name;
        FakeResponse answer;
        // Whether the case writes one "failed" line. That is expected when a complete 200 answer
        // does not parse to an object, and not for an error status or a broken transfer.
        bool loggedFailed;
    };
    // The 404 carries a valid JSON object, so it is the status that makes it unusable. In the last
    // case the whole text would parse, so it is the cut that does.
    const Case cases[] = {
        {"not found", FakeResponse::withStatus(404, "{}"), false},
        {"HTML error page", FakeResponse::ok("<html><body>Error</body></html>", "text/html"), true},
        {"a list", FakeResponse::ok("[1,2]"), true},
        {"cut short", [] {
             auto r = FakeResponse::ok(R"({"token_endpoint":"http://127.0.0.1:1/token"})");
             r.dropAfter = 12;
             return r;
         }(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture for each case keeps "failed" lines of earlier cases out of the count.
        LogCapture lines;
        google.server.respond("/.well-known/openid-configuration", c.answer);
        GoogleOAuth oauth(store);
        EXPECT_EQ(oauth.oauthURLProvider(), nullptr);
        ASSERT_TRUE(oauth.error());
        EXPECT_EQ(oauth.error()->domain, "GoogleOAuth");
        EXPECT_EQ(oauth.error()->code, 1);
        auto all = lines.lines();
        EXPECT_EQ(std::count(all.begin(), all.end(), "failed"), c.loggedFailed ? 1 : 0);
        oauth.startAuthFlow();
        EXPECT_EQ(onlyAlert()->title(), "Google OAuth Authentication");
        // The sign-in attempt replaces the discovery error, so the code moves from 1 to 2.
        EXPECT_EQ(oauth.error()->code, 2);
        // Close the alert, or the next case's onlyAlert() would find two.
        onlyAlert()->pressButton(0);
    }
    EXPECT_EQ(google.server.requestCount("/device/code"), 0u);
}

TEST_F(DiscoveryTest, EndpointsOfTheWrongTypeStayAbsent)
{
    // An array and a number stand where strings belong. The document is still an object, so a
    // provider exists, but both addresses read as absent.
    google.server.respond("/.well-known/openid-configuration",
                          FakeResponse::ok(R"({"device_authorization_endpoint":["x"],"token_endpoint":17})"));
    GoogleOAuth oauth(store);
    ASSERT_NE(oauth.oauthURLProvider(), nullptr);
    EXPECT_FALSE(oauth.oauthURLProvider()->deviceAuthorizationEndpoint());
    EXPECT_FALSE(oauth.oauthURLProvider()->tokenEndpoint());
    EXPECT_FALSE(oauth.refreshAccessToken());
    EXPECT_EQ(oauth.error()->code, 3);
}

using StartUpTest = AccountFixture;

TEST_F(StartUpTest, RenewsTheStoredTokenWithoutAnAlert)
{
    // The old access token differs from the renewed one, so the comparison below shows that the
    // item was really replaced.
    store.setString("ya29.old", "accessToken");
    store.setString(FakeGoogle::kRefreshToken, "refreshToken");
    auto oauth = AccountStartUp::run(store);
    ASSERT_NE(oauth, nullptr);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_EQ(store.stringForKey("accessToken"), FakeGoogle::kRenewedAccessToken);
    EXPECT_EQ(store.stringForKey("refreshToken"), FakeGoogle::kRefreshToken); // kept
    ASSERT_EQ(tokenRequests(), 1u);
    auto fields = FakeGoogle::formFields(google.server.requests().back().body);
    EXPECT_EQ(fields["grant_type"], "refresh_token");
    EXPECT_EQ(fields["refresh_token"], FakeGoogle::kRefreshToken);
    EXPECT_EQ(fields["client_secret"], FakeGoogle::kClientSecret);
}

TEST_F(StartUpTest, RevokedTokenShowsOopsAndKeepsTheStoredItems)
{
    google.acceptRefreshToken("");
    store.setString(FakeGoogle::kAccessToken, "accessToken");
    store.setString(FakeGoogle::kRefreshToken, "refreshToken");
    auto oauth = AccountStartUp::run(store);
    expectAlert("Oops!", "Failed to renew OAuth token, please login again!", {"Ok"});
    ASSERT_TRUE(oauth->error());
    EXPECT_EQ(oauth->error()->code, 3);
    // A failed renewal must leave both items as they were, so they are compared with the values
    // set above.
    EXPECT_EQ(store.stringForKey("accessToken"), FakeGoogle::kAccessToken);
    EXPECT_EQ(store.stringForKey("refreshToken"), FakeGoogle::kRefreshToken);
    onlyAlert()->pressButton(0);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

TEST_F(StartUpTest, TransportFailureIsLoggedAndAlerted)
{
    store.setString(FakeGoogle::kRefreshToken, "refreshToken");
    // Discovery succeeds and names loopback port 1 for tokens, so the failure comes from the
    // connection and not from an answer.
    JsonObject document{{"token_endpoint", "http://127.0.0.1:1/token"}};
    google.server.respond("/.well-known/openid-configuration", FakeResponse::ok(Json::serialize(document)));
    auto oauth = AccountStartUp::run(store);
    expectAlert("Oops!", "Failed to renew OAuth token, please login again!", {"Ok"});
    EXPECT_TRUE(log.contains("error = Error Domain=QuillNSURLConnectionDomain Code=9231"));
}

TEST_F(StartUpTest, MalformedRenewalAnswersChangeNothing)
{
    // These bodies arrive with status 200, so their content alone has to fail the renewal: no
    // JSON, no object, a null token, no token.
    for (const char* body : {"not json", "[]", R"({"access_token":null})", R"({"expires_in":3599})"}) {
        SCOPED_TRACE(body);
        // Both items are set again so that a case does not depend on what the one before it left.
        store.setString(FakeGoogle::kAccessToken, "accessToken");
        store.setString(FakeGoogle::kRefreshToken, "refreshToken");
        google.server.respond("/token", FakeResponse::ok(body));
        auto oauth = AccountStartUp::run(store);
        expectAlert("Oops!", "Failed to renew OAuth token, please login again!", {"Ok"});
        EXPECT_EQ(store.stringForKey("accessToken"), FakeGoogle::kAccessToken);
        EXPECT_EQ(store.stringForKey("refreshToken"), FakeGoogle::kRefreshToken);
        onlyAlert()->pressButton(0);
    }
    // An error answer that came as a body is logged (the refresh token is not in it).
    google.server.respond("/token", FakeResponse::ok(std::string(R"({"error":"invalid_grant","hint":")")
                                                     + FakeGoogle::kRefreshToken + "\"}"));
    // The body repeats the refresh token on purpose: the log must show the mask in its place.
    // TearDown() closes an alert still open from this run.
    AccountStartUp::run(store);
    EXPECT_TRUE(log.contains(R"(error = {"error":"invalid_grant","hint":"<redacted>"})"));
}

TEST_F(StartUpTest, NoStoredRefreshTokenMeansNoRenewalAndNoAlert)
{
    // Without a refresh token there is nothing to renew with; the stored access token is still
    // handed out and no error is set.
    store.setString("ya29.only-access", "accessToken");
    auto oauth = AccountStartUp::run(store);
    EXPECT_EQ(tokenRequests(), 0u);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_EQ(oauth->accessToken(), "ya29.only-access");
    EXPECT_FALSE(oauth->error());
}

} // namespace
} // namespace quill::test
