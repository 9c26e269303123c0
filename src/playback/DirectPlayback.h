#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <optional>
#include <string>

namespace quill {

struct IndexPath;
class MoviePlayerViewController;
class TableView;
class ViewController;
class WatchSession;
struct Notification;

// The stored-list screens' own playback: the video's record comes from the fixed Invidious
// instances (InstanceList::storedLists(): fixedInvidiousBase, or the list
// fixedInvidiousBases, asked in turn) whatever the catalogue settings say, its fourth
// "adaptiveFormats" stream (a path-only address being the answering instance's) plays in a
// new player controller presented on the screen's navigation controller, and the screen's
// navigation bar and tab bar are hidden while it plays. No overlay, no background work, no
// now playing, no remote control. A video that plays is recorded in the watch history and
// resumes where it was left (WatchSession).
//
// Ownership: a member of its screen, which outlives it; it owns the latest record
// (videoJSON) and player controller (mp), kept after the player closed until the next
// playback, and the observation of that player's finish. Main thread only; the record
// request blocks the main thread, as the screens expect.
class DirectPlayback {
public:
    explicit DirectPlayback(ViewController& screen);
    ~DirectPlayback();

    DirectPlayback(const DirectPlayback&) = delete;
    DirectPlayback& operator=(const DirectPlayback&) = delete;

    // "<base>/api/v1/videos/<id>", the id percent-encoded as one path segment
    // (URL::encodePathSegment): no stored or served id can name another resource.
    static std::string videoAPIURL(const std::string& base, const std::string& videoId);
    // The video-record request: logs "videoAPIURL = %@", one GET through the transport on
    // the calling thread; the parsed object, or nullopt for no data, a status other than
    // 200, a body that is no JSON object. An empty id sends no request (nullopt, a log line).
    // With several fixed instances a failed request moves on to the next one
    // (InstanceFailover::ask). answeredBy, when given, receives the base of the instance
    // that answered.
    static std::optional<JsonValue> getVideoJSON(const std::string& videoId, std::string* answeredBy = nullptr);

    // A tapped row: hides the bars, plays videoId, deselects the row (animated). When no
    // player could be presented the bars come back at once: the screen is never left
    // without them.
    void didSelectRow(TableView& tableView, const IndexPath& indexPath, const std::string& videoId);
    // Requests the record (kept in videoJSON), makes a new player controller for the
    // fourth adaptive stream, presents it and plays. False, with a log line, when there was
    // no record, no fourth entry with a "url", or an address that is not http or https;
    // nothing is presented then and mp keeps the previous controller.
    bool playVideo(const std::string& videoId);
    // The finish of mp's player: reason 0 leaves the player up; any other reason logs
    // "ERROR = %@", ends the observation, dismisses the player and shows the bars again.
    void movieFinished(const Notification& notification);

    const std::optional<JsonValue>& videoJSON() const { return videoJSON_; }
    const std::shared_ptr<MoviePlayerViewController>& mp() const { return mp_; }

private:
    void setBarsHidden(bool hidden);

    ViewController& screen_;
    std::optional<JsonValue> videoJSON_;
    std::shared_ptr<MoviePlayerViewController> mp_;
    std::shared_ptr<WatchSession> watch_; // the library's part in the video shown (history, star)
    NotificationCenter::Observation finish_;
};

} // namespace quill
