// The token endpoint's answer through both paths of GoogleOAuth: the sign-in (takeTokens)
// and the renewal (takeRenewedAccessToken), each on a fresh in-memory token store holding
// older tokens. Kept and stored tokens are exactly the non-empty texts of the answer; a
// value of another type never becomes a token; a refused or tokenless answer changes nothing;
// the renewal never replaces the refresh token. No log line shows a secret: the lines these
// paths write are fixed texts, and the line of a refused answer shows none of the tokens nor
// any text of the answer taken as a secret, as given or as JSON escapes it, between its
// "<redacted>" marks.

#include "FuzzSupport.h"

#include "account/GoogleOAuth.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/keychain/Keychain.h"
#include "settings/AppConfig.h"

#include <string_view>
#include <vector>

using namespace quill;
using fuzz::check;

namespace {

constexpr const char* kOldAccess = "ya29.old-access";
constexpr const char* kOldRefresh = "1//old-refresh";

std::optional<std::string> nonEmptyText(const JsonValue& answer, const char* key)
{
    const auto* text = Json::findString(answer, key);
    return text && !text->empty() ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

std::string escaped(const std::string& secret)
{
    const std::string quoted = Json::serialize(JsonValue(secret));
    return quoted.substr(1, quoted.size() - 2);
}

// No part of line between its "<redacted>" marks holds a non-empty secret, as given or
// escaped. (A secret may straddle a mark: what stands beside it is only a part.)
bool showsNoSecret(std::string_view line, const std::vector<std::string>& secrets)
{
    constexpr std::string_view kMark = "<redacted>";
    while (true) {
        const std::size_t mark = line.find(kMark);
        const std::string_view piece = line.substr(0, mark);
        for (const auto& secret : secrets)
            if (!secret.empty()
                && (piece.find(secret) != std::string_view::npos || piece.find(escaped(secret)) != std::string_view::npos))
                return false;
        if (mark == std::string_view::npos)
            return true;
        line.remove_prefix(mark + kMark.size());
    }
}

// Every line written while it lives.
struct LogLines {
    std::vector<std::string> lines;
    int token = Log::addObserver([this](const std::string& line) { lines.push_back(line); });
    ~LogLines() { Log::removeObserver(token); }
};

struct SignedIn {
    Keychain store{Keychain::Backend::Memory};
    std::unique_ptr<GoogleOAuth> oauth;

    SignedIn()
    {
        store.setString(kOldAccess, GoogleOAuth::kAccessTokenItem);
        store.setString(kOldRefresh, GoogleOAuth::kRefreshTokenItem);
        oauth = std::make_unique<GoogleOAuth>(store);
        check(oauth->accessToken() == kOldAccess && oauth->refreshToken() == kOldRefresh, "stored tokens not loaded");
        check(oauth->error() && oauth->error()->code == GoogleOAuth::kErrorDiscovery, "discovery without an address");
        oauth->setError(std::nullopt);
    }

    void expectUnchanged(bool answered)
    {
        check(store.stringForKey(GoogleOAuth::kAccessTokenItem) == kOldAccess
                  && store.stringForKey(GoogleOAuth::kRefreshTokenItem) == kOldRefresh,
              "a failed token answer changed the store");
        check(oauth->accessToken() == kOldAccess && oauth->refreshToken() == kOldRefresh,
              "a failed token answer changed the tokens kept");
        // Without an answer the request's failure was recorded already (post).
        check(answered ? oauth->error() && oauth->error()->code == GoogleOAuth::kErrorTokenRequest : !oauth->error(),
              "wrong error after a failed token answer");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // No document address: GoogleOAuth makes no discovery request (no network here).
    static const bool configured = [] {
        AppConfig::setShared(Config{});
        return true;
    }();
    (void)configured;
    const std::string body(fuzz::text(data, size));
    const std::optional<JsonValue> parsed = Json::parse(body);
    const auto answer = GoogleOAuth::answerIn(body);
    check(answer.has_value() == (parsed && parsed->is_object() && !parsed->get_object().contains("error")),
          "an answer from a body that is not a plain object");
    const auto access = answer ? nonEmptyText(*parsed, "access_token") : std::nullopt;
    const auto refresh = answer ? nonEmptyText(*parsed, "refresh_token") : std::nullopt;
    LogLines log;

    {
        SignedIn s;
        const bool ok = s.oauth->takeTokens(answer);
        check(ok == access.has_value(), "sign-in success differs from the answer's access token");
        if (ok) {
            check(s.oauth->accessToken() == access && s.oauth->refreshToken() == refresh,
                  "sign-in kept other tokens than the answer's");
            check(s.store.stringForKey(GoogleOAuth::kAccessTokenItem) == access
                      && s.store.stringForKey(GoogleOAuth::kRefreshTokenItem) == refresh,
                  "sign-in stored other tokens than the answer's");
            check(!s.oauth->error(), "an error after a successful sign-in");
        } else {
            s.expectUnchanged(answer.has_value());
        }
    }
    {
        SignedIn s;
        const bool ok = s.oauth->takeRenewedAccessToken(answer);
        check(ok == access.has_value(), "renewal success differs from the answer's access token");
        if (ok) {
            check(s.oauth->accessToken() == access && s.oauth->refreshToken() == kOldRefresh,
                  "renewal kept other tokens than the answer's access token and the old refresh token");
            check(s.store.stringForKey(GoogleOAuth::kAccessTokenItem) == access
                      && s.store.stringForKey(GoogleOAuth::kRefreshTokenItem) == kOldRefresh,
                  "renewal stored other tokens than the answer's access token and the old refresh token");
            check(!s.oauth->error(), "an error after a successful renewal");
        } else {
            s.expectUnchanged(answer.has_value());
        }
    }
    for (const auto& line : log.lines)
        check(line == "Tokens saved!", "a token answer wrote a line other than the fixed one");

    // A refused answer's line, with the stored tokens and every text of the answer's own
    // members as the secrets (the fuzzer chooses them, and they are in the line to be masked).
    std::optional<JsonObject> refused;
    GoogleOAuth::answerIn(body, &refused);
    check(refused.has_value() == (parsed && parsed->is_object() && parsed->get_object().contains("error")),
          "a refusal from a body that is not an object with an error");
    if (refused) {
        std::vector<std::string> secrets{kOldAccess, kOldRefresh};
        for (const auto& member : *refused)
            if (const auto* text = member.value().if_string())
                secrets.emplace_back(*text);
        const std::string line = GoogleOAuth::refusalLine(*refused, secrets);
        check(showsNoSecret(line, secrets), "the refusal line shows a secret");
    }
    return 0;
}
