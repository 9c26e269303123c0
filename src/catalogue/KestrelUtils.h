#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace quill {

// The catalogue facade: each operation forwards to the client that the
// published settings' backend names ("invidious" or "wevidi", compared exactly, see
// Settings); suggestions come from Invidious for both. Any other backend, or none published
// yet, is nil without a request.
// answeredBy: as for InvidiousAPI, set only when the Invidious client answered.
// Class functions only; runs on and blocks the caller's thread, any thread.
class KestrelUtils {
public:
    KestrelUtils() = delete;

    static std::optional<JsonValue> getTrending(std::string* answeredBy = nullptr);
    static std::optional<JsonValue> getVideoFor(std::string_view videoId, std::string* answeredBy = nullptr);
    static std::optional<JsonValue> getSuggestionsFor(std::string_view text);
    static std::optional<JsonValue> getSearchResultsFor(std::string_view text, std::string* answeredBy = nullptr);
};

} // namespace quill
