#pragma once

#include "platform/foundation/Json.h"

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace quill {

// The sample Google account service: the device authorization grant and the token endpoint
// as Google answers them (status codes and error names included), and the tokens it has
// issued, which the sample Data API accepts. A sign-in completes when the user code is
// approved (approve()), as a user would do at the verification address. Thread-safe.
class DemoAccount {
public:
    static constexpr const char* kClientId = "quill-demo.apps.invalid";
    static constexpr const char* kClientSecret = "quill-demo-client-secret";
    static constexpr std::chrono::seconds kCodeLifetime{1800};
    static constexpr std::chrono::seconds kDefaultInterval{5};

    // A status and a JSON body.
    struct Answer {
        int status = 200;
        JsonObject body;
    };

    // interval: the polling interval the device code answer asks for; a token request for a
    // pending code sooner than that after the previous one is answered "slow_down".
    explicit DemoAccount(std::chrono::seconds interval = kDefaultInterval) : interval_(interval) {}

    // POST device/code with the form body; verificationUrl goes into "verification_url".
    Answer deviceCode(std::string_view formBody, const std::string& verificationUrl);
    // POST token with the form body: the device code grant or the refresh token grant.
    Answer token(std::string_view formBody);
    // POST revoke with token=...: forgets a refresh or access token.
    Answer revoke(std::string_view formBody);

    // The user's answer at the verification address. False for an unknown or expired code,
    // or one already answered.
    bool approve(std::string_view userCode);
    bool deny(std::string_view userCode);

    // The tokens an approved device sign-in would be given, issued without one: an access
    // token and a refresh token this service accepts. {access, refresh}.
    std::pair<std::string, std::string> signIn();

    // True for an access token this service issued and has not revoked.
    bool acceptsAccessToken(std::string_view token) const;

    // Form fields, percent- and plus-decoded; a repeated name keeps its first value.
    static std::map<std::string, std::string> parseForm(std::string_view body);
    // "ABCD-EFGH" and "abcdefgh" name the same code.
    static std::string normaliseUserCode(std::string_view userCode);

private:
    enum class State { Pending, Approved, Denied, Used };
    struct Grant {
        std::string userCode;
        State state = State::Pending;
        std::chrono::steady_clock::time_point expires;
        std::chrono::steady_clock::time_point lastPoll{};
    };

    static Answer error(int status, const std::string& name, const std::string& description);
    std::string newToken(const char* prefix);
    Answer issueTokens(bool withRefreshToken, const std::string& refreshToken); // caller holds mutex_
    bool answer(std::string_view userCode, State state);

    const std::chrono::seconds interval_;
    mutable std::mutex mutex_;
    std::map<std::string, Grant> grants_; // by device code
    std::set<std::string> accessTokens_;
    std::map<std::string, std::set<std::string>> refreshTokens_; // and the access tokens they issued
    std::uint64_t counter_ = 0;
};

} // namespace quill
