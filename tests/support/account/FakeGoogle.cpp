/*
 * Answers on a loopback server as Google's sign-in service does, so that the device code flow can
 * be tested offline. The constructor registers fixed answers for the discovery document and the
 * device code, and a handler that works out each token answer from the request and the current
 * state_. Tests change that state through the setters in the header, under the same mutex that
 * tokenAnswer() holds. configure() points the application's settings at the server.
 */
#include "support/account/FakeGoogle.h"

#include "platform/foundation/Json.h"
#include "settings/AppConfig.h"

namespace quill::test {
namespace {

std::string decode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            // "%41" becomes "A"; an escape cut off at the end of the text, such as "%4", is kept
            // as it is.
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

FakeResponse errorAnswer(int status, const std::string& error)
{
    JsonObject body{{"error", error}, {"error_description", "Fake " + error}};
    return FakeResponse::withStatus(status, Json::serialize(body));
}

} // namespace

std::map<std::string, std::string> FakeGoogle::formFields(const std::string& body)
{
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    while (start <= body.size() && !body.empty()) {
        auto end = body.find('&', start);
        std::string pair = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto eq = pair.find('=');
        // The pair is split before it is decoded, so an encoded delimiter stays in the value:
        // "a=1%262&b" gives a = "1&2" and b = "". When a name comes twice, the last value wins.
        fields[decode(pair.substr(0, eq))] = eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return fields;
}

FakeGoogle::FakeGoogle()
{
    // The issuer keeps its real name while the endpoints lead to the loopback server.
    JsonObject discovery{
        {"issuer", "https://accounts.google.com"},
        {"authorization_endpoint", server.url("/o/oauth2/v2/auth")},
        {"device_authorization_endpoint", server.url("/device/code")},
        {"token_endpoint", server.url("/token")},
        {"userinfo_endpoint", server.url("/v1/userinfo")},
    };
    server.respond("/.well-known/openid-configuration", FakeResponse::ok(Json::serialize(discovery)));
    respondWithDeviceCode(5);
    server.respondWith("/token", [this](const RecordedRequest& request) { return tokenAnswer(request); });
}

void FakeGoogle::setPollingInterval(int seconds)
{
    respondWithDeviceCode(seconds);
}

void FakeGoogle::respondWithDeviceCode(int interval)
{
    JsonObject device{{"device_code", kDeviceCode},
                      {"user_code", kUserCode},
                      {"expires_in", 1800},
                      {"interval", interval},
                      {"verification_url", kVerificationUrl}};
    server.respond("/device/code", FakeResponse::ok(Json::serialize(device)));
}

FakeResponse FakeGoogle::tokenAnswer(const RecordedRequest& request)
{
    std::lock_guard lock(mutex_);
    auto fields = formFields(request.body);
    // A missing field reads as "" and so fails these comparisons like a wrong one.
    if (fields["client_id"] != kClientId || fields["client_secret"] != kClientSecret)
        return errorAnswer(401, "invalid_client");
    if (fields["grant_type"] == "urn:ietf:params:oauth:grant-type:device_code") {
        // A client that forgets to encode the device code is caught here or below: sent raw, it
        // splits at its "&", device_code becomes "AH-1Ng" and a stray grant_type appears, which
        // ends in invalid_grant either way.
        if (fields["device_code"] != kDeviceCode)
            return errorAnswer(400, "invalid_grant");
        // Denial is tested before approval, so denyWith() also works after approve(). A status of
        // 0 means no denial.
        if (state_.denyStatus)
            return errorAnswer(state_.denyStatus, state_.denyError);
        if (!state_.approved)
            return errorAnswer(428, "authorization_pending");
        JsonObject tokens{{"access_token", kAccessToken},
                          {"expires_in", 3599},
                          {"scope", "https://www.googleapis.com/auth/youtube.readonly"},
                          {"token_type", "Bearer"}};
        if (!state_.omitRefresh)
            tokens["refresh_token"] = kRefreshToken;
        return FakeResponse::ok(Json::serialize(tokens));
    }
    if (fields["grant_type"] == "refresh_token") {
        // The test for empty is needed: with a revoked token, a request without refresh_token
        // would otherwise match "" with "".
        if (state_.validRefresh.empty() || fields["refresh_token"] != state_.validRefresh)
            return errorAnswer(400, "invalid_grant");
        JsonObject tokens{{"access_token", kRenewedAccessToken},
                          {"expires_in", 3599},
                          {"scope", "https://www.googleapis.com/auth/youtube.readonly"},
                          {"token_type", "Bearer"}};
        return FakeResponse::ok(Json::serialize(tokens));
    }
    return errorAnswer(400, "unsupported_grant_type");
}

void FakeGoogle::configure() const
{
    // Starts from the defaults, so values that an earlier test put in the shared configuration do
    // not carry over.
    Config config = AppConfig::defaults();
    configure(config);
    AppConfig::setShared(std::move(config));
}

void FakeGoogle::configure(Config& config) const
{
    config.setValue(AppConfig::kOpenIdConfigurationUrl, server.url("/.well-known/openid-configuration"));
    config.setValue(AppConfig::kOauthClientId, kClientId);
    config.setValue(AppConfig::kOauthClientSecret, kClientSecret);
    config.setValue(AppConfig::kDataApiBase, server.url("/youtube/v3"));
}

} // namespace quill::test
