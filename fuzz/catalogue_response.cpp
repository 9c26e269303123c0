// A catalogue's answer through the clients' steps after the transport: the body parse
// (executeQuery) and what each operation makes of it, for both backends — Invidious
// trending, video, channel (a list or {"videos": [...], "continuation": ...}), suggestions
// and search (its filter); Wevidi trending and search (the "videos" list) and video — and
// then every record read as the screens read them (VideoRecord).

#include "FuzzSupport.h"

#include "catalogue/InvidiousAPI.h"
#include "catalogue/VideoRecord.h"
#include "catalogue/WevidiAPI.h"
#include "platform/foundation/Json.h"

using namespace quill;
using fuzz::check;

namespace {

void read(const JsonValue& record, Backend backend)
{
    VideoRecord r(record, backend);
    r.videoId();
    r.title();
    r.author();
    r.lengthSeconds();
    r.viewCount();
    for (std::size_t i : {0, 2, 3})
        r.thumbnailURL(i);
    r.streamURLForDefRes(0);
    r.streamURLForDefRes(1);
    r.adaptiveFormatURL(3);
    r.detailIdentifier();
}

// A list answer: each entry a row.
void readRows(const JsonValue& list, Backend backend)
{
    if (const auto* rows = list.if_array())
        for (const auto& row : *rows)
            read(row, backend);
}

// The list under key of an object, or nullptr.
const JsonValue* listUnder(const std::optional<JsonValue>& parsed, const char* key)
{
    const JsonValue* v = parsed ? Json::find(*parsed, key) : nullptr;
    return v && v->is_array() ? v : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<JsonValue> parsed = Json::parse(fuzz::text(data, size));
    if (parsed)
        check(parsed->is_object() || parsed->is_array(), "a body parsed to a scalar");

    // Invidious trending, video and channel: the parsed body itself.
    if (parsed) {
        readRows(*parsed, Backend::Invidious);
        read(*parsed, Backend::Invidious);
        if (const JsonValue* videos = listUnder(parsed, WevidiAPI::kVideosKey))
            readRows(*videos, Backend::Invidious);
    }

    // Invidious suggestions: exactly the list under "suggestions".
    auto suggestions = InvidiousAPI::suggestionsIn(parsed);
    const JsonValue* expectedSuggestions = listUnder(parsed, InvidiousAPI::kSuggestionsKey);
    check(suggestions.has_value() == (expectedSuggestions != nullptr), "suggestions present for another shape");
    if (suggestions)
        check(*suggestions == *expectedSuggestions, "suggestions differ from the answer's list");

    // Invidious search: the list in order, without the records of no length.
    auto results = InvidiousAPI::filterSearchResults(parsed);
    check(results.has_value() == (parsed && parsed->is_array()), "search results present for another shape");
    if (results) {
        JsonArray expected;
        for (const auto& record : parsed->get_array())
            if (Json::integerValue(Json::find(record, InvidiousAPI::kLengthSecondsKey)) != 0)
                expected.push_back(record);
        check(results->is_array() && results->get_array() == expected, "search filter kept the wrong records");
        for (const auto& record : results->get_array())
            check(VideoRecord(record, Backend::Invidious).lengthSeconds() != 0, "a kept search result has no length");
        readRows(*results, Backend::Invidious);
    }

    // Wevidi trending and search: exactly the list under "videos"; video: the body itself.
    auto videos = WevidiAPI::videosIn(parsed);
    const JsonValue* expectedVideos = listUnder(parsed, WevidiAPI::kVideosKey);
    check(videos.has_value() == (expectedVideos != nullptr), "videos present for another shape");
    if (videos) {
        check(*videos == *expectedVideos, "videos differ from the answer's list");
        readRows(*videos, Backend::Wevidi);
    }
    if (parsed)
        read(*parsed, Backend::Wevidi);
    return 0;
}
