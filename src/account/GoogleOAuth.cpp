/*
 * Signs a user in by device code, keeps the tokens in the store and renews the access token.
 * startAuthFlow fetches a code and shows the prompt; "Done!" leads through getAuthTokens and
 * sendTokenRequest to takeTokenAnswer, which ends the sign-in or shows the prompt again. That loop
 * shares signIn_: delayed and background work holds it weakly and does nothing once it is reset or
 * replaced. Renewal runs outside the loop, through the synchronous post. Both paths end in
 * saveTokens, which writes the store and announces the change.
 */
#include "account/GoogleOAuth.h"

#include "net/LogRedaction.h"
#include "net/URLConnection.h"
#include "account/FormBody.h"
#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/OperationQueue.h"
#include "platform/foundation/loading/URLLoader.h"
#include "platform/keychain/Keychain.h"
#include "settings/AppConfig.h"

namespace quill {
namespace {

constexpr const char* kDeviceCodeFailure =
    "Could not get a sign-in code from Google. Check the connection and try again later.";
constexpr const char* kSuccess = "Authentication Success!";
constexpr const char* kFailure = "Authentication Failure, please try again later.";
constexpr const char* kDeviceGrantType = "urn:ietf:params:oauth:grant-type:device_code";

// A non-empty text under key, or nothing.
std::optional<std::string> textFor(const JsonObject& object, const char* key)
{
    auto found = object.find(key);
    // A number, a null or "" counts as missing, so callers have only one case to test.
    if (found == object.end() || !found->value().is_string() || found->value().get_string().empty())
        return std::nullopt;
    return std::string(found->value().get_string());
}

// A whole number of seconds under key, within 0..ceiling; nothing when it is no number.
std::optional<std::chrono::seconds> secondsFor(const JsonObject& object, const char* key,
                                               std::chrono::seconds ceiling)
{
    auto found = object.find(key);
    if (found == object.end() || !found->value().is_number())
        return std::nullopt;
    const double value = found->value().to_number<double>();
    if (!(value > 0)) // NaN and negatives too
        return std::chrono::seconds(0);
    // The comparison is made as doubles before the cast, because casting a double too large for
    // long long is undefined. With a ceiling of 60, 1e300 gives 60 and 7.9 is cut to 7.
    return value >= double(ceiling.count()) ? ceiling : std::chrono::seconds(static_cast<long long>(value));
}

// secret as JSON writes it inside a string: quotes, backslashes and control characters escaped.
std::string escaped(const std::string& secret)
{
    const std::string quoted = Json::serialize(JsonValue(secret));
    // Drops the pair of quotes that serializing a string puts around it, leaving the text as it
    // stands inside a larger JSON document.
    return quoted.substr(1, quoted.size() - 2);
}

} // namespace

std::string GoogleOAuth::refusalLine(const JsonObject& refused, const std::vector<std::string>& secrets)
{
    std::vector<std::string> patterns;
    for (const auto& secret : secrets) {
        // A client secret missing from the configuration arrives here as "", which names nothing
        // to hide.
        if (secret.empty())
            continue;
        patterns.push_back(secret);
        // The answer is serialized before it is redacted, so a secret holding a quote or backslash
        // appears there only in its escaped form. The second pattern is added only when escaping
        // changed something.
        if (std::string form = escaped(secret); form != secret)
            patterns.push_back(std::move(form));
    }
    return LogRedaction::redacted("error = " + Json::serialize(refused), patterns);
}

GoogleOAuth::GoogleOAuth(Keychain& store)
    : oauthURLProvider_(GoogleOAuthURLProvider::create(AppConfig::shared().value(AppConfig::kOpenIdConfigurationUrl)))
    , defaults_(store)
{
    // A failed discovery does not stop construction: stored tokens are still loaded, and later
    // requests find no endpoint and fail on their own.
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
    // The prompt is shared and can outlive this object; a button pressed afterwards must not call
    // a destroyed delegate.
    if (prompt_)
        prompt_->setDelegate(nullptr);
}

void GoogleOAuth::fail(long code)
{
    // The last failure stays readable until another failure or setError replaces it; a later
    // success does not clear it.
    error_ = Error{kErrorDomain, code, {}};
}

std::vector<std::string> GoogleOAuth::secrets() const
{
    // Collected anew for each request, so the values masked are the ones held at that moment,
    // including a token that was just replaced.
    std::vector<std::string> list{clientSecret_};
    for (const auto* value : {&deviceCode_, &accessToken_, &refreshToken_})
        if (*value)
            list.push_back(**value);
    return list;
}

URLRequest GoogleOAuth::formRequest(const std::optional<std::string>& endpoint,
                                    const std::vector<std::pair<std::string, std::string>>& fields) const
{
    URLRequest request;
    request.url = endpoint; // absent after a failed discovery: fails in the transport
    request.method = "POST";
    request.body = FormBody::encode(fields);
    request.setValue("Content-Type", FormBody::kContentType);
    request.secrets = secrets();
    return request;
}

std::optional<JsonObject> GoogleOAuth::post(const std::optional<std::string>& endpoint,
                                            const std::vector<std::pair<std::string, std::string>>& fields,
                                            long errorCode, bool logErrors)
{
    // The request is kept for the whole method because its secrets also mask the refused answer
    // below.
    const URLRequest request = formRequest(endpoint, fields);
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
        // A body that is missing or is no JSON object leaves refused empty: the error code is
        // recorded, but no line is logged here.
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
    // The presence of the key decides, not its value: {"error": null} is refused too, even with a
    // token beside it.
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
    if (!deviceCode || !userCode || !verificationUrl)
        return std::nullopt;
    DeviceAuthorization authorization;
    authorization.deviceCode = std::move(*deviceCode);
    authorization.userCode = std::move(*userCode);
    authorization.verificationUrl = std::move(*verificationUrl);
    // An interval that is absent or no number becomes 5 s, while an explicit 0 is kept and allows
    // requests without a pause; 300 is cut to 60.
    authorization.interval = secondsFor(answer, "interval", kMaximumInterval).value_or(kDefaultInterval);
    // A code lives for minutes; a day caps what a broken answer could claim.
    authorization.expiresIn = secondsFor(answer, "expires_in", std::chrono::hours(24));
    return authorization;
}

std::optional<JsonObject> GoogleOAuth::doInitialDeviceAuthRequest()
{
    const auto* provider = oauthURLProvider_.get();
    // Without a provider the endpoint is absent and post reports the failure like any other.
    // Logging is off, so a failure here shows only as the error code.
    return post(provider ? provider->deviceAuthorizationEndpoint() : std::nullopt,
                {{"client_id", clientID_}, {"scope", kScope}}, kErrorDeviceCode, false);
}

void GoogleOAuth::startAuthFlow()
{
    auto response = doInitialDeviceAuthRequest();
    // The old code is dropped before the new answer is judged, so a failed restart leaves no
    // earlier sign-in to continue.
    deviceCode_.reset();
    signIn_.reset(); // a sign-in still waiting for an answer is replaced
    auto authorization = response ? deviceAuthorizationIn(*response) : std::nullopt;
    if (!authorization) {
        // Without a code and an address the prompt could only lead to a failed request.
        fail(kErrorDeviceCode);
        showResult(kDeviceCodeFailure);
        return;
    }
    deviceCode_ = std::move(authorization->deviceCode);
    auto signIn = std::make_shared<SignIn>();
    // A plain pointer is enough: this object holds the lasting reference to the record, so once it
    // is destroyed the weak references no longer lock and the pointer is not followed.
    signIn->owner = this;
    signIn->userCode = std::move(authorization->userCode);
    signIn->verificationUrl = std::move(authorization->verificationUrl);
    signIn->interval = authorization->interval;
    // Counted from the arrival of the answer on the steady clock, which changes of the system time
    // do not move. With "expires_in" 1800, "Done!" pressed 1801 s later fails without a request.
    if (authorization->expiresIn)
        signIn->expires = std::chrono::steady_clock::now() + *authorization->expiresIn;
    signIn_ = std::move(signIn);
    showPrompt(*signIn_, false);
}

void GoogleOAuth::showPrompt(const SignIn& signIn, bool notApprovedYet)
{
    if (prompt_ && prompt_->isVisible())
        prompt_->setDelegate(nullptr); // an older prompt's buttons no longer act
    std::string message = "Enter this code " + signIn.userCode + " to " + signIn.verificationUrl;
    if (notApprovedYet)
        message += std::string("\n") + kNotApprovedLine;
    // The new prompt takes the place of the old one in prompt_, and clickedButtonAtIndex accepts
    // buttons from that one alert only.
    prompt_ = AlertView::create(kPromptTitle, std::move(message), this, "Cancel", {"Done!"});
    prompt_->show();
}

void GoogleOAuth::showResult(const std::string& message)
{
    AlertView::create(kResultTitle, message, this, "Ok")->show();
}

void GoogleOAuth::clickedButtonAtIndex(AlertView& alertView, int buttonIndex)
{
    // The result alerts use this same delegate, so their "Ok" arrives here as well and must not
    // touch a sign-in.
    if (prompt_.get() != &alertView)
        return;
    // Released before acting, because getAuthTokens may put up other alerts. The alert may be
    // destroyed here, so alertView is not used below.
    prompt_.reset();
    // Index 1 is "Done!"; every other index counts as a cancel.
    if (buttonIndex == 1)
        getAuthTokens();
    else
        signIn_.reset(); // "Cancel": the code is not used again
}

void GoogleOAuth::getAuthTokens()
{
    // Happens when an older prompt was still on screen while a failed restart cleared the sign-in,
    // and its "Done!" is pressed afterwards.
    if (!signIn_) {
        fail(kErrorTokenRequest);
        showResult(kFailure);
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (signIn_->expires && now >= *signIn_->expires) {
        fail(kErrorTokenRequest);
        finishSignIn(false);
        return;
    }
    // The time left until the interval since the previous request is over; a first request has
    // none and goes at once. With an interval of 5 s and a request 2 s ago the wait is 3 s; after
    // 6 s it is -1 s and the request is sent now. A remainder is rounded up to whole milliseconds,
    // so the timer is not set short of the interval.
    const auto wait = signIn_->lastRequest ? *signIn_->lastRequest + signIn_->interval - now
                                           : std::chrono::steady_clock::duration::zero();
    if (wait <= std::chrono::steady_clock::duration::zero()) {
        sendTokenRequest(signIn_);
        return;
    }
    // Too soon after the previous request: the server would answer "slow_down".
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    Log::write("Sign-in: the token request waits " + std::to_string(ms) + " ms for the polling interval");
    // Held weakly so that a sign-in replaced during the wait sends nothing when the timer fires.
    std::weak_ptr<SignIn> weak = signIn_;
    DispatchQueue::main().asyncAfter(int(ms), [weak] {
        if (auto signIn = weak.lock())
            signIn->owner->sendTokenRequest(signIn);
    });
}

void GoogleOAuth::sendTokenRequest(const std::shared_ptr<SignIn>& signIn)
{
    // Stamped before sending, so the interval runs from the start of this request and not from its
    // answer.
    signIn->lastRequest = std::chrono::steady_clock::now();
    const auto* provider = oauthURLProvider_.get();
    // deviceCode_ belongs to this sign-in, because startAuthFlow sets the code and the record
    // together.
    URLRequest request = formRequest(provider ? provider->tokenEndpoint() : std::nullopt,
                                     {{"client_id", clientID_},
                                      {"client_secret", clientSecret_},
                                      {"device_code", deviceCode_.value_or("")},
                                      {"grant_type", kDeviceGrantType}});
    if (!request.url) {
        // Discovery failed: there is nowhere to ask.
        fail(kErrorTokenRequest);
        finishSignIn(false);
        return;
    }
    // The loader, unlike the transport, hands over the body of every status: Google answers
    // a code not yet approved with 428 and a body saying so.
    std::weak_ptr<SignIn> weak = signIn;
    URLLoader::sendAsynchronousRequest(
        request, OperationQueue::mainQueue(),
        [weak](std::optional<URLResponse> response, std::optional<std::string> data, std::optional<Error> error) {
            // The locked pointer keeps the record alive through the call, although takeTokenAnswer
            // may reset signIn_ while it still holds the reference.
            if (auto signIn = weak.lock())
                signIn->owner->takeTokenAnswer(*signIn, response, data, error);
        });
}

void GoogleOAuth::takeTokenAnswer(SignIn& signIn, const std::optional<URLResponse>& response,
                                  const std::optional<std::string>& data, const std::optional<Error>& error)
{
    if (signIn_.get() != &signIn)
        return; // a sign-in that ended meanwhile
    if (error || !response) {
        fail(kErrorTokenRequest);
        finishSignIn(false);
        return;
    }
    std::optional<JsonObject> refused;
    std::optional<JsonObject> answer = answerIn(data, &refused);
    // An object without an "error" key but with a status other than 200 passes this test and the
    // next with refused empty, and so ends as a failure.
    if (answer && response->statusCode == 200) {
        // takeTokens may still return false for a 200 without an access token; it has recorded the
        // error by then, and the failure alert follows.
        finishSignIn(takeTokens(answer));
        return;
    }
    const JsonValue* code = refused ? refused->if_contains("error") : nullptr;
    const bool pending = code && code->is_string() && code->get_string() == "authorization_pending";
    const bool slowDown = code && code->is_string() && code->get_string() == "slow_down";
    if (pending || slowDown) {
        // The step lasts for the rest of this sign-in: 5 s becomes 10, and 15 after a second
        // "slow_down".
        if (slowDown)
            signIn.interval += kSlowDownStep;
        // signIn_ is kept, so the next "Done!" asks again with the same code, and lastRequest
        // makes it wait if it comes too soon.
        showPrompt(signIn, true);
        return;
    }
    fail(kErrorTokenRequest);
    finishSignIn(false);
}

void GoogleOAuth::finishSignIn(bool success)
{
    // Answers and timers still under way find their record gone from here on. The alert takes its
    // text from success alone, so a caller reporting failure records the error code first.
    signIn_.reset();
    showResult(success ? kSuccess : kFailure);
}

bool GoogleOAuth::takeTokens(const std::optional<JsonObject>& response)
{
    if (!response)
        return false;
    auto access = textFor(*response, "access_token");
    if (!access) { // an answer without a token stores nothing
        fail(kErrorTokenRequest);
        return false;
    }
    accessToken_ = std::move(access);
    // Overwritten even when the answer has none, so that no earlier refresh token is left beside
    // the new access token.
    refreshToken_ = textFor(*response, "refresh_token");
    saveTokens();
    return true;
}

void GoogleOAuth::saveTokens()
{
    Log::write("Tokens saved!");
    defaults_.setString(accessToken_, kAccessTokenItem);
    defaults_.setString(refreshToken_, kRefreshTokenItem);
    // Posted after both items were written, so an observer that reads the store sees the new pair
    // and not a mix.
    NotificationCenter::defaultCenter().post(kTokensDidChangeNotification, this);
}

bool GoogleOAuth::refreshAccessToken()
{
    const auto* provider = oauthURLProvider_.get();
    // The refresh token sent is the field, filled by the constructor or the last sign-in, not a
    // fresh read of the store. The call blocks until the answer is there.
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
    // Writes both items; refreshToken_ was not touched, so its item gets the value the field
    // already held.
    saveTokens();
    return true;
}

void GoogleOAuth::removeStoredTokens()
{
    defaults_.setString(std::nullopt, kAccessTokenItem);
    defaults_.setString(std::nullopt, kRefreshTokenItem);
    // Uses the same notification as saving, so observers ask hasStoredTokens to tell a sign-out
    // from a sign-in.
    NotificationCenter::defaultCenter().post(kTokensDidChangeNotification, this);
}

bool GoogleOAuth::hasStoredTokens() const
{
    // Either item is enough, because a sign-in answered without a refresh token stores the access
    // token alone.
    return defaults_.hasItem(kAccessTokenItem) || defaults_.hasItem(kRefreshTokenItem);
}

std::optional<std::string> GoogleOAuth::storedAccessToken() const
{
    // Reads the store and not the field: after a sign-out accessToken() can still return the old
    // text, while the item is gone from the store.
    return defaults_.stringForKey(kAccessTokenItem);
}

std::optional<std::string> GoogleOAuth::storedRefreshToken() const
{
    return defaults_.stringForKey(kRefreshTokenItem);
}

} // namespace quill
