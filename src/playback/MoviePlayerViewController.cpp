/*
 * Turns a remote-control event into one call, or a read and a write of the position, on the movie
 * player that moviePlayer() returns. It keeps no state of its own: the toggle and the skips ask
 * the player for its state, position and duration each time.
 */
#include "playback/MoviePlayerViewController.h"

namespace quill {

void MoviePlayerViewController::remoteControlReceivedWithEvent(const Event& event)
{
    if (event.type != Event::RemoteControl)
        return;
    MoviePlayerController& player = moviePlayer();
    switch (event.subtype) {
    case Event::RemoteControlPlay:
        player.play();
        break;
    case Event::RemoteControlPause:
        player.pause();
        break;
    case Event::RemoteControlStop:
        player.stop();
        break;
    case Event::RemoteControlTogglePlayPause:
        if (player.playbackState() == MoviePlaybackState::Playing)
            player.pause();
        else
            player.play();
        break;
    case Event::RemoteControlNextTrack: {
        // A sum equal to the duration is kept; only a larger one is cut.
        double position = player.currentPlaybackTime() + kSkipSeconds;
        // With a duration of 60, a skip from 55 gives 65 and is cut to 60.
        if (position > player.duration())
            position = player.duration();
        player.setCurrentPlaybackTime(position);
        break;
    }
    case Event::RemoteControlPreviousTrack: {
        // From 4 the result is -6, which becomes 0, the start of the video.
        double position = player.currentPlaybackTime() - kSkipSeconds;
        if (position < 0)
            position = 0;
        player.setCurrentPlaybackTime(position);
        break;
    }
    case Event::RemoteControlBeginSeekingBackward:
        player.beginSeekingBackward();
        break;
    case Event::RemoteControlBeginSeekingForward:
        player.beginSeekingForward();
        break;
    // One call ends both directions, as endSeeking takes none.
    case Event::RemoteControlEndSeekingBackward:
    case Event::RemoteControlEndSeekingForward:
        player.endSeeking();
        break;
    default:
        break;
    }
}

} // namespace quill
