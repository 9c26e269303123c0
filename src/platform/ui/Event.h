#pragma once

namespace quill {

// An event handed to a responder outside the touch path: remote-control commands from media
// keys, the desktop's media-player interface or a headset. Plain value.
struct Event {
    enum Type { Touches = 0, Motion = 1, RemoteControl = 2 };
    enum Subtype {
        None = 0,
        RemoteControlPlay = 100,
        RemoteControlPause = 101,
        RemoteControlStop = 102,
        RemoteControlTogglePlayPause = 103,
        RemoteControlNextTrack = 104,
        RemoteControlPreviousTrack = 105,
        RemoteControlBeginSeekingBackward = 106,
        RemoteControlEndSeekingBackward = 107,
        RemoteControlBeginSeekingForward = 108,
        RemoteControlEndSeekingForward = 109,
    };

    int type = Touches;
    int subtype = None;
};

} // namespace quill
