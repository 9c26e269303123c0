#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/application/Application.h"
#include "settings/Backend.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

class MoviePlayerViewController;
class View;
class WatchSession;
struct Notification;

// The player session of one screen: plays one video at a time, full screen. playVideo puts
// a "Loading..." overlay over the host view (with the network activity indicator on), looks
// the video up through the catalogue on the high-priority queue, chooses a stream, then on
// the main thread hands it to the reused player controller mp(), presents it on the
// delegate's navigation controller, plays, publishes now playing and begins a background
// task. The overlay is removed in every outcome; a lookup or stream that cannot play
// writes one log line and presents nothing. A video that plays is recorded in the watch
// history and resumes where it was left (WatchSession).
//
// Ownership: the screen that made the session holds it (shared); a lookup under way holds
// it too until its result was handled. The session owns mp() and keeps its two application
// observations (suspend on entering the background, resume on becoming active) for its
// whole life. Main thread only (create, playVideo, the handlers, destruction).
class VideoPlayer : public std::enable_shared_from_this<VideoPlayer> {
public:
    static constexpr const char* kLoadingStatus = "Loading...";

    // "init": mp() is made without content; made on the main thread.
    static std::shared_ptr<VideoPlayer> create();
    ~VideoPlayer();

    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // identifier: what KestrelUtils::getVideoFor takes for the active backend; view: the
    // view the overlay covers and whose bounds size the player's view. Returns at once.
    void playVideo(const std::string& identifier, std::shared_ptr<View> view);
    // The handler of mp()'s player finish: reason 1 (error) or 2 (Done) stop and dismiss
    // the player; every reason ends the background task and clears now playing.
    void movieFinished(const Notification& notification);
    // Entering the background: pause. Becoming active: play when mp() is first responder.
    void suspend();
    void resume();

    MoviePlayerViewController& mp() { return *mp_; }
    // The background task begun for the latest video (kBackgroundTaskInvalid before any).
    Application::BackgroundTaskIdentifier bgTaskID() const { return bgTaskID_; }

    // The stream choice, on any thread: "sources"/"source" (Wevidi; entry 1 when defRes is
    // 0, else 0) or "formatStreams"/"url" (any other backend; entry 1 when defRes is
    // non-zero, else 0). When that entry is missing, the nearest one below it that has an
    // address is taken. instanceBase, when given, is the API base of the instance that
    // answered the lookup: a path-only address is that instance's. Only http and https
    // addresses are playable. An entry that carries pictures only is played with the
    // record's best sound (VideoStreams::soundFor).
    struct StreamChoice {
        std::optional<std::string> url; // a playable address
        std::string audioURL;           // its separate sound; empty: none
        std::string problem;            // why there is none
    };
    static StreamChoice chooseStream(const JsonValue& record, Backend backend, std::int32_t defRes,
                                     std::string_view instanceBase = {});

private:
    VideoPlayer();
    struct Lookup;
    static Lookup lookUp(const std::string& identifier);
    void present(Lookup lookup, View& host);
    void endLoading(View& host);

    std::shared_ptr<MoviePlayerViewController> mp_;
    std::shared_ptr<WatchSession> watch_; // the library's part in the video shown (history, star)
    Application::BackgroundTaskIdentifier bgTaskID_ = Application::kBackgroundTaskInvalid;
    NotificationCenter::Observation becameActive_;
    NotificationCenter::Observation enteredBackground_;
    NotificationCenter::Observation finish_;
    bool loading_ = false; // an overlay of ours is up and the indicator counts it
};

} // namespace quill
