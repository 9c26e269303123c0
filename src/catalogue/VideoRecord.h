#pragma once

#include "platform/foundation/Json.h"
#include "settings/Backend.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

// Reads one video record (an object as a catalogue answered it) with the keys of the
// backend it came from: Wevidi's keys for Backend::Wevidi, Invidious keys otherwise (the
// tablet trending screen and the stored lists pass Backend::Invidious whatever the setting).
// A view: it refers to the record, which must outlive it; it never copies or changes it.
// Every read is bounds- and type-checked: a missing key, a value of another type, a short
// list or a record that is not an object gives nullopt (numbers: 0); nothing throws.
class VideoRecord {
public:
    // Invidious keys.
    static constexpr const char* kVideoIdKey = "videoId";
    static constexpr const char* kAuthorKey = "author";
    static constexpr const char* kLengthSecondsKey = "lengthSeconds";
    static constexpr const char* kViewCountKey = "viewCount";
    static constexpr const char* kVideoThumbnailsKey = "videoThumbnails";
    static constexpr const char* kFormatStreamsKey = "formatStreams";
    static constexpr const char* kAdaptiveFormatsKey = "adaptiveFormats";
    static constexpr const char* kUrlKey = "url";
    static constexpr const char* kLiveNowKey = "liveNow";
    // Wevidi keys.
    static constexpr const char* kWevidiVideoIdKey = "video_id";
    static constexpr const char* kWevidiAuthorKey = "author_displayname";
    static constexpr const char* kWevidiLengthKey = "length";
    static constexpr const char* kWevidiViewsKey = "views";
    static constexpr const char* kWevidiThumbnailKey = "thumbnail_small";
    static constexpr const char* kWevidiSourcesKey = "sources";
    static constexpr const char* kWevidiSourceKey = "source";
    // Both.
    static constexpr const char* kTitleKey = "title";
    static constexpr const char* kIdKey = "id";

    VideoRecord(const JsonValue& record, Backend backend) : record_(record), wevidi_(backend == Backend::Wevidi) {}
    VideoRecord(JsonValue&&, Backend) = delete; // would refer to a destroyed temporary

    // "videoId" / "video_id": the identifier getVideoFor takes.
    std::optional<std::string> videoId() const;
    std::optional<std::string> title() const;
    // "author" / "author_displayname".
    std::optional<std::string> author() const;
    // Integer values (Json::integerValue) of "lengthSeconds" / "length" and
    // "viewCount" / "views"; 0 when absent.
    std::int64_t lengthSeconds() const;
    std::int64_t viewCount() const;
    // Invidious "liveNow" is the boolean true: the record is a stream being broadcast now.
    // Wevidi records have no such key: false.
    bool liveNow() const;
    // Invidious: the "url" of entry index of "videoThumbnails" (the trending rows take 3,
    // most viewed and favourites 2). Wevidi: "thumbnail_small" itself, whatever the index.
    std::optional<std::string> thumbnailURL(std::size_t index) const;
    // A playable stream: Invidious the "url" of entry index of "formatStreams", Wevidi the
    // "source" of entry index of "sources".
    std::optional<std::string> streamURL(std::size_t index) const;
    // The player's choice by defRes: Invidious entry 1 when defRes is non-zero, else 0;
    // Wevidi entry 1 when defRes is 0, else 0.
    std::optional<std::string> streamURLForDefRes(std::int32_t defRes) const;
    // The "url" of entry index of "adaptiveFormats" (Invidious only; direct playback takes 3).
    std::optional<std::string> adaptiveFormatURL(std::size_t index) const;
    // The value under "id" (both backends), or nullptr.
    const JsonValue* detailIdentifier() const;

    // The string under entryKey of entry index of the list under listKey of record; nullopt
    // when record is not an object, the list is missing or not a list, the list is too
    // short, the entry is not an object, or its value is missing or not a string.
    static std::optional<std::string> stringInList(const JsonValue& record, std::string_view listKey,
                                                   std::size_t index, std::string_view entryKey);

private:
    std::optional<std::string> stringFor(std::string_view key) const;
    const char* key(const char* invidious, const char* wevidi) const { return wevidi_ ? wevidi : invidious; }

    const JsonValue& record_;
    bool wevidi_;
};

} // namespace quill
