#pragma once

#include "library/HistoryEntry.h"
#include "library/StoredEntryList.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quill {

class UserDefaults;

// The watch history: the videos that started playing, newest first, one entry per video
// id, at most kMaxEntries (the oldest go). Kept in history.json in the library folder as a
// JSON list of entries (HistoryEntry), written as LockedJsonFile writes: under a lock,
// atomically, mode 0600; a file that is no such list is moved aside and a new one started.
// Every successful change posts kDidChangeNotification (sender: this history) on the
// changing thread. Thread-safe.
class WatchHistory {
public:
    static constexpr std::size_t kMaxEntries = 1000;
    static constexpr const char* kFileName = "history.json";
    static constexpr const char* kDidChangeNotification = "QuillWatchHistoryDidChangeNotification";
    // The settings store's switch (a Boolean); absent means on.
    static constexpr const char* kKeepHistoryKey = "keepWatchHistory";
    // A saved position resumes when it is at least this far in...
    static constexpr double kMinimumResumePosition = 10;
    // ...and more than this far from the end.
    static constexpr double kResumeEndMargin = 15;

    explicit WatchHistory(std::filesystem::path file);

    const std::filesystem::path& path() const { return list_.path(); }

    // Newest first; empty when there is no history or it could not be read.
    std::vector<HistoryEntry> entries() const;
    std::optional<HistoryEntry> entry(const std::string& videoId) const;

    // Puts entry first, in place of any earlier entry for its id, and drops the oldest
    // beyond kMaxEntries. False when not written.
    bool record(const HistoryEntry& entry);
    // The last position (and the duration, when known: > 0) of the entry for videoId; the
    // entry keeps its place. Nothing is written when there is no such entry (it was removed
    // meanwhile). False when not written.
    bool savePosition(const std::string& videoId, double position, double duration);
    bool remove(const std::string& videoId);
    bool clear();

    // Where a video with this entry resumes: its position when that is at least
    // kMinimumResumePosition and more than kResumeEndMargin before the known end.
    static std::optional<double> resumePosition(const HistoryEntry& entry);
    // Whether the settings store asks for the history to be kept (absent: yes).
    static bool isKept(const UserDefaults& defaults);

private:
    StoredEntryList<HistoryEntry> list_;
};

} // namespace quill
