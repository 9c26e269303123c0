#include "library/WatchHistory.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>

namespace quill {
namespace {

// A list of objects, each with a non-empty string "videoId".
bool isHistoryList(const JsonValue& value)
{
    if (!value.is_array())
        return false;
    return std::all_of(value.get_array().begin(), value.get_array().end(),
                       [](const JsonValue& entry) { return HistoryEntry::fromJson(entry).has_value(); });
}

} // namespace

WatchHistory::WatchHistory(std::filesystem::path file) : file_(std::move(file), "history file", isHistoryList) {}

std::vector<HistoryEntry> WatchHistory::entriesIn(const JsonValue& document)
{
    std::vector<HistoryEntry> entries;
    if (!document.is_array())
        return entries;
    for (const JsonValue& value : document.get_array())
        if (auto entry = HistoryEntry::fromJson(value))
            entries.push_back(std::move(*entry));
    return entries;
}

JsonValue WatchHistory::documentOf(const std::vector<HistoryEntry>& entries)
{
    JsonArray list;
    list.reserve(entries.size());
    for (const HistoryEntry& entry : entries)
        list.push_back(entry.toJson());
    return list;
}

std::vector<HistoryEntry> WatchHistory::entries() const
{
    const std::optional<JsonValue> document = file_.read();
    return document ? entriesIn(*document) : std::vector<HistoryEntry>();
}

std::optional<HistoryEntry> WatchHistory::entry(const std::string& videoId) const
{
    for (HistoryEntry& entry : entries())
        if (entry.videoId == videoId)
            return std::move(entry);
    return std::nullopt;
}

bool WatchHistory::change(const std::function<bool(std::vector<HistoryEntry>&)>& edit)
{
    bool changed = false;
    const bool written = file_.update([&](JsonValue current) -> std::optional<JsonValue> {
        std::vector<HistoryEntry> entries = entriesIn(current);
        if (!edit(entries))
            return std::nullopt;
        changed = true;
        return documentOf(entries);
    });
    if (written && changed)
        NotificationCenter::defaultCenter().post(kDidChangeNotification, this);
    return written;
}

bool WatchHistory::record(const HistoryEntry& entry)
{
    if (entry.videoId.empty())
        return false;
    return change([&](std::vector<HistoryEntry>& entries) {
        std::erase_if(entries, [&](const HistoryEntry& e) { return e.videoId == entry.videoId; });
        entries.insert(entries.begin(), entry);
        if (entries.size() > kMaxEntries)
            entries.resize(kMaxEntries);
        return true;
    });
}

bool WatchHistory::savePosition(const std::string& videoId, double position, double duration)
{
    return change([&](std::vector<HistoryEntry>& entries) {
        auto found = std::find_if(entries.begin(), entries.end(), [&](const HistoryEntry& e) { return e.videoId == videoId; });
        if (found == entries.end())
            return false;
        found->position = std::max(position, 0.0);
        if (duration > 0)
            found->duration = duration;
        return true;
    });
}

bool WatchHistory::remove(const std::string& videoId)
{
    return change([&](std::vector<HistoryEntry>& entries) {
        return std::erase_if(entries, [&](const HistoryEntry& e) { return e.videoId == videoId; }) > 0;
    });
}

bool WatchHistory::clear()
{
    return change([](std::vector<HistoryEntry>& entries) {
        entries.clear();
        return true;
    });
}

std::optional<double> WatchHistory::resumePosition(const HistoryEntry& entry)
{
    if (entry.position >= kMinimumResumePosition && entry.duration > 0
        && entry.position < entry.duration - kResumeEndMargin)
        return entry.position;
    return std::nullopt;
}

bool WatchHistory::isKept(const UserDefaults& defaults)
{
    const std::optional<JsonValue> value = defaults.objectForKey(kKeepHistoryKey);
    if (!value)
        return true;
    return defaults.boolForKey(kKeepHistoryKey);
}

} // namespace quill
