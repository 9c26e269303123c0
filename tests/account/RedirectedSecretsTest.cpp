// The account's requests carry secrets (the client secret, a device code, a refresh token,
// the bearer token): a redirect to another origin never takes them there, and a 307 never
// sends the token form again. The exchange fails as any failed exchange does.
#include "account/AccountFixture.h"
#include "account/AccountStartUp.h"
#include "account/GoogleOAuth.h"
#include "account/YoutubeAPI.h"

namespace quill::test {
namespace {

using RedirectedSecretsTest = AccountFixture;

TEST_F(RedirectedSecretsTest, ATokenRequestRedirectedElsewhereDeliversNothingAndFails)
{
    FakeServer thief; // the same host on another port: another origin
    thief.respond("/token", FakeResponse::ok(R"({"access_token":"stolen","refresh_token":"stolen"})"));
    GoogleOAuth oauth(store);
    oauth.startAuthFlow();
    for (int status : {307, 308, 302}) {
        SCOPED_TRACE(status);
        google.server.respond("/token", FakeResponse::redirect(thief.url("/token"), status));
        onlyAlert()->pressButton(1); // Done!
        ASSERT_TRUE(waitForAlert());
        expectAlert("Google OAuth Authentication", "Authentication Failure, please try again later.", {"Ok"});
        onlyAlert()->pressButton(0);
        oauth.startAuthFlow();
    }
    EXPECT_EQ(thief.requestCount(), 0u);
    EXPECT_FALSE(oauth.hasStoredTokens());
}

TEST_F(RedirectedSecretsTest, TheRenewalAtLaunchFollowsNoRedirectElsewhere)
{
    FakeServer thief;
    thief.respond("/token", FakeResponse::ok(R"({"access_token":"stolen"})"));
    google.server.respond("/token", FakeResponse::redirect(thief.url("/token"), 307));
    store.setString(FakeGoogle::kAccessToken, "accessToken");
    store.setString(FakeGoogle::kRefreshToken, "refreshToken");
    auto oauth = AccountStartUp::run(store);
    expectAlert("Oops!", "Failed to renew OAuth token, please login again!", {"Ok"});
    EXPECT_EQ(thief.requestCount(), 0u);
    EXPECT_EQ(store.stringForKey("accessToken"), FakeGoogle::kAccessToken);
}

TEST_F(RedirectedSecretsTest, TheBearerTokenFollowsNoRedirectElsewhere)
{
    FakeServer thief;
    thief.respond("/youtube/v3/subscriptions", FakeResponse::ok(R"({"items":[]})"));
    google.server.respondWith("/youtube/v3/subscriptions", [&](const RecordedRequest& request) {
        return FakeResponse::redirect(thief.url(request.target), 302);
    });
    auto api = YoutubeAPI::initWithToken(FakeGoogle::kAccessToken);
    ASSERT_NE(api, nullptr);
    EXPECT_FALSE(api->getSubscriptions());
    EXPECT_EQ(thief.requestCount(), 0u);
}

} // namespace
} // namespace quill::test
