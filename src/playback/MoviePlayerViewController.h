#pragma once

#include "platform/media/PlayerViewController.h"

namespace quill {

// The session's full-screen player controller: remote-control events (media keys, the
// desktop's media-player interface) drive its movie player while it is presented (it is
// then the first responder). "Next" and "previous" skip 10 s within the video; there is no
// playlist. Main thread only; made with make<MoviePlayerViewController>().
class MoviePlayerViewController : public PlayerViewController {
public:
    static constexpr double kSkipSeconds = 10.0;

    using PlayerViewController::PlayerViewController;

    // Type 2 only: 100 play, 101 pause, 102 stop, 103 toggle (pause while playing, else
    // play), 104 +10 s and 105 -10 s clamped to [0, duration], 106/108 begin seeking
    // backward/forward, 107/109 end seeking; anything else is ignored. Handled here, never
    // passed up the responder chain.
    void remoteControlReceivedWithEvent(const Event& event) override;
};

} // namespace quill
