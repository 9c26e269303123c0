/*
 * Plays the server side of an OAuth device sign-in in memory. deviceCode creates a pending grant,
 * approve or deny settles it by its user code, and token, polled with the device code, turns an
 * approved grant into tokens once. refreshTokens_ maps each refresh token to the access tokens
 * issued under it, so that revoke can withdraw them together. One mutex guards the grants, tokens
 * and counter; newToken and issueTokens do not lock, so their callers must already hold it.
 */
#include "demo/DemoAccount.h"

#include <cctype>
#include <random>

namespace quill {
namespace {

constexpr const char* kScope = "https://www.googleapis.com/auth/youtube.readonly";
constexpr const char* kDeviceGrant = "urn:ietf:params:oauth:grant-type:device_code";

// Returns 0 to 15 for a hex digit in either case and -1 for anything else, which decode uses to
// recognise a broken escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Undoes form encoding: "a%2Fb+c" becomes "a/b c". A '%' without two hex digits after it, as in
// "5%" or "%zz", is kept literally instead of failing.
std::string decode(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string randomLetters(std::size_t count, std::string_view alphabet)
{
    // One generator per thread, so concurrent callers share no generator state and need no lock
    // for it.
    static thread_local std::mt19937 generator{std::random_device{}()};
    // The range includes both ends, hence the minus one; an empty alphabet would wrap it around,
    // so callers must pass at least one character.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += alphabet[pick(generator)];
    return out;
}

} // namespace

// Splits at '&' and then at the first '=', and decodes only afterwards, so an encoded "%26" or
// "%3D" inside a value cannot split it. "a=1&&b" gives a = "1" and b = "".
std::map<std::string, std::string> DemoAccount::parseForm(std::string_view body)
{
    std::map<std::string, std::string> fields;
    while (!body.empty()) {
        std::size_t end = body.find('&');
        std::string_view pair = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        if (pair.empty())
            continue;
        std::size_t eq = pair.find('=');
        std::string name = decode(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : decode(pair.substr(eq + 1));
        // emplace leaves an existing entry alone, so the first of two fields with the same name
        // wins.
        fields.emplace(std::move(name), std::move(value));
    }
    return fields;
}

// Reduces a code to upper-case letters and digits, so "bcdf-ghjk" and "BCDF GHJK" both compare as
// "BCDFGHJK".
std::string DemoAccount::normaliseUserCode(std::string_view userCode)
{
    std::string out;
    for (char c : userCode)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

DemoAccount::Answer DemoAccount::error(int status, const std::string& name, const std::string& description)
{
    return {status, JsonObject{{"error", name}, {"error_description", description}}};
}

// The counter makes each token distinct whatever the random part turns out to be: with prefix "1"
// and the counter reaching 7, the token starts with "17.".
std::string DemoAccount::newToken(const char* prefix)
{
    return prefix + std::to_string(++counter_) + "." + randomLetters(24, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
}

DemoAccount::Answer DemoAccount::deviceCode(std::string_view formBody, const std::string& verificationUrl)
{
    auto form = parseForm(formBody);
    // Indexing the form yields an empty string for a missing field, so absent and wrong values are
    // refused alike.
    if (form["client_id"] != kClientId)
        return error(401, "invalid_client", "The OAuth client was not found.");
    if (form["scope"].empty())
        return error(400, "invalid_scope", "Missing required parameter: scope");

    std::lock_guard lock(mutex_);
    Grant grant;
    grant.userCode = randomLetters(4, "BCDFGHJKLMNPQRSTVWXZ") + "-" + randomLetters(4, "BCDFGHJKLMNPQRSTVWXZ");
    grant.expires = std::chrono::steady_clock::now() + kCodeLifetime;
    std::string device = "AH-" + newToken("1");
    // The answer is filled before device and grant are moved into the map below, since it needs
    // values from both.
    JsonObject body{{"device_code", device},
                    {"user_code", grant.userCode},
                    {"expires_in", kCodeLifetime.count()},
                    {"interval", interval_.count()},
                    {"verification_url", verificationUrl}};
    grants_.emplace(std::move(device), std::move(grant));
    return {200, std::move(body)};
}

// Issues an access token and files it under a refresh token: a new one, also put in the answer,
// when withRefreshToken is set, otherwise the one passed in. The caller must hold mutex_.
DemoAccount::Answer DemoAccount::issueTokens(bool withRefreshToken, const std::string& refreshToken)
{
    std::string access = newToken("demo-access-");
    accessTokens_.insert(access);
    JsonObject body{{"access_token", access}, {"expires_in", 3599}, {"scope", kScope}, {"token_type", "Bearer"}};
    std::string refresh = refreshToken;
    if (withRefreshToken) {
        refresh = newToken("demo-refresh-");
        body["refresh_token"] = refresh;
    }
    // Creates the entry for a new refresh token or extends an existing one. The access token is
    // moved last, after the accepted set and the answer have taken their copies.
    refreshTokens_[refresh].insert(std::move(access));
    return {200, std::move(body)};
}

// Gives a token pair directly, without a device code or an approval step.
std::pair<std::string, std::string> DemoAccount::signIn()
{
    std::lock_guard lock(mutex_);
    Answer answer = issueTokens(true, {});
    return {answer.body.at("access_token").as_string().c_str(), answer.body.at("refresh_token").as_string().c_str()};
}

// Handles both grant types: a refresh token buys another access token, and a device code is
// answered according to its grant's state. Client credentials are checked before either, without
// the lock, as they touch only the local form.
DemoAccount::Answer DemoAccount::token(std::string_view formBody)
{
    auto form = parseForm(formBody);
    if (form["client_id"] != kClientId || form["client_secret"] != kClientSecret)
        return error(401, "invalid_client", "Unauthorized");

    std::lock_guard lock(mutex_);
    const std::string& grantType = form["grant_type"];
    if (grantType == "refresh_token") {
        auto found = refreshTokens_.find(form["refresh_token"]);
        if (form["refresh_token"].empty() || found == refreshTokens_.end())
            return error(400, "invalid_grant", "Token has been expired or revoked.");
        return issueTokens(false, found->first); // Google keeps the refresh token: none in the answer
    }
    if (grantType != kDeviceGrant)
        return error(400, "unsupported_grant_type", "Invalid grant_type: " + grantType);

    auto found = grants_.find(form["device_code"]);
    if (found == grants_.end())
        return error(400, "invalid_grant", "Malformed auth code.");
    Grant& grant = found->second;
    const auto now = std::chrono::steady_clock::now();
    // Tested before the state, so even an approved code is refused once its lifetime is over.
    if (now >= grant.expires)
        return error(400, "expired_token", "Expired device code.");
    switch (grant.state) {
    case State::Pending: {
        // A default time point means the code has not been polled yet, so the first poll is never
        // too soon.
        const bool tooSoon = grant.lastPoll != std::chrono::steady_clock::time_point{} && now - grant.lastPoll < interval_;
        // Updated on early polls too, so each restarts the wait. With an interval of 5 seconds,
        // polls at 0, 3, 7 and 12 seconds give pending, slow_down, slow_down, pending.
        grant.lastPoll = now;
        if (tooSoon)
            return error(403, "slow_down", "Polling too frequently.");
        return error(428, "authorization_pending", "Precondition Required");
    }
    case State::Denied:
        return error(403, "access_denied", "Forbidden");
    case State::Used:
        return error(400, "invalid_grant", "Bad Request");
    case State::Approved:
        // Marked under the same lock that read the state, so two simultaneous polls cannot both
        // receive tokens for one code.
        grant.state = State::Used;
        return issueTokens(true, {});
    }
    return error(400, "invalid_grant", "Bad Request");
}

DemoAccount::Answer DemoAccount::revoke(std::string_view formBody)
{
    auto form = parseForm(formBody);
    const std::string& token = form["token"];
    std::lock_guard lock(mutex_);
    // A refresh token takes its access tokens with it. Some may have been revoked singly before;
    // erasing an absent one does nothing.
    if (auto found = refreshTokens_.find(token); found != refreshTokens_.end()) {
        for (const std::string& access : found->second)
            accessTokens_.erase(access);
        refreshTokens_.erase(found);
        return {200, JsonObject{}};
    }
    // Revoking a lone access token leaves its refresh token usable for getting another.
    if (accessTokens_.erase(token) == 1)
        return {200, JsonObject{}};
    return error(400, "invalid_token", "Token expired or revoked");
}

// Settles the first unexpired pending grant whose code matches; false means none did. Grants
// already answered are skipped, so a decision cannot be reversed by a second call.
bool DemoAccount::answer(std::string_view userCode, State state)
{
    const std::string wanted = normaliseUserCode(userCode);
    // Input with no letters or digits, such as "-", is turned away before the search.
    if (wanted.empty())
        return false;
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    for (auto& [device, grant] : grants_)
        if (normaliseUserCode(grant.userCode) == wanted && grant.state == State::Pending && now < grant.expires) {
            grant.state = state;
            return true;
        }
    return false;
}

bool DemoAccount::approve(std::string_view userCode)
{
    return answer(userCode, State::Approved);
}

bool DemoAccount::deny(std::string_view userCode)
{
    return answer(userCode, State::Denied);
}

bool DemoAccount::acceptsAccessToken(std::string_view token) const
{
    std::lock_guard lock(mutex_);
    // Membership in the set is the whole test; no expiry time is consulted.
    return accessTokens_.count(std::string(token)) == 1;
}

} // namespace quill
