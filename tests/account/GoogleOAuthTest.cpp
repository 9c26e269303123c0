/*
 * Drives the device-code sign-in from the first request to the stored tokens, pressing alert
 * buttons in the user's place. startAuthFlow() fetches a code and shows the prompt; "Done!" sends
 * that code to the token address and leads to a success alert, a failure alert or the prompt
 * again. Token answers are taken in the main loop, so tests call waitForAlert() before they read
 * the next alert. Button 0 is "Cancel" or "Ok", button 1 is "Done!". Error code 2 means that no
 * usable device code came, 3 that the token request failed.
 */
#include "account/AccountFixture.h"
#include "account/GoogleOAuth.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quill::test {
namespace {

// The prompt's full text for the fake's user code. When the prompt comes back after an early
// "Done!", a second line is appended to this text.
constexpr const char* kPromptMessage = "Enter this code WXYZ-QRST to https://www.google.com/device";
constexpr const char* kFailure = "Authentication Failure, please try again later.";

using SignInTest = AccountFixture;

TEST_F(SignInTest, DoneAfterApprovalStoresBothTokensAndSaysSo)
{
    GoogleOAuth oauth(store);
    EXPECT_FALSE(oauth.error());
    oauth.startAuthFlow();
    // The prompt is already up when startAuthFlow() returns, so the main loop need not run first.
    expectAlert(GoogleOAuth::kPromptTitle, kPromptMessage, {"Cancel", "Done!"});

    auto requests = google.server.requests();
    ASSERT_EQ(requests.back().path(), "/device/code");
    EXPECT_EQ(requests.back().method, "POST");
    EXPECT_EQ(requests.back().header("Content-Type"), "application/x-www-form-urlencoded");
    auto deviceFields = FakeGoogle::formFields(requests.back().body);
    // The whole map is compared, so an additional field in the request would fail the test as
    // well.
    EXPECT_EQ(deviceFields, (std::map<std::string, std::string>{
                                {"client_id", FakeGoogle::kClientId},
                                {"scope", "https://www.googleapis.com/auth/youtube.readonly"}}));

    google.approve();
    onlyAlert()->pressButton(1);
    // This works because the pressed prompt is gone by now; if it were still visible, the wait
    // would end on it instead of on the result.
    ASSERT_TRUE(waitForAlert());
    expectAlert("Google OAuth Authentication", "Authentication Success!", {"Ok"});
    EXPECT_EQ(store.stringForKey("accessToken"), FakeGoogle::kAccessToken);
    EXPECT_EQ(store.stringForKey("refreshToken"), FakeGoogle::kRefreshToken);
    EXPECT_TRUE(oauth.hasStoredTokens());
    EXPECT_TRUE(log.contains("Tokens saved!"));

    // The server-made device code went back as one field, whatever it holds.
    ASSERT_EQ(tokenRequests(), 1u);
    auto fields = FakeGoogle::formFields(google.server.requests().back().body);
    // A code holding "&" or "=" sent unescaped would break into other fields, so the count is
    // checked along with the value.
    EXPECT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields["device_code"], FakeGoogle::kDeviceCode);
    EXPECT_EQ(fields["grant_type"], "urn:ietf:params:oauth:grant-type:device_code");

    onlyAlert()->pressButton(0); // "Ok" does nothing more
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_EQ(tokenRequests(), 1u);
}

