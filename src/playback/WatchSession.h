#pragma once

#include "library/HistoryEntry.h"
#include "platform/foundation/NotificationCenter.h"
#include "settings/Backend.h"

#include <memory>
#include <string>

namespace quill {

class Button;

class PlayerViewController;
class WatchHistory;

// The library's part in one playback, for both ways of playing (VideoPlayer, DirectPlayback):
// - the star button (FavoriteStar) in the player's top bar;
// - when the watch history is kept (WatchHistory::isKept, read when the session starts): the
//   video goes first in the history; a saved position of at least 10 s and more than 15 s
//   before the end resumes, with the notice "Resumed at m:ss" and its "Start over" button
//   for kNoticeMilliseconds; and the position is saved at least every 10 s while playing,
//   when playback pauses, stops or is left with Done, when the application quits, and when
//   the session ends (the next video, the player gone).
// Made after the player's content was set and prepared and before play(). Held by the one
// who plays, through the shared pointer start() gives; holds the player weakly. Main thread.
class WatchSession : public std::enable_shared_from_this<WatchSession> {
public:
    static constexpr int kSaveIntervalMilliseconds = 9000; // two saves are never 10 s apart
    static constexpr int kNoticeMilliseconds = 5000;
    static constexpr const char* kStartOverTitle = "Start over";

    static std::shared_ptr<WatchSession> start(PlayerViewController& player, HistoryEntry video, WatchHistory& history);
    ~WatchSession();

    WatchSession(const WatchSession&) = delete;
    WatchSession& operator=(const WatchSession&) = delete;

    const HistoryEntry& video() const { return video_; }

    // The history entry of a video record as a catalogue sent it (read with keys):
    // identifier, title, creator, length and the thumbnail of the rows (entry 3 of
    // "videoThumbnails", or the nearest one below it; Wevidi's "thumbnail_small"), made
    // absolute against the origin of apiBase when the record gives a path only.
    static HistoryEntry entryFor(const JsonValue& record, Backend keys, const std::string& identifier,
                                 const std::string& apiBase);

private:
    WatchSession(PlayerViewController& player, HistoryEntry video, WatchHistory& history);
    void begin();
    // Takes the player's position while it has one.
    void sample();
    void save();
    void playbackStateChanged();
    void scheduleSave();

    std::weak_ptr<PlayerViewController> player_;
    std::shared_ptr<Button> star_; // in the player's top bar while the session lasts
    HistoryEntry video_;
    WatchHistory& history_;
    bool recording_ = false;
    double position_ = 0;
    double duration_ = 0;
    NotificationCenter::Observation stateChanged_;
    NotificationCenter::Observation terminating_;
};

} // namespace quill
