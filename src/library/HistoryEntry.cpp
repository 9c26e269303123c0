/*
 * Converts a watch history entry to and from its JSON object and computes the share watched. On
 * reading, position and duration pass through secondsAt, so a negative or non-numeric value
 * becomes 0. Fractions are cut on writing, so a position can come back up to a second earlier than
 * it was.
 */
#include "library/HistoryEntry.h"

#include <algorithm>
#include <cmath>

namespace quill {
namespace {

std::string stringAt(const JsonValue& object, const char* key)
{
    const auto* text = Json::findString(object, key);
    return text ? std::string(*text) : std::string();
}

// A finite, non-negative number of seconds; anything else reads as 0.
double secondsAt(const JsonValue& object, const char* key)
{
    const JsonValue* value = Json::find(object, key);
    if (!value || !value->is_number())
        return 0;
    const double seconds = value->to_number<double>();
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

} // namespace

JsonValue HistoryEntry::toJson() const
{
    // The cast to a 64-bit integer is defined only for values in its range, so position and
    // duration must be finite here. A position of 83.9 is stored as 83.
    return JsonObject{
        {kVideoIdKey, videoId},
        {kTitleKey, title},
        {kAuthorKey, author},
        {kThumbnailKey, thumbnail},
        {kWatchedAtKey, watchedAt},
        // Whole seconds: all a resume needs, and plain numbers for scripts that read the file.
        {kPositionKey, std::int64_t(std::floor(position))},
        {kDurationKey, std::int64_t(std::floor(duration))},
    };
}

std::optional<HistoryEntry> HistoryEntry::fromJson(const JsonValue& value)
{
    const std::string id = stringAt(value, kVideoIdKey);
    if (id.empty())
        return std::nullopt;
    HistoryEntry entry;
    entry.videoId = id;
    entry.title = stringAt(value, kTitleKey);
    entry.author = stringAt(value, kAuthorKey);
    entry.thumbnail = stringAt(value, kThumbnailKey);
    entry.watchedAt = Json::integerValue(Json::find(value, kWatchedAtKey));
    entry.position = secondsAt(value, kPositionKey);
    entry.duration = secondsAt(value, kDurationKey);
    return entry;
}

double HistoryEntry::watchedFraction() const
{
    if (duration <= 0)
        return 0;
    // Position and duration are set independently, so the position can lie past the end: 130 of
    // 120 seconds gives 1.
    return std::clamp(position / duration, 0.0, 1.0);
}

} // namespace quill
