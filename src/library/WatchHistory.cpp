/*
 * Keeps watched videos on top of a stored list, with the latest recorded at the front. record()
 * places a video there, and savePosition() later updates that entry where it stands, so a position
 * saved for a video not yet recorded is dropped. Each edit works on the list as the file holds it
 * at that moment and answers whether to write.
 */
#include "library/WatchHistory.h"

#include "platform/foundation/UserDefaults.h"

#include <algorithm>

namespace quill {

WatchHistory::WatchHistory(std::filesystem::path file)
    : list_(std::move(file), "history file", kDidChangeNotification, this)
{
}

std::vector<HistoryEntry> WatchHistory::entries() const
{
    return list_.read();
}

std::optional<HistoryEntry> WatchHistory::entry(const std::string& videoId) const
{
    for (HistoryEntry& entry : entries())
        if (entry.videoId == videoId)
            return std::move(entry);
    return std::nullopt;
}

bool WatchHistory::record(const HistoryEntry& entry)
{
    if (entry.videoId.empty())
        return false;
    return list_.change([&](std::vector<HistoryEntry>& entries) {
        // Erasing comes first, or it would take the new entry too. The old entry goes whole, so a
        // caller that wants to keep the saved position must carry it over in entry.
        std::erase_if(entries, [&](const HistoryEntry& e) { return e.videoId == entry.videoId; });
        entries.insert(entries.begin(), entry);
        // The cut falls at the back, on the entries recorded longest ago.
        if (entries.size() > kMaxEntries)
            entries.resize(kMaxEntries);
        return true;
    });
}

bool WatchHistory::savePosition(const std::string& videoId, double position, double duration)
{
    return list_.change([&](std::vector<HistoryEntry>& entries) {
        auto found = std::find_if(entries.begin(), entries.end(), [&](const HistoryEntry& e) { return e.videoId == videoId; });
        if (found == entries.end())
            return false;
        found->position = std::max(position, 0.0);
        // An unknown duration leaves the stored one in place.
        if (duration > 0)
            found->duration = duration;
        return true;
    });
}

bool WatchHistory::remove(const std::string& videoId)
{
    return list_.change([&](std::vector<HistoryEntry>& entries) {
        return std::erase_if(entries, [&](const HistoryEntry& e) { return e.videoId == videoId; }) > 0;
    });
}

bool WatchHistory::clear()
{
    // Answers true even for an empty list, so clearing always asks for a write.
    return list_.change([](std::vector<HistoryEntry>& entries) {
        entries.clear();
        return true;
    });
}

std::optional<double> WatchHistory::resumePosition(const HistoryEntry& entry)
{
    // Without a duration the distance to the end is unknown, so nothing is resumed. A position
    // exactly kResumeEndMargin before the end also starts over.
    if (entry.position >= kMinimumResumePosition && entry.duration > 0
        && entry.position < entry.duration - kResumeEndMargin)
        return entry.position;
    return std::nullopt;
}

bool WatchHistory::isKept(const UserDefaults& defaults)
{
    // Presence is tested first, so a setting that was never made counts as yes whatever boolForKey
    // gives for a missing key.
    const std::optional<JsonValue> value = defaults.objectForKey(kKeepHistoryKey);
    if (!value)
        return true;
    return defaults.boolForKey(kKeepHistoryKey);
}

} // namespace quill
