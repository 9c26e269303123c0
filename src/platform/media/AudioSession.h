#pragma once

#include "platform/foundation/Error.h"

#include <optional>
#include <string>

namespace quill {

// The application's audio session: its category says whether players go on while the
// application is in the background. With the default category (solo ambient) a playing
// player is interrupted (state 3) when the application enters the background; with
// "AVAudioSessionCategoryPlayback", once active, it plays on. Main thread only.
class AudioSession {
public:
    static constexpr const char* kCategoryAmbient = "AVAudioSessionCategoryAmbient";
    static constexpr const char* kCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
    static constexpr const char* kCategoryPlayback = "AVAudioSessionCategoryPlayback";

    static constexpr const char* kErrorDomain = "QuillAudioSessionErrorDomain";
    static constexpr long kErrorUnknownCategory = 1;

    static AudioSession& sharedInstance();

    // False (with an error when error is given) for a category this system does not know.
    bool setCategory(const std::string& category, std::optional<Error>* error = nullptr);
    const std::string& category() const { return category_; }
    bool setActive(bool active, std::optional<Error>* error = nullptr);
    bool isActive() const { return active_; }

    // True when players go on in the background: the playback category, active.
    bool playsInBackground() const;

    // The launch step: the playback category, active (errors ignored), and the desktop's
    // media controls and media keys installed. For AppDelegate::LaunchSteps::audioSession.
    static void activatePlaybackSession();

    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

private:
    AudioSession() = default;
    std::string category_ = kCategorySoloAmbient;
    bool active_ = false;
};

} // namespace quill
