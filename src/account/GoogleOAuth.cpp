/*
 * Runs the device sign-in and the token renewal over one shared request path. startAuthFlow
 * fetches a code and shows the prompt, whose "Done!" press comes back through clickedButtonAtIndex
 * and leads to getAuthTokens. Each request goes through post, which turns a transport failure, an
 * unreadable body or a refused answer into an absent result and a recorded error code. The take
 * methods then check the answer before they touch the token fields, and saveTokens copies those
 * fields to the store.
 */
#include "account/GoogleOAuth.h"

#include "net/LogRedaction.h"
#include "net/URLConnection.h"
#include "account/FormBody.h"
#include "platform/foundation/Log.h"
#include "platform/keychain/Keychain.h"
#include "settings/AppConfig.h"

namespace quill {
namespace {

constexpr const char* kDeviceCodeFailure =
    "Could not get a sign-in code from Google. Check the connection and try again later.";

// A non-empty text under key, or nothing.
std::optional<std::string> textFor(const JsonObject& object, const char* key)
{
    // A number, null or "" counts as missing, so the take methods cannot save an empty access
    // token.
    auto found = object.find(key);
    if (found == object.end() || !found->value().is_string() || found->value().get_string().empty())
        return std::nullopt;
    return std::string(found->value().get_string());
}

// secret as JSON writes it inside a string: quotes, backslashes and control characters escaped.
std::string escaped(const std::string& secret)
{
    const std::string quoted = Json::serialize(JsonValue(secret));
    // Drops the surrounding quotes: a"b is serialized as "a\"b", six characters, of which the
    // middle four, a\"b, remain.
    return quoted.substr(1, quoted.size() - 2);
}

} // namespace

std::string GoogleOAuth::refusalLine(const JsonObject& refused, const std::vector<std::string>& secrets)
{
    std::vector<std::string> patterns;
    for (const auto& secret : secrets) {
        // The client secret is "" when the setting is missing, and there is nothing to hide then.
        if (secret.empty())
            continue;
        patterns.push_back(secret);
        // The answer is searched as serialized JSON, where a secret with a quote or backslash
        // appears only in its escaped form. For other secrets both forms are equal and one pattern
        // is enough.
        if (std::string form = escaped(secret); form != secret)
            patterns.push_back(std::move(form));
    }
    return LogRedaction::redacted("error = " + Json::serialize(refused), patterns);
}

GoogleOAuth::GoogleOAuth(Keychain& store)
    : oauthURLProvider_(GoogleOAuthURLProvider::create(AppConfig::shared().value(AppConfig::kOpenIdConfigurationUrl)))
    , defaults_(store)
{
    // The object stays usable without a provider: later requests pass an absent endpoint, fail in
    // post and replace this code with their own.
    if (!oauthURLProvider_)
        fail(kErrorDiscovery);
    if (auto refresh = defaults_.stringForKey(kRefreshTokenItem))
        refreshToken_ = std::move(refresh);
    if (auto access = defaults_.stringForKey(kAccessTokenItem))
        accessToken_ = std::move(access);
    clientID_ = AppConfig::shared().value(AppConfig::kOauthClientId).value_or("");
    clientSecret_ = AppConfig::shared().value(AppConfig::kOauthClientSecret).value_or("");
}

GoogleOAuth::~GoogleOAuth()
{
    // prompt() hands out shared ownership, so the alert can outlive this object; a press after
    // that must not reach a destroyed delegate.
    if (prompt_)
        prompt_->setDelegate(nullptr);
}

void GoogleOAuth::fail(long code)
{
    // Holds the latest failure only. A later success does not clear it; setError does.
    error_ = Error{kErrorDomain, code, {}};
}

std::vector<std::string> GoogleOAuth::secrets() const
{
    std::vector<std::string> list{clientSecret_};
    for (const auto* value : {&deviceCode_, &accessToken_, &refreshToken_})
        if (*value)
            list.push_back(**value);
    return list;
}

std::optional<JsonObject> GoogleOAuth::post(const std::optional<std::string>& endpoint,
                                            const std::vector<std::pair<std::string, std::string>>& fields,
                                            long errorCode, bool logErrors)
{
    URLRequest request;
    request.url = endpoint; // absent after a failed discovery: fails in the transport
    request.method = "POST";
    request.body = FormBody::encode(fields);
    request.setValue("Content-Type", FormBody::kContentType);
    // Taken before sending, so the log line below is redacted with the values held when the
    // request went out.
    request.secrets = secrets();

    std::optional<Error> transportError;
    auto body = URLConnection::sendSynchronousRequest(request, nullptr, &transportError);
    if (transportError) {
        if (logErrors)
            Log::write("error = " + transportError->text());
        fail(errorCode);
        return std::nullopt;
    }
    std::optional<JsonObject> refused;
    auto answer = answerIn(body, &refused);
    if (!answer) {
        // Only the renewal passes logErrors as true; both sign-in requests fail without a log
        // line. A body that is no JSON object leaves refused empty, so it records the error code
        // but logs nothing.
        if (refused && logErrors)
            Log::write(refusalLine(*refused, request.secrets));
        fail(errorCode);
    }
    return answer;
}

std::optional<JsonObject> GoogleOAuth::answerIn(const std::optional<std::string>& body,
                                                std::optional<JsonObject>* refused)
{
    std::optional<JsonValue> parsed = body ? Json::parse(*body) : std::nullopt;
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    // The key's presence decides, not its value: {"error": null} is refused too, even with a token
    // beside it.
    if (parsed->as_object().contains("error")) {
        if (refused)
            *refused = std::move(parsed->as_object());
        return std::nullopt;
    }
    return std::move(parsed->as_object());
}

std::optional<GoogleOAuth::DeviceAuthorization> GoogleOAuth::deviceAuthorizationIn(const JsonObject& answer)
{
    auto deviceCode = textFor(answer, "device_code");
    auto userCode = textFor(answer, "user_code");
    auto verificationUrl = textFor(answer, "verification_url");
    // All three or nothing: an answer with "user_code": "" is treated like one without the key.
    if (!deviceCode || !userCode || !verificationUrl)
        return std::nullopt;
    return DeviceAuthorization{std::move(*deviceCode), std::move(*userCode), std::move(*verificationUrl)};
}

std::optional<JsonObject> GoogleOAuth::doInitialDeviceAuthRequest()
{
    const auto* provider = oauthURLProvider_.get();
    return post(provider ? provider->deviceAuthorizationEndpoint() : std::nullopt,
                {{"client_id", clientID_}, {"scope", kScope}}, kErrorDeviceCode, false);
}

void GoogleOAuth::startAuthFlow()
{
    auto response = doInitialDeviceAuthRequest();
    deviceCode_.reset();
    auto authorization = response ? deviceAuthorizationIn(*response) : std::nullopt;
    if (!authorization) {
        // Without a code and an address the prompt could only lead to a failed request.
        fail(kErrorDeviceCode);
        showResult(kDeviceCodeFailure);
        return;
    }
    if (prompt_ && prompt_->isVisible())
        prompt_->setDelegate(nullptr); // an older prompt's buttons no longer act
    // Kept for getAuthTokens, which runs only once the user presses "Done!".
    deviceCode_ = std::move(authorization->deviceCode);
    prompt_ = AlertView::create(kPromptTitle,
                                "Enter this code " + authorization->userCode + " to " + authorization->verificationUrl, this,
                                "Cancel", {"Done!"});
    prompt_->show();
}

void GoogleOAuth::showResult(const std::string& message)
{
    AlertView::create(kResultTitle, message, this, "Ok")->show();
}

void GoogleOAuth::clickedButtonAtIndex(AlertView& alertView, int buttonIndex)
{
    // "Cancel" is button 0 and "Done!" is button 1. Result alerts report here as well, but their
    // single "Ok" is button 0. The identity test drops presses from a prompt that has since been
    // replaced.
    if (buttonIndex != 1 || prompt_.get() != &alertView)
        return;
    // Emptying prompt_ before the blocking request makes another press of the same prompt fail the
    // test above, while the local pointer keeps the alert alive until this method returns.
    auto prompt = std::move(prompt_);
    if (getAuthTokens()) {
        showResult("Authentication Success!");
    } else {
        prompt->dismissWithClickedButtonIndex(0, true); // already closed by the press: no effect
        showResult("Authentication Failure, please try again later.");
    }
}

bool GoogleOAuth::getAuthTokens()
{
    // There is no polling. If the user presses "Done!" before approving the code, Google answers
    // with an "error" object, this returns false, and a new startAuthFlow is needed because the
    // prompt has been given up.
    const auto* provider = oauthURLProvider_.get();
    auto response = post(provider ? provider->tokenEndpoint() : std::nullopt,
                         {{"client_id", clientID_},
                          {"client_secret", clientSecret_},
                          {"device_code", deviceCode_.value_or("")},
                          {"grant_type", "urn:ietf:params:oauth:grant-type:device_code"}},
                         kErrorTokenRequest, false);
    return takeTokens(response);
}

bool GoogleOAuth::takeTokens(const std::optional<JsonObject>& response)
{
    if (!response)
        return false;
    // Checked before any field is assigned, so a useless answer leaves the earlier tokens intact
    // in memory and in the store.
    auto access = textFor(*response, "access_token");
    if (!access) { // an answer without a token stores nothing
        fail(kErrorTokenRequest);
        return false;
    }
    accessToken_ = std::move(access);
    // Assigned even when absent, so a refresh token from an earlier sign-in is not kept beside the
    // new access token.
    refreshToken_ = textFor(*response, "refresh_token");
    saveTokens();
    return true;
}

void GoogleOAuth::saveTokens()
{
    Log::write("Tokens saved!");
    // Both items are written each time, so both fields must be current before the call. After a
    // renewal refreshToken_ still holds the token that was sent, and writing it again keeps the
    // item.
    defaults_.setString(accessToken_, kAccessTokenItem);
    defaults_.setString(refreshToken_, kRefreshTokenItem);
}

bool GoogleOAuth::refreshAccessToken()
{
    // Sends the refresh token held in the field, as loaded by the constructor or set by the last
    // sign-in, without reading the store again.
    const auto* provider = oauthURLProvider_.get();
    auto response = post(provider ? provider->tokenEndpoint() : std::nullopt,
                         {{"client_id", clientID_},
                          {"client_secret", clientSecret_},
                          {"grant_type", "refresh_token"},
                          {"refresh_token", refreshToken_.value_or("")}},
                         kErrorTokenRequest, true);
    return takeRenewedAccessToken(response);
}

bool GoogleOAuth::takeRenewedAccessToken(const std::optional<JsonObject>& response)
{
    if (!response)
        return false;
    auto access = textFor(*response, "access_token");
    if (!access) {
        fail(kErrorTokenRequest);
        return false;
    }
    accessToken_ = std::move(access); // a "refresh_token" in the answer is not taken
    saveTokens();
    return true;
}

void GoogleOAuth::removeStoredTokens()
{
    defaults_.setString(std::nullopt, kAccessTokenItem);
    defaults_.setString(std::nullopt, kRefreshTokenItem);
}

bool GoogleOAuth::hasStoredTokens() const
{
    // Either item is enough: a store with only a refresh token counts as signed in.
    return defaults_.hasItem(kAccessTokenItem) || defaults_.hasItem(kRefreshTokenItem);
}

std::optional<std::string> GoogleOAuth::storedAccessToken() const
{
    // Can differ from accessToken(): after removeStoredTokens this finds nothing, while the field
    // still has its value.
    return defaults_.stringForKey(kAccessTokenItem);
}

std::optional<std::string> GoogleOAuth::storedRefreshToken() const
{
    return defaults_.stringForKey(kRefreshTokenItem);
}

} // namespace quill