// A refusal, an expired code or a failed request ends the sign-in: the failure alert, one
// request, nothing stored.
TEST_F(SignInTest, DoneRefusedByTheServerShowsTheFailureAndStoresNothing)
{
    struct Case {
        const char* name;
        int status;
        const char* error;
    };
    // The case with status 200 shows that an error key in the body is a refusal even when the
    // status reports success.
    for (const Case& c : {Case{"denied", 403, "access_denied"}, Case{"expired", 400, "expired_token"},
                          Case{"error in a 200", 200, "invalid_grant"}, Case{"unknown error", 400, "invalid_request"},
                          Case{"server error", 500, ""}}) {
        SCOPED_TRACE(c.name);
        // A server and a keychain for each case make the request count of 1 and the empty store
        // belong to that case alone. configure() comes before the GoogleOAuth is built, so that
        // the sign-in talks to this server and not to the fixture's.
        FakeGoogle fake;
        fake.configure();
        fake.denyWith(c.status, c.error);
        Keychain keychain(Keychain::Backend::Memory);
        GoogleOAuth oauth(keychain);
        oauth.startAuthFlow();
        onlyAlert()->pressButton(1);
        ASSERT_TRUE(waitForAlert());
        expectAlert("Google OAuth Authentication", kFailure, {"Ok"});
        EXPECT_EQ(fake.server.requestCount("/token"), 1u);
        ASSERT_TRUE(oauth.error());
        EXPECT_EQ(oauth.error()->domain, "GoogleOAuth");
        EXPECT_EQ(oauth.error()->code, 3);
        EXPECT_FALSE(oauth.hasStoredTokens());
        onlyAlert()->pressButton(0);
    }
}

// "Done!" before the code was approved is no failure: the same prompt comes back, saying so,
// and a later "Done!" completes the sign-in with the same code.
TEST_F(SignInTest, DonePressedEarlyShowsThePromptAgainThenSignsIn)
{
    // With no pause between token requests, the second "Done!" below is answered without a wait.
    google.setPollingInterval(0);
    // Google's own answer while the user has not approved yet: 428 and only the error name.
    google.server.respond("/token", FakeResponse::withStatus(428, "{\n  \"error\": \"authorization_pending\"\n}"));
    GoogleOAuth oauth(store);
    oauth.startAuthFlow();
    onlyAlert()->pressButton(1);
    ASSERT_TRUE(waitForAlert());
    expectAlert(GoogleOAuth::kPromptTitle, std::string(kPromptMessage) + "\nThis code has not been approved yet.",
                {"Cancel", "Done!"});
    EXPECT_FALSE(oauth.hasStoredTokens());
    // A pending approval is not recorded as an error, unlike the refusals in the test above.
    EXPECT_FALSE(oauth.error());

    // From here on the token address grants the sign-in. The access token spelled out here has to
    // equal FakeGoogle::kAccessToken, which the stored item is compared with below.
    google.server.respondWith("/token", [this](const RecordedRequest&) {
        return FakeResponse::ok(R"({"access_token":"ya29.a0AccessTokenValue","refresh_token":"1//0gRefreshTokenValue"})");
    });
    onlyAlert()->pressButton(1);
    ASSERT_TRUE(waitForAlert());
    expectAlert("Google OAuth Authentication", "Authentication Success!", {"Ok"});
    EXPECT_EQ(store.stringForKey("accessToken"), FakeGoogle::kAccessToken);
    ASSERT_EQ(tokenRequests(), 2u);
    // Both token requests must carry the code from the first prompt. Together with the single
    // device code request checked below, this shows that the returning prompt does not start a new
    // sign-in.
    for (const auto& request : google.server.requests()) {
        if (request.path() == "/token") {
            EXPECT_EQ(FakeGoogle::formFields(request.body)["device_code"], FakeGoogle::kDeviceCode);
        }
    }
    EXPECT_EQ(google.server.requestCount("/device/code"), 1u);
}

// The polling interval holds between token requests, and "slow_down" adds five seconds to
// it: a "Done!" pressed sooner sends its request only once the interval has passed, while
// the main loop keeps running.
TEST_F(SignInTest, TokenRequestsKeepThePollingIntervalAndSlowDownLengthensIt)
{
    // Starting from 0 makes the expected pause the five seconds added by "slow_down" alone: 0 + 5
    // = 5.
    google.setPollingInterval(0);
    google.denyWith(403, "slow_down");
    GoogleOAuth oauth(store);
    oauth.startAuthFlow();
    // The interval counts from the first token request, which this press sends.
    const auto firstPressed = std::chrono::steady_clock::now();
    onlyAlert()->pressButton(1);
    ASSERT_TRUE(waitForAlert());
    expectAlert(GoogleOAuth::kPromptTitle, std::string(kPromptMessage) + "\nThis code has not been approved yet.",
                {"Cancel", "Done!"});
    ASSERT_EQ(tokenRequests(), 1u);

    // Lift the refusal before approving, so that the next token request succeeds and the test
    // measures just the delay.
    google.denyWith(0, "");
    google.approve();
    const auto pressed = std::chrono::steady_clock::now();
    onlyAlert()->pressButton(1);
    // The press has to return at once although its request is due about five seconds later: the
    // wait belongs to the main loop, not to the button handler.
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(1)); // nothing blocks
    // Fifteen seconds leave ample room over the expected five, so a slow machine does not fail the
    // test.
    ASSERT_TRUE(RunLoop::runUntil([this] { return tokenRequests() == 2; }, std::chrono::seconds(15)));
    // The bound is 100 ms under the full five seconds to allow for timer tolerance. The clock was
    // read just before the first press, so the measured time also covers the way to the first
    // request.
    EXPECT_GE(std::chrono::steady_clock::now() - firstPressed, std::chrono::milliseconds(4900));
    ASSERT_TRUE(waitForAlert());
    expectAlert("Google OAuth Authentication", "Authentication Success!", {"Ok"});
    EXPECT_EQ(tokenRequests(), 2u);
}

