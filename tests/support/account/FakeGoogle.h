#pragma once

#include "platform/foundation/Config.h"
#include "support/FakeServer.h"

#include <map>
#include <mutex>
#include <string>

namespace quill::test {

// The Google account service and the YouTube Data API on one loopback server, answering as
// the real ones do: the discovery document, the device code endpoint, and a token endpoint
// that says authorization_pending (428) until approve(), slow_down / access_denied (403)
// and invalid_grant (400) as told (denyWith(0, "") lifts it), and refresh answers without a "refresh_token".
class FakeGoogle {
public:
    static constexpr const char* kClientId = "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com";
    static constexpr const char* kClientSecret = "GOCSPX-TestSecret_0123456789abcdefg";
    // Server-made values; the device code holds form delimiters on purpose.
    static constexpr const char* kDeviceCode = "AH-1Ng&grant_type=refresh_token&x=%41+";
    static constexpr const char* kUserCode = "WXYZ-QRST";
    static constexpr const char* kVerificationUrl = "https://www.google.com/device";
    static constexpr const char* kAccessToken = "ya29.a0AccessTokenValue";
    static constexpr const char* kRefreshToken = "1//0gRefreshTokenValue";
    static constexpr const char* kRenewedAccessToken = "ya29.a0RenewedAccessToken";

    FakeGoogle();

    // Points AppConfig at this server (client id and secret included), from the defaults.
    void configure() const;
    // The same values written into config, the rest of it kept (a screen test's catalogue).
    void configure(Config& config) const;

    // The token endpoint's answer to a device code grant once the user approved.
    void approve() { set([](State& s) { s.approved = true; }); }
    // A device grant answers this error instead (HTTP status, "error" value).
    void denyWith(int status, std::string error)
    {
        set([&](State& s) { s.denyStatus = status; s.denyError = std::move(error); });
    }
    // The polling interval the device code answer asks for (5 s unless told).
    void setPollingInterval(int seconds);
    // Leave "refresh_token" out of the device grant's answer.
    void omitRefreshToken() { set([](State& s) { s.omitRefresh = true; }); }
    // The refresh token the endpoint still accepts ("" accepts none: revoked).
    void acceptRefreshToken(std::string token) { set([&](State& s) { s.validRefresh = std::move(token); }); }

    // The decoded fields of an application/x-www-form-urlencoded body.
    static std::map<std::string, std::string> formFields(const std::string& body);

    FakeServer server;

private:
    struct State {
        bool approved = false;
        int denyStatus = 0;
        std::string denyError;
        bool omitRefresh = false;
        std::string validRefresh = kRefreshToken;
    };
    template <typename F> void set(F change)
    {
        std::lock_guard lock(mutex_);
        change(state_);
    }
    FakeResponse tokenAnswer(const RecordedRequest& request);
    void respondWithDeviceCode(int interval);

    std::mutex mutex_;
    State state_;
};

} // namespace quill::test
