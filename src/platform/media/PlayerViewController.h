#pragma once

#include "platform/media/MoviePlayerController.h"
#include "platform/ui/ViewController.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quill {

class Button;
class PlayerMenuButton;
struct Notification;

// The full-screen movie player controller: a movie player (moviePlayer()) whose picture fills
// the view, with its controls on two bars over it. Top: Done, the title (the controller's
// title()) and the buttons the layer above adds. Bottom: elapsed time, a position track (a
// click seeks there) and remaining time; play/pause, "Mute", a "Volume" slider, and the
// "Speed", "Captions" and "Quality" menus and "Full Screen". The accessible names stay these
// whatever is chosen. The control style of the player decides what shows: full screen (2)
// everything, embedded (1) all but the top bar, none (0) nothing. While playing, the bars
// hide after kControlsHideDelayMs without pointer movement and come back on movement, a
// tap or a key; they stay while a menu is open, a slider is held, the keyboard focus is on
// one of them, or an assistive technology is active.
//
// Keys while it is shown on top (keyPressed): Space and K play/pause; Left/Right seek 5 s,
// J/L 10 s; Up/Down change the volume; M mutes; F (or a double click on the picture)
// toggles the window's full screen; Esc leaves full screen, and otherwise leaves as Done
// does; 0-9 seek to that tenth of the video.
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
    static constexpr int kControlsHideDelayMs = 3000;
    static constexpr double kShortSkipSeconds = 5;
    static constexpr double kLongSkipSeconds = 10;
    static constexpr double kVolumeStep = 0.05;

    // Another version of the video: a picture stream with its sound (empty: the stream has it).
    struct Quality {
        std::string label; // "720p"
        std::string url;
        std::string audioURL;
    };
    // A caption track (WebVTT).
    struct Caption {
        std::string label; // "English"
        std::string language;
        std::string url;
    };

    PlayerViewController();
    explicit PlayerViewController(std::string contentURL, std::string audioURL = {});
    ~PlayerViewController() override;

    MoviePlayerController& moviePlayer() { return *player_; }
    const MoviePlayerController& moviePlayer() const { return *player_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool canBecomeFirstResponder() const override { return true; }
    bool keyPressed(const KeyPress& key) override;

    // The default handler of the player's finish: dismisses this controller.
    virtual void moviePlayerPlaybackDidFinish(const Notification& notification);
    // Whether the player's finish reaches moviePlayerPlaybackDidFinish (true unless set).
    // False: the caller handles the finish; this controller stays until dismissed.
    bool dismissesOnFinish() const;
    void setDismissesOnFinish(bool dismisses);

    // The Quality menu: the versions of the content now in the player, selected the one it
    // plays. Choosing another switches to it where the video is, playing or paused as it
    // was. Set with each new content (empty: the menu offers nothing).
    void setQualities(std::vector<Quality> qualities, std::size_t selected);
    const std::vector<Quality>& qualities() const { return qualities_; }
    // The Captions menu: "Off" (chosen at first) and these tracks.
    void setCaptions(std::vector<Caption> captions);
    const std::vector<Caption>& captions() const { return captions_; }
    // The Speed menu's rates, in order.
    static const std::vector<double>& speeds();

    // A button of the layer above, put into the top bar right of the title (in the order
    // added); it keeps its own action and accessible name.
    void addTopBarButton(std::shared_ptr<Button> button);
    // Takes a button added so out of the top bar again.
    void removeTopBarButton(const std::shared_ptr<Button>& button);

    // Programmatic twins of the controls (they take the controls' own path).
    void pressDone();
    void pressPlayPause();
    void pressMute();
    void pressFullScreen();
    void scrubTo(double seconds);
    // A click on the position track at a fraction (0-1) of its width.
    void clickTrack(double fraction);
    void dragVolumeTo(double volume);
    PlayerMenuButton& qualityMenu();
    PlayerMenuButton& speedMenu();
    PlayerMenuButton& captionsMenu();
    // The pointer moved over the player (the bars come back).
    void movePointer();
    // A double click on the picture.
    void doubleClickPicture();

    // What the controls show now (after the latest refresh).
    std::string playPauseTitle() const;
    std::string elapsedText() const;
    std::string remainingText() const;
    std::string titleText() const;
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
    // A short notice above the bottom bar with one button: it goes after milliseconds, when
    // its button is pressed (then action runs), or when another notice replaces it.
    void showNotice(std::string text, std::string buttonTitle, std::function<void()> action, int milliseconds);
    // The notice shown now ("" when none), and the programmatic twin of its button.
    std::string noticeText() const;
    bool pressNoticeButton();

    struct Impl;

private:
    void refreshControls();
    void refreshSoundAndRate();
    void refreshCaptions();
    void controlsTouched();
    void hideControlsIfIdle();
    void togglePlayPause();
    void skip(double seconds);
    void seekTo(double seconds);
    void chooseQuality(std::size_t index);
    void chooseCaptions(std::size_t index);
    void toggleFullScreen();
    void layoutTopBar();

    std::unique_ptr<MoviePlayerController> player_;
    std::vector<Quality> qualities_;
    std::vector<Caption> captions_;
    std::unique_ptr<Impl> d;
};

// Presents a player controller modally, full screen, over the presenter's window.
void presentMoviePlayerViewControllerAnimated(ViewController& presenter,
                                              std::shared_ptr<PlayerViewController> controller);
// Dismisses the player controller presented by the presenter or by the nearest of its
// ancestors that presented one; nothing when there is none.
void dismissMoviePlayerViewControllerAnimated(ViewController& presenter);

} // namespace quill
