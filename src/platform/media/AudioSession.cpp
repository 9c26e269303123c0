/*
 * Keeps one category and one active flag for the process, from which playsInBackground() is worked
 * out at each call. The two setters change separate fields, so their order does not matter.
 */
#include "platform/media/AudioSession.h"

#include "platform/media/MediaKeys.h"
#include "platform/media/MprisService.h"

namespace quill {

AudioSession& AudioSession::sharedInstance()
{
    static AudioSession* session = new AudioSession(); // lives as long as the process
    return *session;
}

bool AudioSession::setCategory(const std::string& category, std::optional<Error>* error)
{
    // An unknown category leaves the current one in force.
    if (category != kCategoryAmbient && category != kCategorySoloAmbient && category != kCategoryPlayback) {
        if (error)
            *error = Error{kErrorDomain, kErrorUnknownCategory, "Unknown audio session category: " + category};
        return false;
    }
    category_ = category;
    // Success clears an error left in the caller's variable by an earlier call.
    if (error)
        error->reset();
    return true;
}

bool AudioSession::setActive(bool active, std::optional<Error>* error)
{
    active_ = active;
    if (error)
        error->reset();
    return true;
}

bool AudioSession::playsInBackground() const
{
    return active_ && category_ == kCategoryPlayback;
}

void AudioSession::activatePlaybackSession()
{
    AudioSession& session = sharedInstance();
    // Neither result needs a check: this category is among those accepted above, and setActive()
    // always succeeds.
    session.setCategory(kCategoryPlayback);
    session.setActive(true);
    MprisService::shared().install();
    MediaKeys::install();
}

} // namespace quill
