/*
 * Reads a video record's stream and caption lists and turns them into what the player can switch
 * between. The small readers give an empty string or a null pointer where a lookup finds nothing,
 * so a missing list or field simply yields fewer results. Whether an entry carries pictures, sound
 * or both is judged from its "type" text, which mediaTypeOf takes apart. isVideoOnly and
 * isAudioOnly build on that, soundFor on both, and qualities uses soundFor to pair pictures with
 * sound. No state is kept between calls.
 */
#include "playback/VideoStreams.h"

#include "catalogue/VideoRecord.h"
#include "platform/foundation/loading/URL.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace quill {
namespace {

constexpr const char* kTypeKey = "type";
constexpr const char* kBitrateKey = "bitrate";
constexpr const char* kQualityLabelKey = "qualityLabel";
constexpr const char* kWevidiLabelKey = "label";
constexpr const char* kCaptionsKey = "captions";
constexpr const char* kCaptionLabelKey = "label";
constexpr const char* kCaptionLanguageKey = "language_code";

// Codec names (the part before the first '.') that carry sound.
constexpr std::string_view kSoundCodecs[] = {"mp4a", "opus", "vorbis", "ac-3", "ec-3", "flac", "mp3", "alac", "dtsc"};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string lowercase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

struct MediaType {
    std::string mime;                // "video/mp4", lower case
    std::vector<std::string> codecs; // lower case, in order
};

// Example: Video/MP4; codecs="avc1.4d401e, mp4a.40.2" gives the mime "video/mp4" and the codecs
// "avc1.4d401e" and "mp4a.40.2". An entry without a type gives an empty mime and no codecs, which
// both isVideoOnly and isAudioOnly answer with false.
MediaType mediaTypeOf(const JsonValue& entry)
{
    MediaType type;
    const auto* text = Json::findString(entry, kTypeKey);
    if (!text)
        return type;
    const std::string value = lowercase(std::string_view(text->data(), text->size()));
    const std::size_t semicolon = value.find(';');
    type.mime = std::string(trim(std::string_view(value).substr(0, semicolon)));
    // Without a semicolon the search starts at the end of the text and finds nothing: codecs count
    // only as a parameter after the mime type.
    const std::size_t codecs = value.find("codecs=", semicolon == std::string::npos ? value.size() : semicolon);
    if (codecs == std::string::npos)
        return type;
    std::string_view list = std::string_view(value).substr(codecs + 7);
    if (!list.empty() && list.front() == '"')
        list.remove_prefix(1);
    // The closing quote ends the list. When there is none, find gives npos and substr keeps the
    // whole rest.
    list = list.substr(0, list.find('"'));
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view codec = trim(list.substr(0, comma));
        if (!codec.empty())
            type.codecs.emplace_back(codec);
        // The last codec has no comma after it. Without this break npos + 1 would wrap to 0,
        // nothing would be removed and the loop would never end.
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return type;
}

// Compares the family only: "mp4a.40.2" is cut to "mp4a", while "opus" has no dot and is compared
// whole. The table is lower case, so the codec must be too, as mediaTypeOf delivers it.
bool isSoundCodec(std::string_view codec)
{
    const std::string_view family = codec.substr(0, codec.find('.'));
    return std::find(std::begin(kSoundCodecs), std::end(kSoundCodecs), family) != std::end(kSoundCodecs);
}

std::string container(const std::string& mime)
{
    const std::size_t slash = mime.find('/');
    return slash == std::string::npos ? std::string() : mime.substr(slash + 1);
}

const boost::json::array* listOf(const JsonValue& record, std::string_view key)
{
    const JsonValue* list = Json::find(record, key);
    return list && list->is_array() ? &list->get_array() : nullptr;
}

std::string stringOf(const JsonValue& entry, std::string_view key)
{
    const auto* s = Json::findString(entry, key);
    return s ? std::string(s->data(), s->size()) : std::string();
}

// A quality label's height and frame rate ("1080p60" → 1080, 60; "720p" → 720, 0): the
// menu's order, highest first.
std::pair<long, long> rankOf(const std::string& label)
{
    // A label that does not start with a number, such as "Stream 2", leaves end on its first
    // letter and ranks 0, 0, behind the labels with a height.
    char* end = nullptr;
    const long height = std::strtol(label.c_str(), &end, 10);
    const long rate = end && *end == 'p' ? std::strtol(end + 1, nullptr, 10) : 0;
    return {height, rate};
}

} // namespace

