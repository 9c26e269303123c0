#pragma once

#include "platform/foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quill {

// One watched video as the watch history keeps it. Times are seconds; watchedAt is seconds
// since the epoch (when it last started playing). Stored as a JSON object with the keys
// below, the position and duration in whole seconds; other keys of a stored entry are not
// kept (an entry is rewritten whole).
struct HistoryEntry {
    static constexpr const char* kVideoIdKey = "videoId";
    static constexpr const char* kTitleKey = "title";
    static constexpr const char* kAuthorKey = "author";
    static constexpr const char* kThumbnailKey = "thumbnail";
    static constexpr const char* kWatchedAtKey = "watchedAt";
    static constexpr const char* kPositionKey = "position";
    static constexpr const char* kDurationKey = "duration";

    std::string videoId;
    std::string title;
    std::string author;
    std::string thumbnail; // an absolute address, or ""
    std::int64_t watchedAt = 0;
    double position = 0;
    double duration = 0; // 0 while unknown

    JsonValue toJson() const;
    // nullopt for anything but an object with a non-empty string "videoId"; other fields
    // of another type read as empty or 0.
    static std::optional<HistoryEntry> fromJson(const JsonValue& value);

    // The share watched, 0 to 1 (0 while the duration is unknown).
    double watchedFraction() const;
};

} // namespace quill
