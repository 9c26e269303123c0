#pragma once

#include "platform/foundation/Json.h"

#include <memory>
#include <optional>
#include <string>

namespace quill {

// Authorised GET requests to the YouTube Data API v3 for the signed-in user, with the
// access token as a bearer token. Synchronous on the caller's thread; one client per screen,
// keeping the token it was given (a const client may be used from several threads). The token
// never reaches the log.
class YoutubeAPI {
public:
    // A client for token, or nullptr when there is none (signed out) or it is empty.
    // dataApiBase: the Data API base ("/youtube/v3/"); by default AppConfig's.
    static std::unique_ptr<YoutubeAPI> initWithToken(const std::optional<std::string>& token,
                                                     std::optional<std::string> dataApiBase = std::nullopt);

    // The parsed answer to base + query (query used unchanged), or nothing on a transport
    // failure (logged), a status other than 200, or a body that is not JSON; then *failure
    // (when given) says which.
    std::optional<JsonValue> executeQuery(const std::string& query, std::string* failure = nullptr) const;
    // One page of the user's subscriptions, alphabetical, at most 50 ("items" holds them):
    // the first, or the one a previous page's "nextPageToken" names. Nothing when the answer
    // is not a JSON object (*failure says why, when given).
    std::optional<JsonObject> getSubscriptions(const std::string& pageToken = {}, std::string* failure = nullptr) const;
    // The page's non-empty "nextPageToken": there are more subscriptions.
    static std::optional<std::string> nextPageTokenIn(const JsonObject& page);
    // What getSubscriptions yields for the parsed answer: the object as it came (the server
    // orders and limits the page), or nothing when it is not an object.
    static std::optional<JsonObject> subscriptionsIn(std::optional<JsonValue> answer);

    const std::string& accessToken() const { return accessToken_; }
    void setAccessToken(std::string token) { accessToken_ = std::move(token); }
    // The base every query is joined to, always ending in '/'.
    const std::string& base() const { return base_; }

private:
    YoutubeAPI(std::string token, std::string base);

    std::string accessToken_;
    std::string base_;
};

} // namespace quill