bool VideoStreams::isVideoOnly(const JsonValue& entry)
{
    const MediaType type = mediaTypeOf(entry);
    // The test for an empty codec list is needed because none_of is true for an empty range: a
    // bare "video/mp4" would otherwise count as pictures only and be given a second sound.
    if (type.mime.rfind("video/", 0) != 0 || type.codecs.empty())
        return false;
    return std::none_of(type.codecs.begin(), type.codecs.end(), [](const std::string& c) { return isSoundCodec(c); });
}

bool VideoStreams::isAudioOnly(const JsonValue& entry)
{
    return mediaTypeOf(entry).mime.rfind("audio/", 0) == 0;
}

std::string VideoStreams::soundFor(const JsonValue& record, const JsonValue& entry)
{
    const auto* formats = listOf(record, VideoRecord::kAdaptiveFormatsKey);
    if (!formats || !isVideoOnly(entry))
        return {};
    const std::string wanted = container(mediaTypeOf(entry).mime);
    const JsonValue* best = nullptr;
    bool bestMatches = false;
    std::int64_t bestBitrate = 0;
    for (const JsonValue& candidate : *formats) {
        if (!isAudioOnly(candidate) || !URL::isHttpAddress(stringOf(candidate, VideoRecord::kUrlKey)))
            continue;
        const bool matches = container(mediaTypeOf(candidate).mime) == wanted;
        const std::int64_t bitrate = Json::integerValue(Json::find(candidate, kBitrateKey));
        // A matching container beats any bitrate; the bitrate decides only between candidates that
        // are equal in that respect, and on a tie the earlier one stays. With "mp4" wanted, webm
        // at 160000 is taken first, mp4 at 128000 replaces it, and a later mp4 at 48000 or webm at
        // 256000 changes nothing.
        if (!best || (matches && !bestMatches) || (matches == bestMatches && bitrate > bestBitrate)) {
            best = &candidate;
            bestMatches = matches;
            bestBitrate = bitrate;
        }
    }
    return best ? stringOf(*best, VideoRecord::kUrlKey) : std::string();
}

// The first match in list order wins. The result points into record, so it is valid only while the
// record lives unchanged.
const JsonValue* VideoStreams::entryWithURL(const JsonValue& record, std::string_view listKey, std::string_view urlKey,
                                            std::string_view url)
{
    if (const auto* list = listOf(record, listKey))
        for (const JsonValue& entry : *list)
            if (const auto* s = Json::findString(entry, urlKey); s && std::string_view(s->data(), s->size()) == url)
                return &entry;
    return nullptr;
}

