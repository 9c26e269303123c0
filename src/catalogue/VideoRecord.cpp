/*
 * Looks up single fields in a video record, choosing the key name by the backend given at
 * construction. Plain fields go through stringFor or Json::integerValue, and fields held in a list
 * go through stringInList. Strings are returned as copies, so they stay valid after the record is
 * gone.
 */
#include "catalogue/VideoRecord.h"

namespace quill {

std::optional<std::string> VideoRecord::stringFor(std::string_view key) const
{
    if (const auto* s = Json::findString(record_, key))
        return std::string(*s);
    return std::nullopt;
}

std::optional<std::string> VideoRecord::videoId() const
{
    return stringFor(key(kVideoIdKey, kWevidiVideoIdKey));
}

std::optional<std::string> VideoRecord::title() const
{
    return stringFor(kTitleKey);
}

std::optional<std::string> VideoRecord::author() const
{
    return stringFor(key(kAuthorKey, kWevidiAuthorKey));
}

std::int64_t VideoRecord::lengthSeconds() const
{
    return Json::integerValue(Json::find(record_, key(kLengthSecondsKey, kWevidiLengthKey)));
}

std::int64_t VideoRecord::viewCount() const
{
    return Json::integerValue(Json::find(record_, key(kViewCountKey, kWevidiViewsKey)));
}

bool VideoRecord::liveNow() const
{
    if (wevidi_)
        return false;
    // A string "true" or a number 1 does not count as live.
    const JsonValue* live = Json::find(record_, kLiveNowKey);
    return live && live->is_bool() && live->get_bool();
}

std::optional<std::string> VideoRecord::thumbnailURL(std::size_t index) const
{
    if (wevidi_)
        return stringFor(kWevidiThumbnailKey);
    return stringInList(record_, kVideoThumbnailsKey, index, kUrlKey);
}

std::optional<std::string> VideoRecord::streamURL(std::size_t index) const
{
    if (wevidi_)
        return stringInList(record_, kWevidiSourcesKey, index, kWevidiSourceKey);
    return stringInList(record_, kFormatStreamsKey, index, kUrlKey);
}

std::optional<std::string> VideoRecord::streamURLForDefRes(std::int32_t defRes) const
{
    // The two mappings are opposite: defRes 2 takes entry 0 of the Wevidi list but entry 1 of the
    // Invidious one. If entry 1 is chosen and the list holds one entry, the result is nullopt,
    // with no second try at entry 0.
    if (wevidi_)
        return streamURL(defRes == 0 ? 1 : 0);
    return streamURL(defRes != 0 ? 1 : 0);
}

std::optional<std::string> VideoRecord::adaptiveFormatURL(std::size_t index) const
{
    if (wevidi_)
        return std::nullopt;
    return stringInList(record_, kAdaptiveFormatsKey, index, kUrlKey);
}

const JsonValue* VideoRecord::detailIdentifier() const
{
    return Json::find(record_, kIdKey);
}

std::optional<std::string> VideoRecord::stringInList(const JsonValue& record, std::string_view listKey,
                                                     std::size_t index, std::string_view entryKey)
{
    const JsonValue* list = Json::find(record, listKey);
    // The tests run left to right, so get_array is reached only for a real list. With two entries,
    // index 1 passes and index 2 gives nullopt.
    if (!list || !list->is_array() || index >= list->get_array().size())
        return std::nullopt;
    if (const auto* s = Json::findString(list->get_array()[index], entryKey))
        return std::string(*s);
    return std::nullopt;
}

} // namespace quill
