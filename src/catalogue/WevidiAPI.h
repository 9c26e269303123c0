#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// The client of the Wevidi web API: "<endpoint>/api?key=<key>&uid=<uid>&action=<action>",
// endpoint, key and user id from the configuration (AppConfig). Class functions only, no
// state; every operation sends one GET (retried once, with the server-error alert after a
// second failure, see CatalogueRequest) and blocks the calling thread, any thread.
// The request URL holds the API key: it is never written to the log.
class WevidiAPI {
public:
    WevidiAPI() = delete;

    static constexpr const char* kApiPath = "/api";
    static constexpr const char* kKeyParameter = "?key=";
    static constexpr const char* kUserIdParameter = "&uid=";
    static constexpr const char* kActionParameter = "&action=";
    static constexpr const char* kTrendingAction = "trending";
    static constexpr const char* kVideoInfoAction = "video_info&video_id=";
    static constexpr const char* kSearchAction = "search_videos&term=";
    static constexpr const char* kVideosKey = "videos";

    // The parsed body (an object or a list) of the given action, or nil when both attempts
    // failed or the body is not JSON. Without a configured endpoint, key or user id no
    // request is sent and both attempts count as failed.
    static std::optional<JsonValue> executeQuery(const std::string& action);
    // The configuration keys (AppConfig) executeQuery needs and does not find, in the order
    // endpoint, key, user id; empty when every request can be sent.
    static std::vector<std::string> missingConfiguration();

    // The list under "videos", or nil when it is missing or not a list.
    static std::optional<JsonValue> getTrending();
    // The whole parsed response; the identifier is percent-encoded as a query value.
    static std::optional<JsonValue> getVideoFor(std::string_view videoId);
    // The list under "videos" in the server's order, nothing removed; nil as for getTrending.
    static std::optional<JsonValue> getSearchResultsFor(std::string_view text);

    // The step after the parse of getTrending and getSearchResultsFor, on an already parsed
    // body: the list under "videos" moved out, nil for any other shape.
    static std::optional<JsonValue> videosIn(std::optional<JsonValue> parsed);
};

} // namespace quill
