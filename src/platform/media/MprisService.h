#pragma once

#include <memory>
#include <string>

namespace quill {

class MoviePlayerController;

// The desktop's media-player interface (MPRIS) on the session bus: the name
// org.mpris.MediaPlayer2.quill (or ….quill.instance<pid> when another process holds it),
// the object /org/mpris/MediaPlayer2 with the interfaces org.mpris.MediaPlayer2 and
// org.mpris.MediaPlayer2.Player. Metadata carries the now-playing title and artist; the
// Play, Pause, Stop, PlayPause, Next and Previous methods become remote-control events for
// the first responder (Application::sendRemoteControlEvent), which the application drops
// unless it receives them; Seek and SetPosition move the presented player (also only while
// receiving). Volume and Rate are the presented player's and can be set. CanPlay, CanPause,
// CanSeek, CanGoNext and CanGoPrevious are true only while that command would act;
// CanControl is always true. Any other method, or wrong arguments, get an error reply.
//
// The name is held while the application receives remote-control events or something is
// playing (now-playing information set). Without a session bus the service stays off and
// says so once in the log. Main thread only; bus calls arrive on Qt's D-Bus thread and are
// handed to the main queue.
class MprisService {
public:
    static constexpr const char* kServiceName = "org.mpris.MediaPlayer2.quill";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

    static MprisService& shared();

    // Starts following the application and the now-playing centre (idempotent).
    void install();
    bool isRegistered() const;
    // The bus name held, empty while unregistered.
    std::string serviceName() const;

    // The player whose status and position are reported (the presented one), or nullptr.
    void setActivePlayer(MoviePlayerController* player);
    MoviePlayerController* activePlayer() const;

    MprisService(const MprisService&) = delete;
    MprisService& operator=(const MprisService&) = delete;

    struct Impl;

private:
    MprisService();
    ~MprisService();
    std::unique_ptr<Impl> d;
};

} // namespace quill
