#pragma once

#include <optional>
#include <string>

namespace quill {

// What is playing, as the desktop shows it (its media controls, a lock screen).
struct NowPlayingInfo {
    std::string title;  // MPMediaItemPropertyTitle
    std::string artist; // MPMediaItemPropertyArtist
};

// The now-playing centre: one per process, published over MPRIS (see MprisService).
// Main thread only.
class NowPlayingInfoCenter {
public:
    // Posted synchronously on the default centre, sender the centre, after every change.
    static constexpr const char* kNowPlayingInfoDidChangeNotification = "QuillNowPlayingInfoDidChangeNotification";

    static NowPlayingInfoCenter& defaultCenter();

    const std::optional<NowPlayingInfo>& nowPlayingInfo() const { return info_; }
    // Nothing clears it.
    void setNowPlayingInfo(std::optional<NowPlayingInfo> info);

    NowPlayingInfoCenter(const NowPlayingInfoCenter&) = delete;
    NowPlayingInfoCenter& operator=(const NowPlayingInfoCenter&) = delete;

private:
    NowPlayingInfoCenter() = default;
    std::optional<NowPlayingInfo> info_;
};

} // namespace quill
