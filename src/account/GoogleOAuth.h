#pragma once

#include "account/GoogleOAuthURLProvider.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/loading/URLRequest.h"
#include "platform/ui/alerts/AlertView.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quill {

class Keychain;

// The Google sign-in with the OAuth 2.0 device authorization grant (read-only YouTube
// scope), the token store's two items, and the renewal of the access token. One per
// process, created by the account start-up and kept as AppDelegate::oauth().
// Main thread only. The device code and renewal requests are synchronous and block it; the
// sign-in's token requests are sent in the background and answered on the main queue. No log
// line carries a token, the device or user code, or the client secret.
class GoogleOAuth : public AlertViewDelegate {
public:
    static constexpr const char* kErrorDomain = "GoogleOAuth";
    static constexpr long kErrorDiscovery = 1;    // endpoint discovery failed
    static constexpr long kErrorDeviceCode = 2;   // the device code request failed
    static constexpr long kErrorTokenRequest = 3; // a token request failed

    static constexpr const char* kAccessTokenItem = "accessToken";
    static constexpr const char* kRefreshTokenItem = "refreshToken";
    static constexpr const char* kScope = "https://www.googleapis.com/auth/youtube.readonly";

    // Posted (sender: this object, main thread) after the stored tokens were written or removed.
    static constexpr const char* kTokensDidChangeNotification = "GoogleOAuthTokensDidChange";

    static constexpr const char* kPromptTitle = "Google OAuth Authenication";
    // Under the prompt shown again after the user pressed "Done!" too early.
    static constexpr const char* kNotApprovedLine = "This code has not been approved yet.";
    // The polling interval when the device code answer gives none, its ceiling, and what a
    // "slow_down" answer adds to it.
    static constexpr std::chrono::seconds kDefaultInterval{5};
    static constexpr std::chrono::seconds kMaximumInterval{60};
    static constexpr std::chrono::seconds kSlowDownStep{5};
    static constexpr const char* kResultTitle = "Google OAuth Authentication";

    // Discovers the endpoints (AppConfig's document address; blocks until done; a failure is
    // error code 1), loads the stored tokens from store and the client identifier and secret
    // from AppConfig. The store must outlive this object.
    explicit GoogleOAuth(Keychain& store);
    ~GoogleOAuth() override;

    // Requests a device code and shows the sign-in prompt ("Cancel" / "Done!"); the rest
    // happens when the user presses a button. When no usable code came, shows a failure
    // alert instead of the prompt.
    void startAuthFlow();
    // The device authorization response, or nothing (error code 2 on a failed request).
    std::optional<JsonObject> doInitialDeviceAuthRequest();
    // The prompt's "Done!" asks for the tokens (getAuthTokens); "Cancel" ends the sign-in.
    // The result alerts' buttons do nothing.
    void clickedButtonAtIndex(AlertView& alertView, int buttonIndex) override;
    // One token request for the device code of the sign-in under way, sent no sooner than
    // the polling interval after the previous one (a timer on the main queue waits, never
    // the thread). Returns at once; the answer is handled on the main queue:
    // - tokens: saved, "Authentication Success!";
    // - "authorization_pending", or "slow_down" (the interval grows by kSlowDownStep): the
    //   prompt again, with the same code and address and kNotApprovedLine;
    // - a refusal, an expired code, a failed request or a broken answer: error code 3 and
    //   "Authentication Failure, please try again later."; the sign-in ends.
    void getAuthTokens();
    // Sign-in after the token request (response: its answer, nothing when the request failed,
    // which post already recorded): keeps the non-empty texts "access_token" and
    // "refresh_token" and saves both (an absent refresh token removes the stored item). An
    // answer without an access token changes nothing and is error code 3. True when saved.
    bool takeTokens(const std::optional<JsonObject>& response);
    // Writes accessToken and refreshToken to the store ("Tokens saved!"); an absent value
    // removes its item.
    void saveTokens();
    // One refresh request; true when a new access token was obtained and saved (the stored
    // refresh token is kept).
    bool refreshAccessToken();

    // Renewal after the refresh request: as takeTokens, but only the access token is taken;
    // the refresh token kept is the one sent.
    bool takeRenewedAccessToken(const std::optional<JsonObject>& response);

