#pragma once

#include "platform/media/MoviePlayerController.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quill {

class Button;
struct Notification;

// The full-screen movie player controller: a movie player (moviePlayer()) whose picture fills
// the view, with standard controls — Done at the top; play/pause, elapsed time, a position
// scrubber and remaining time at the bottom. The control style of the player decides what
// shows: full screen (2) everything, embedded (1) all but Done, none (0) nothing.
//
// Finish: the controller observes its own player's finish notification and then dismisses
// itself (moviePlayerPlaybackDidFinish). A caller that handles the finish itself observes
// MoviePlayerController::kPlaybackDidFinishNotification and calls setDismissesOnFinish(false).
//
// While presented (between appearing and disappearing) it is the first responder, so it
// receives remote-control events; this class passes them up the responder chain
// (subclasses handle them). Main thread only.
class PlayerViewController : public ViewController {
public:
    PlayerViewController();
    explicit PlayerViewController(std::string contentURL);
    ~PlayerViewController() override;

    MoviePlayerController& moviePlayer() { return *player_; }
    const MoviePlayerController& moviePlayer() const { return *player_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool canBecomeFirstResponder() const override { return true; }

    // The default handler of the player's finish: dismisses this controller.
    virtual void moviePlayerPlaybackDidFinish(const Notification& notification);
    // Whether the player's finish reaches moviePlayerPlaybackDidFinish (true unless set).
    // False: the caller handles the finish; this controller stays until dismissed.
    bool dismissesOnFinish() const;
    void setDismissesOnFinish(bool dismisses);

    // Programmatic twins of the controls (they take the controls' own path).
    void pressDone();
    void pressPlayPause();
    void scrubTo(double seconds);

    // What the controls show now (after the latest refresh).
    std::string playPauseTitle() const;
    std::string elapsedText() const;
    std::string remainingText() const;
    bool areControlsVisible() const;
    bool isDoneVisible() const;
    // True once the video view drew a picture.
    bool hasPicture() const;
    // Frames of the engine drawn so far (VideoView::framesDrawn); 0 before the view loaded.
    std::uint64_t framesDrawn() const;

    // "m:ss", or "h:mm:ss" from an hour on; negative and unknown times show as "0:00".
    static std::string formatTime(double seconds);

    // Additions of the application (the library's star, its resume notice); any time,
    // before the view loads too.
    // A button at the trailing end of the top bar (beside Done), replacing the one set
    // before; nullptr removes it.
    void setTopBarButton(std::shared_ptr<Button> button);
    // A short notice above the bottom bar with one button: it goes after milliseconds, when
    // its button is pressed (then action runs), or when another notice replaces it.
    void showNotice(std::string text, std::string buttonTitle, std::function<void()> action, int milliseconds);
    // The notice shown now ("" when none), and the programmatic twin of its button.
    std::string noticeText() const;
    bool pressNoticeButton();

    struct Impl;

private:
    void refreshControls();

    std::unique_ptr<MoviePlayerController> player_;
    std::unique_ptr<Impl> d;
};

// Presents a player controller modally, full screen, over the presenter's window.
void presentMoviePlayerViewControllerAnimated(ViewController& presenter,
                                              std::shared_ptr<PlayerViewController> controller);
// Dismisses the player controller presented by the presenter or by the nearest of its
// ancestors that presented one; nothing when there is none.
void dismissMoviePlayerViewControllerAnimated(ViewController& presenter);

} // namespace quill
