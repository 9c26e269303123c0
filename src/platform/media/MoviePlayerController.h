#pragma once

#include <memory>
#include <string>

namespace quill {

class MediaEngine;

enum class MoviePlaybackState : int {
    Stopped = 0,
    Playing = 1,
    Paused = 2,
    Interrupted = 3,
    SeekingForward = 4,
    SeekingBackward = 5,
};

enum class MovieSourceType : int { Unknown = 0, File = 1, Streaming = 2 };

enum class MovieControlStyle : int { None = 0, Embedded = 1, Fullscreen = 2 };

// The reason in a finish notification (stored in the user info as an int).
enum class MovieFinishReason : int { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };

// The movie player: plays one http(s) address at a time on a media engine that is made on
// first use and reused for every later address. Main thread only.
//
// Finish: kPlaybackDidFinishNotification is posted on NotificationCenter::defaultCenter() with
// this player as sender when playback reaches the end (reason 0), fails (reason 1, with an
// Error under kErrorUserInfoKey), is left with Done (reason 2, see userDidExit) or is stopped
// while under way (reason 0). It is always posted later from the main queue, never from
// inside the call that caused it, and it is dropped when other content was loaded meanwhile.
class MoviePlayerController {
public:
    static constexpr const char* kPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
    static constexpr const char* kPlaybackDidFinishReasonUserInfoKey = "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";
    static constexpr const char* kErrorUserInfoKey = "error";
    // Posted synchronously, sender the player, whenever playbackState() changes.
    static constexpr const char* kPlaybackStateDidChangeNotification = "MPMoviePlayerPlaybackStateDidChangeNotification";
    // Posted synchronously, sender the player, when the content's length becomes known.
    static constexpr const char* kDurationAvailableNotification = "MPMovieDurationAvailableNotification";
    // Posted synchronously, sender the player, when the volume, muting or rate changed.
    static constexpr const char* kSoundAndRateDidChangeNotification = "QuillMoviePlayerSoundAndRateDidChangeNotification";
    // Posted synchronously, sender the player, when the content's tracks are known or
    // changed (audioTrackCount, isShowingCaptions) and when a caption track failed to load.
    static constexpr const char* kTracksDidChangeNotification = "QuillMoviePlayerTracksDidChangeNotification";

    static constexpr const char* kErrorDomain = "QuillMoviePlayerErrorDomain";
    enum ErrorCode : long {
        kErrorNoContent = 1,        // no content address
        kErrorUnsupportedScheme = 2, // not http or https
        kErrorEngineUnavailable = 3, // the engine module or engine could not start
        kErrorPlaybackFailed = 4,   // unreachable, not a movie, broken stream
    };

    // Extra engine options as "name=value,name=value" (tests: "vo=null,ao=null"). The
    // picture goes to the player's view unless "vo" is given ("auto" keeps that).
    static constexpr const char* kEngineOptionsVariable = "QUILL_MPV_OPTIONS";

    MoviePlayerController();
    explicit MoviePlayerController(std::string contentURL);
    ~MoviePlayerController();

    MoviePlayerController(const MoviePlayerController&) = delete;
    MoviePlayerController& operator=(const MoviePlayerController&) = delete;

    // Replaces the content; what was loaded is dropped without a finish notification.
    // audioURL, when given, is a separate sound played with url's picture as one item (a
    // stream that carries pictures only); http and https only, like the content itself.
    const std::string& contentURL() const;
    const std::string& audioURL() const;
    void setContentURL(std::string url, std::string audioURL = {});
    // Another version of the same content (a different quality): where it is open, the new
    // one opens at the same position, paused or playing as before, with no finish for the
    // old one; captions shown stay shown. Otherwise the same as setContentURL.
    void switchContentURL(std::string url, std::string audioURL = {});

    // Starts loading (paused). A refused or failing address finishes with reason 1.
    void prepareToPlay();
    bool isPreparedToPlay() const;
    void play();
    void pause();
    void stop();
    MoviePlaybackState playbackState() const;

    // Seconds. The position is 0 and the duration 0 while unknown. A position set before
    // the content is open is applied once it is.
    double currentPlaybackTime() const;
    void setCurrentPlaybackTime(double seconds);
    double duration() const;
    // Where the content starts (seconds), set after setContentURL until the content has
    // opened (before or right after prepareToPlay): the player opens there instead of at 0.
    // Reset by setContentURL.
    double initialPlaybackTime() const;
    void setInitialPlaybackTime(double seconds);

    static constexpr double kMinimumRate = 0.25;
    static constexpr double kMaximumRate = 4.0;
    // Speed (1 normal, kept between kMinimumRate and kMaximumRate; the sound keeps its
    // pitch), volume (0-1) and muting. They outlast content changes.
    double currentPlaybackRate() const;
    void setCurrentPlaybackRate(double rate);
    double volume() const;
    void setVolume(double volume);
    bool isMuted() const;
    void setMuted(bool muted);

    // Captions: a subtitle file (WebVTT) shown over the open content; label and language
    // name the track. Only http and https tracks are loaded; a track that cannot be loaded
    // writes a log line and shows nothing while the content goes on playing. hideCaptions
    // shows none. A new content (not a switch) starts without captions.
    void showCaptions(std::string url, std::string label, std::string language);
    void hideCaptions();
    // The address of the captions chosen (empty: none, or they failed to load).
    std::string captionsURL() const;
    // What the engine reports of the open content: its sound tracks, and whether a caption
    // track is shown. 0 and false until known.
    int audioTrackCount() const;
    bool isShowingCaptions() const;

    // Seeking runs (the position moves in steps, the picture follows) until endSeeking(),
    // which returns to playing or paused as before.
    void beginSeekingForward();
    void beginSeekingBackward();
    void endSeeking();

    MovieSourceType movieSourceType() const;
    void setMovieSourceType(MovieSourceType type);
    MovieControlStyle controlStyle() const;
    void setControlStyle(MovieControlStyle style);

    // The user left the player with Done: playback stops and the finish (reason 2) follows.
    void userDidExit();

    // An engine option (mpv's names) applied when the engine starts, after the defaults and
    // QUILL_MPV_OPTIONS; no effect once it runs. For tests and tuning.
    void setEngineOption(std::string name, std::string value);

    // The engine, made (module loaded) on first call; nullptr when it cannot run. For the
    // view that draws the picture.
    MediaEngine* engine();
    // True while an address is open in the engine.
    bool hasOpenContent() const;
    // Opens the current content again where it is, paused or playing as it is, without a
    // finish: for the view whose renderer appeared after the content had opened (the engine
    // only draws into a renderer that existed when the content opened).
    void reopenContent();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace quill