    // A token or device endpoint's body read: its object, or nothing when there is no body,
    // it is not a JSON object, or the object holds an "error" key (that object is then put in
    // refused, for the log).
    static std::optional<JsonObject> answerIn(const std::optional<std::string>& body,
                                              std::optional<JsonObject>* refused = nullptr);
    // The log line of a refused answer: "error = " and the answer as JSON, with every
    // non-empty secret replaced by "<redacted>", both as given and as JSON writes it inside a
    // string (quotes, backslashes and control characters escaped).
    static std::string refusalLine(const JsonObject& refused, const std::vector<std::string>& secrets);
    // What the sign-in prompt and the polling need from a device authorization answer.
    struct DeviceAuthorization {
        std::string deviceCode;
        std::string userCode;
        std::string verificationUrl;
        std::chrono::seconds interval = kDefaultInterval; // "interval", within 0..kMaximumInterval
        std::optional<std::chrono::seconds> expiresIn;     // "expires_in"; none: the server decides
    };
    // The non-empty texts "device_code", "user_code" and "verification_url" of answer, or
    // nothing when one is missing; with the numbers "interval" and "expires_in" when given.
    static std::optional<DeviceAuthorization> deviceAuthorizationIn(const JsonObject& answer);

    // Sign-out: removes both stored items. The fields keep their values.
    void removeStoredTokens();
    // Signed in: the store holds either item.
    bool hasStoredTokens() const;
    // The stored access token, read from the store now.
    std::optional<std::string> storedAccessToken() const;
    std::optional<std::string> storedRefreshToken() const;

    const std::optional<Error>& error() const { return error_; }
    void setError(std::optional<Error> error) { error_ = std::move(error); }
    const GoogleOAuthURLProvider* oauthURLProvider() const { return oauthURLProvider_.get(); }
    const std::optional<std::string>& deviceCode() const { return deviceCode_; }
    const std::optional<std::string>& accessToken() const { return accessToken_; }
    const std::optional<std::string>& refreshToken() const { return refreshToken_; }
    // The sign-in prompt while it is shown (tests, the screens).
    std::shared_ptr<AlertView> prompt() const { return prompt_; }

private:
    // The sign-in under way, from the prompt to its end. Owned by this object alone; the
    // main-queue work of a token request holds it weakly, so an answer for an ended or
    // replaced sign-in (or a destroyed owner) is dropped.
    struct SignIn {
        GoogleOAuth* owner;
        std::string userCode;
        std::string verificationUrl;
        std::chrono::steady_clock::duration interval;
        std::optional<std::chrono::steady_clock::time_point> expires;
        std::optional<std::chrono::steady_clock::time_point> lastRequest;
    };
    void showPrompt(const SignIn& signIn, bool notApprovedYet);
    void sendTokenRequest(const std::shared_ptr<SignIn>& signIn);
    void takeTokenAnswer(SignIn& signIn, const std::optional<URLResponse>& response,
                         const std::optional<std::string>& data, const std::optional<Error>& error);
    // Ends the sign-in under way with the result alert.
    void finishSignIn(bool success);
    URLRequest formRequest(const std::optional<std::string>& endpoint,
                           const std::vector<std::pair<std::string, std::string>>& fields) const;
    // Posts the form to endpoint; the body when the answer was a 200 that parsed as a JSON
    // object without an "error" key. errorCode is recorded on every failure.
    std::optional<JsonObject> post(const std::optional<std::string>& endpoint,
                                   const std::vector<std::pair<std::string, std::string>>& fields,
                                   long errorCode, bool logErrors);
    void fail(long code);
    void showResult(const std::string& message);
    std::vector<std::string> secrets() const;

    std::unique_ptr<GoogleOAuthURLProvider> oauthURLProvider_;
    Keychain& defaults_;
    std::string clientID_;
    std::string clientSecret_;
    std::optional<std::string> deviceCode_;
    std::optional<std::string> accessToken_;
    std::optional<std::string> refreshToken_;
    std::optional<Error> error_;
    std::shared_ptr<AlertView> prompt_;
    std::shared_ptr<SignIn> signIn_;
};

} // namespace quill