TEST(DeviceAuthorization, TakesTheIntervalAndLifetimeWithinBounds)
{
    struct Case {
        const char* extra;
        long long interval;
        std::optional<long long> expiresIn;
    };
    // A missing interval becomes 5, and a missing lifetime stays absent. Numbers are held within
    // bounds: -3 becomes 0 and 1e9 becomes 60 for the interval, -1 becomes 0 and 1e12 becomes
    // 86400 (one day) for the lifetime. Numbers written as strings count as missing, so "9" gives
    // 5 and not 9.
    const Case cases[] = {
        {"", 5, std::nullopt},
        {R"(,"interval":7,"expires_in":1800)", 7, 1800},
        {R"(,"interval":0)", 0, std::nullopt},
        {R"(,"interval":-3,"expires_in":-1)", 0, 0},
        {R"(,"interval":1e9,"expires_in":1e12)", 60, 86400},
        {R"(,"interval":"9","expires_in":"60")", 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        // The extra text is placed after the last member and before the closing brace, which is
        // why the non-empty ones begin with a comma.
        auto answer = Json::parse(std::string(R"({"device_code":"d","user_code":"U","verification_url":"https://x")") + c.extra + "}");
        ASSERT_TRUE(answer && answer->is_object());
        auto authorization = GoogleOAuth::deviceAuthorizationIn(answer->as_object());
        ASSERT_TRUE(authorization);
        EXPECT_EQ(authorization->interval.count(), c.interval);
        // Comparing optionals keeps an absent lifetime apart from a lifetime of 0, which are
        // different results in the table.
        EXPECT_EQ(authorization->expiresIn ? std::optional<long long>(authorization->expiresIn->count()) : std::nullopt,
                  c.expiresIn);
    }
}

TEST_F(SignInTest, CancelMakesNoRequestAndStoresNothing)
{
    GoogleOAuth oauth(store);
    oauth.startAuthFlow();
    // The server would grant a token now, so the absence of a request can be put down to "Cancel".
    google.approve();
    onlyAlert()->pressButton(0);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_EQ(tokenRequests(), 0u);
    EXPECT_FALSE(oauth.hasStoredTokens());
}

TEST_F(SignInTest, AnswerWithoutRefreshTokenRemovesTheStoredOne)
{
    // A refresh token from an earlier sign-in must not stay next to the new access token, so an
    // answer without one clears the item.
    store.setString("old-refresh", "refreshToken");
    google.omitRefreshToken();
    google.approve();
    GoogleOAuth oauth(store);
    oauth.startAuthFlow();
    onlyAlert()->pressButton(1);
    ASSERT_TRUE(waitForAlert());
    expectAlert("Google OAuth Authentication", "Authentication Success!", {"Ok"});
    EXPECT_EQ(store.stringForKey("accessToken"), FakeGoogle::kAccessToken);
    EXPECT_EQ(store.stringForKey("refreshToken"), std::nullopt);
}

// Broken answers where the user pressed "Done!": the failure alert, nothing stored.
TEST_F(SignInTest, MalformedTokenAnswersFailCleanly)
{
    struct Case {
        const char* name;
        FakeResponse answer;
    };
    // 4 << 20 is 4,194,304 characters in a string that is never closed, so the parser has a lot to
    // read and still has to fail.
    std::string huge = "{\"access_token\":\"" + std::string(4 << 20, 'a');
    const Case cases[] = {
        {"not JSON", FakeResponse::ok("<html>Bad gateway</html>", "text/html")},
        {"a list", FakeResponse::ok("[\"access_token\"]")},
        {"a scalar", FakeResponse::ok("\"ya29\"")},
        {"token of the wrong type", FakeResponse::ok(R"({"access_token":42,"refresh_token":"r"})")},
        {"no access token", FakeResponse::ok(R"({"refresh_token":"r","expires_in":3599})")},
        {"empty body", FakeResponse::ok("")},
        {"huge and unfinished", FakeResponse::ok(huge)},
        {"cut short", [] {
             // The complete body would be a good answer with both tokens. Cut short it must count
             // as a failure, with no part of a token stored.
             auto r = FakeResponse::ok(R"({"access_token":"ya29.partial","refresh_token":"1//partial"})");
             r.dropAfter = 20;
             return r;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clear the item, so that a token found below could come from this case alone.
        store.setString(std::nullopt, "accessToken");
        GoogleOAuth oauth(store);
        oauth.startAuthFlow();
        // The prompt was made from a good device code answer; just the token answer is replaced by
        // a broken one.
        google.server.respond("/token", c.answer);
        onlyAlert()->pressButton(1);
        ASSERT_TRUE(waitForAlert());
        expectAlert("Google OAuth Authentication", kFailure, {"Ok"});
        ASSERT_TRUE(oauth.error());
        EXPECT_EQ(oauth.error()->code, 3);
        EXPECT_FALSE(oauth.hasStoredTokens());
        onlyAlert()->pressButton(0);
    }
}

// A device code request that brings no usable code: a clear failure instead of a prompt.
TEST_F(SignInTest, FailedDeviceCodeRequestShowsAFailureInsteadOfAPrompt)
{
    struct Case {
        const char* name;
        FakeResponse answer;
    };
    // A usable answer needs the device code, the user code and the address as "verification_url",
    // with the right types. One case offers the address under "verification_uri" alone and is
    // refused, and an error key fails the request even with status 200.
    const Case cases[] = {
        {"server error", FakeResponse::withStatus(500)},
        {"invalid client (401)", FakeResponse::withStatus(401, R"({"error":"invalid_client"})")},
        {"error key in a 200", FakeResponse::ok(R"({"error":"invalid_scope"})")},
        {"not JSON", FakeResponse::ok("<html></html>", "text/html")},
        {"a list", FakeResponse::ok("[]")},
        {"code of the wrong type",
         FakeResponse::ok(R"({"device_code":7,"user_code":"A","verification_url":"https://x"})")},
        {"RFC name of the address only",
         FakeResponse::ok(R"({"device_code":"d","user_code":"A","verification_uri":"https://x"})")},
        {"no user code", FakeResponse::ok(R"({"device_code":"d","verification_url":"https://x"})")},
        {"cut short", [] {
             auto r = FakeResponse::ok(R"({"device_code":"d","user_code":"A","verification_url":"https://x"})");
             r.dropAfter = 10;
             return r;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        google.server.respond("/device/code", c.answer);
        GoogleOAuth oauth(store);
        oauth.startAuthFlow();
        auto alert = onlyAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "Google OAuth Authentication");
        EXPECT_NE(alert->message().find("sign-in code"), std::string::npos) << alert->message();
        EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"Ok"});
        ASSERT_TRUE(oauth.error());
        EXPECT_EQ(oauth.error()->code, 2);
        // No device code is kept after the failure, so there is nothing a later token request
        // could send.
        EXPECT_FALSE(oauth.deviceCode());
        // This alert has one button, and pressing it must not lead to a token request, as the
        // count below checks.
        alert->pressButton(0);
        EXPECT_EQ(tokenRequests(), 0u);
    }
}

TEST_F(SignInTest, SignOutRemovesBothItems)
{
    google.approve();
    GoogleOAuth oauth(store);
    oauth.startAuthFlow();
    onlyAlert()->pressButton(1);
    ASSERT_TRUE(waitForAlert());
    ASSERT_TRUE(oauth.hasStoredTokens());
    oauth.removeStoredTokens();
    EXPECT_FALSE(oauth.hasStoredTokens());
    // Each item is read by itself as well, because the combined answer above does not show that
    // both are gone.
    EXPECT_EQ(oauth.storedAccessToken(), std::nullopt);
    EXPECT_EQ(oauth.storedRefreshToken(), std::nullopt);
}

// A refused answer is logged as JSON, where a secret holding a quote, a backslash or a
// control character is written escaped: the line must not show it in either form, nor what
// is left of a longer secret around a shorter one.
TEST(RefusalLine, MasksEverySecretAsGivenAndAsEscaped)
{
    // The answer is JSON text as received, with its escapes; the secrets are the plain values
    // after unescaping; the line is the full log text expected.
    struct Case {
        const char* name;
        const char* answer;
        std::vector<std::string> secrets;
        const char* line;
    };
    // A secret se"cret appears in JSON as se\"cret, so a search for the plain form alone would
    // miss it. Keys are masked as well as values. In "longest first", masking abc before
    // ya29.abcdef would leave "ya29." and "def" around the mask, so the longer secret has to go
    // first although it is listed second. An empty secret matches at any position and must leave
    // the line unchanged.
    const Case cases[] = {
        {"plain", R"({"error":"invalid_grant","hint":"1//abc"})", {"1//abc"},
         R"(error = {"error":"invalid_grant","hint":"<redacted>"})"},
        {"quote", R"({"error":"x","hint":"se\"cret"})", {"se\"cret"}, R"(error = {"error":"x","hint":"<redacted>"})"},
        {"backslash", R"({"error":"x","hint":"a\\b"})", {"a\\b"}, R"(error = {"error":"x","hint":"<redacted>"})"},
        {"control characters", R"({"error":"x","hint":"t\tok\nen\u0001!"})", {"t\tok\nen\x01!"},
         R"(error = {"error":"x","hint":"<redacted>"})"},
        {"in a key and nested", R"({"error":{"k\"ey":["k\"ey"]}})", {"k\"ey"},
         R"(error = {"error":{"<redacted>":["<redacted>"]}})"},
        {"longest first", R"({"error":"x","hint":"ya29.abcdef"})", {"abc", "ya29.abcdef"},
         R"(error = {"error":"x","hint":"<redacted>"})"},
        {"empty secret", R"({"error":"x"})", {""}, R"(error = {"error":"x"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = Json::parse(c.answer);
        ASSERT_TRUE(answer && answer->is_object());
        // The line is written from the parsed object, not from the received text, so its escapes
        // are those of the JSON writer. Those are the forms the masking has to recognise.
        EXPECT_EQ(GoogleOAuth::refusalLine(answer->get_object(), c.secrets), c.line);
    }
}

} // namespace
} // namespace quill::test