// The first stream to take a label keeps it. The streams of the main list are added before the
// adaptive ones, so a 720p stream there shuts out a pictures-only 720p.
VideoStreams::Qualities VideoStreams::qualities(const JsonValue& record, Backend backend, const std::string& chosenURL,
                                                const std::string& chosenAudioURL)
{
    const bool wevidi = backend == Backend::Wevidi;
    std::vector<PlayerViewController::Quality> list;
    auto named = [&](const std::string& label) {
        return std::any_of(list.begin(), list.end(), [&](const auto& q) { return q.label == label; });
    };

    // Streams with their sound, in the record's order.
    const auto* streams = listOf(record, wevidi ? VideoRecord::kWevidiSourcesKey : VideoRecord::kFormatStreamsKey);
    for (std::size_t i = 0; streams && i < streams->size(); ++i) {
        const JsonValue& entry = (*streams)[i];
        const std::string url = stringOf(entry, wevidi ? VideoRecord::kWevidiSourceKey : VideoRecord::kUrlKey);
        std::string label = stringOf(entry, wevidi ? kWevidiLabelKey : kQualityLabelKey);
        // The number is the place in the record's list, not among the streams kept: an unlabelled
        // third entry is "Stream 3" even if the second was left out.
        if (label.empty())
            label = "Stream " + std::to_string(i + 1);
        if (URL::isHttpAddress(url) && !named(label))
            list.push_back({label, url, soundFor(record, entry)});
    }

    // Pictures-only qualities with the best sound: the mp4 entry of a label before others.
    if (!wevidi) {
        std::vector<const JsonValue*> adaptive;
        if (const auto* formats = listOf(record, VideoRecord::kAdaptiveFormatsKey))
            for (const JsonValue& entry : *formats)
                if (isVideoOnly(entry) && URL::isHttpAddress(stringOf(entry, VideoRecord::kUrlKey))
                    && !stringOf(entry, kQualityLabelKey).empty())
                    adaptive.push_back(&entry);
        // Stable, so each group keeps the record's order. 1080p webm, 1080p mp4, 720p webm becomes
        // 1080p mp4, 1080p webm, 720p webm; the loop below then skips the webm 1080p, whose label
        // is taken, and keeps the 720p.
        std::stable_partition(adaptive.begin(), adaptive.end(),
                              [](const JsonValue* e) { return mediaTypeOf(*e).mime == "video/mp4"; });
        for (const JsonValue* entry : adaptive) {
            const std::string label = stringOf(*entry, kQualityLabelKey);
            std::string sound = soundFor(record, *entry);
            // A quality for which the record has no sound is left out, so the menu offers no
            // silent stream from this list.
            if (!named(label) && !sound.empty())
                list.push_back({label, stringOf(*entry, VideoRecord::kUrlKey), std::move(sound)});
        }
    }

    // 360p, 1080p, 720p, 1080p60 becomes 1080p60, 1080p, 720p, 360p. Labels of equal rank stay in
    // the order they were added.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return rankOf(a.label) > rankOf(b.label); });

    Qualities result;
    // Both addresses must agree: the same pictures with another sound are not the stream that is
    // playing.
    auto chosen = std::find_if(list.begin(), list.end(),
                               [&](const auto& q) { return q.url == chosenURL && q.audioURL == chosenAudioURL; });
    if (chosen == list.end()) {
        // The chosen stream under a label another entry holds, or under none.
        const JsonValue* entry = entryWithURL(record, wevidi ? VideoRecord::kWevidiSourcesKey : VideoRecord::kFormatStreamsKey,
                                              wevidi ? VideoRecord::kWevidiSourceKey : VideoRecord::kUrlKey, chosenURL);
        if (!entry)
            entry = entryWithURL(record, VideoRecord::kAdaptiveFormatsKey, VideoRecord::kUrlKey, chosenURL);
        std::string label = entry ? stringOf(*entry, wevidi ? kWevidiLabelKey : kQualityLabelKey) : std::string();
        // Keeps labels distinct: a chosen stream whose label "720p" is held by another one is
        // listed as "720p (default)", and one without a label as "Default".
        if (label.empty() || named(label))
            label = label.empty() ? std::string("Default") : label + " (default)";
        // Inserted after the sort, so it stands first whatever its height. The insertion
        // invalidates the old iterator; the returned one is the new first element, which makes
        // selected 0.
        chosen = list.insert(list.begin(), {label, chosenURL, chosenAudioURL});
    }
    // The index is taken before the move, while list still owns the elements that chosen points
    // to.
    result.selected = static_cast<std::size_t>(chosen - list.begin());
    result.list = std::move(list);
    return result;
}

std::vector<PlayerViewController::Caption> VideoStreams::captions(const JsonValue& record, Backend backend,
                                                                  std::string_view base)
{
    std::vector<PlayerViewController::Caption> out;
    const auto* list = backend == Backend::Wevidi ? nullptr : listOf(record, kCaptionsKey);
    for (std::size_t i = 0; list && i < list->size(); ++i) {
        const JsonValue& entry = (*list)[i];
        const std::string label = stringOf(entry, kCaptionLabelKey);
        // An address that cannot be made absolute becomes an empty string, which the http test
        // below rejects.
        const std::string url = URL::recordAddress(stringOf(entry, VideoRecord::kUrlKey), base).value_or("");
        if (!label.empty() && URL::isHttpAddress(url))
            out.push_back({label, stringOf(entry, kCaptionLanguageKey), url});
    }
    return out;
}

} // namespace quill
