#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace quill {

// The client of the Invidious web API under the published settings' instances (Settings:
// apiEndpoint, or the list apiEndpoints). Class functions only, no state. Every operation
// sends one GET (retried once, with the server-error alert after a second failure; with
// several instances the retry goes to the next instance, see InstanceFailover) and blocks
// the calling thread, which may be any thread. nullopt is nil. answeredBy, when given,
// receives the API base of the instance that answered (untouched when none did): path-only
// addresses in its records belong to that instance.
class InvidiousAPI {
public:
    InvidiousAPI() = delete;

    // Queries relative to the API base and the response keys this client relies on.
    static constexpr const char* kTrendingQuery = "trending";
    static constexpr const char* kVideoQueryPrefix = "videos/";
    static constexpr const char* kChannelQueryPrefix = "channels/";
    static constexpr const char* kChannelQuerySuffix = "/videos";
    static constexpr const char* kSuggestionsQueryPrefix = "search/suggestions?q=";
    static constexpr const char* kSearchQueryPrefix = "search?q=";
    static constexpr const char* kSuggestionsKey = "suggestions";
    static constexpr const char* kLengthSecondsKey = "lengthSeconds";

    // GET "<instance>/<query>"; the parsed body (an object or a list), or nil when both
    // attempts failed or the body is not JSON. Writes "URL = %@" after a successful attempt.
    static std::optional<JsonValue> executeQuery(const std::string& query, std::string* answeredBy = nullptr);

    static std::optional<JsonValue> getTrending(std::string* answeredBy = nullptr);
    // The identifiers are percent-encoded as one path segment.
    static std::optional<JsonValue> getVideoFor(std::string_view videoId, std::string* answeredBy = nullptr);
    static std::optional<JsonValue> getVideosFor(std::string_view channelId, std::string* answeredBy = nullptr);
    // The list under "suggestions", or nil when it is missing or not a list.
    static std::optional<JsonValue> getSuggestionsFor(std::string_view text);
    // The result list without the records whose "lengthSeconds" has the integer value 0
    // (absent included); nil when the result is not a list.
    static std::optional<JsonValue> getSearchResultsFor(std::string_view text, std::string* answeredBy = nullptr);

    // The steps after the parse, on an already parsed body (what the operations above do
    // with executeQuery's result): getSuggestionsFor's list, getSearchResultsFor's filter.
    static std::optional<JsonValue> suggestionsIn(std::optional<JsonValue> parsed);
    static std::optional<JsonValue> filterSearchResults(std::optional<JsonValue> parsed);
};

} // namespace quill
