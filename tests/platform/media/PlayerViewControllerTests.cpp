/*
 * Presents the player's view controller over a root controller in a real window and checks its
 * controls, its dismissal and its drawing. The fixture builds window and root for each test and
 * collects finish notifications; the tests act through the controller's press and scrub methods
 * and read back titles, texts and the state of the player inside it. Changes that arrive through
 * notifications or the engine are awaited on the run loop, while direct effects are checked at
 * once. The time formatting test at the end needs neither window nor clip.
 */
#include "MediaTestClip.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/media/PlayerViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/application/Window.h"
#include "support/TestDependency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quill {
namespace {

using namespace std::chrono_literals;
using State = MoviePlaybackState;

class PlayerViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QUILL_SKIP_OR_FAIL_WITHOUT(MediaTestClip::shared().available()) << MediaTestClip::shared().problem();
        // Applies to all views of the process, so TearDown has to switch animations on again for
        // the tests that follow.
        View::setAnimationsEnabled(false);
        root = make<ViewController>();
        window = make<Window>(Size{390, 844});
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp skipped early, in which case root is still
        // null. A player left presented, for instance after a failed assertion, is dismissed while
        // its window still exists.
        if (root && root->presentedViewController())
            root->dismissViewController(false);
        window.reset();
        root.reset();
        View::setAnimationsEnabled(true);
    }

    // Finish reasons of a player, in order.
    void record(MoviePlayerController& player)
    {
        // Reason and error are appended together, so equal indexes belong to the same finish. An
        // absent reason becomes -1 and an absent error an empty text, which is why an empty
        // errors[0] means that the player finished without an error.
        observations.push_back(NotificationCenter::defaultCenter().addObserver(
            MoviePlayerController::kPlaybackDidFinishNotification, &player, [this](const Notification& n) {
                const int* reason = n.info<int>(MoviePlayerController::kPlaybackDidFinishReasonUserInfoKey);
                reasons.push_back(reason ? *reason : -1);
                const Error* error = n.info<Error>(MoviePlayerController::kErrorUserInfoKey);
                errors.push_back(error ? error->description : std::string());
                presentedAtFinish = root->presentedViewController() != nullptr;
            }));
    }

    MediaTestClip& clip() { return MediaTestClip::shared(); }

    std::shared_ptr<ViewController> root;
    std::shared_ptr<Window> window;
    std::vector<int> reasons;
    std::vector<std::string> errors;
    bool presentedAtFinish = false;
    // Declared last, so the observations are destroyed before the lists their callbacks write to.
    std::vector<NotificationCenter::Observation> observations;
};

TEST_F(PlayerViewControllerTest, ControlsDriveThePlayerAndDoneLeavesWithReasonUserExited)
{
    auto mp = make<PlayerViewController>(clip().clipURL());
    record(mp->moviePlayer());
    mp->moviePlayer().prepareToPlay();
    mp->moviePlayer().setControlStyle(MovieControlStyle::Fullscreen);
    presentMoviePlayerViewControllerAnimated(*root, mp);
    mp->moviePlayer().play();

    ASSERT_EQ(root->presentedViewController(), mp.get());
    EXPECT_TRUE(mp->isFirstResponder());
    EXPECT_TRUE(mp->isDoneVisible());
    EXPECT_TRUE(mp->areControlsVisible());
    EXPECT_EQ(mp->playPauseTitle(), "Pause");
    // The remaining time is only known once the duration is. Either text is accepted because the
    // two-second clip is already running when it is read.
    ASSERT_TRUE(RunLoop::runUntil([&] { return mp->remainingText() == "-0:01" || mp->remainingText() == "-0:02"; }));

    mp->pressPlayPause();
    EXPECT_EQ(mp->moviePlayer().playbackState(), State::Paused);
    EXPECT_EQ(mp->playPauseTitle(), "Play");
    // Scrubbing while paused keeps the clock still, so the position can be held to within 0.01.
    // The elapsed text drops the fraction: 1.2 seconds reads "0:01".
    mp->scrubTo(1.2);
    EXPECT_NEAR(mp->moviePlayer().currentPlaybackTime(), 1.2, 0.01);
    EXPECT_EQ(mp->elapsedText(), "0:01");
    mp->pressPlayPause();
    EXPECT_EQ(mp->moviePlayer().playbackState(), State::Playing);
    EXPECT_EQ(mp->playPauseTitle(), "Pause");

    mp->pressDone();
    ASSERT_TRUE(RunLoop::runUntil([&] { return !reasons.empty(); }));
    // Comparing the whole list checks the number of finishes so far as well as the reason: one
    // finish, with 2 for the user leaving.
    EXPECT_EQ(reasons, std::vector<int>{2});
    EXPECT_EQ(errors[0], "");
    // Its own handler dismisses it.
    ASSERT_TRUE(RunLoop::runUntil([&] { return root->presentedViewController() == nullptr; }));
    EXPECT_FALSE(mp->isFirstResponder());
    EXPECT_EQ(mp->moviePlayer().playbackState(), State::Stopped);
}

TEST_F(PlayerViewControllerTest, CallerHandlingTheFinishKeepsThePlayerPresented)
{
    auto mp = make<PlayerViewController>();
    EXPECT_TRUE(mp->dismissesOnFinish());
    // Has to be off before the finish arrives, because by default the controller dismisses itself
    // in answer to it.
    mp->setDismissesOnFinish(false);
    EXPECT_FALSE(mp->dismissesOnFinish());
    // Observes before any content is set, so that a quick failure of the garbage address can't be
    // missed.
    record(mp->moviePlayer());
    mp->moviePlayer().setContentURL(clip().garbageURL());
    mp->moviePlayer().prepareToPlay();
    mp->moviePlayer().setMovieSourceType(MovieSourceType::Streaming);
    presentMoviePlayerViewControllerAnimated(*root, mp);
    mp->moviePlayer().play();

    ASSERT_TRUE(RunLoop::runUntil([&] { return !reasons.empty(); }));
    EXPECT_EQ(reasons, std::vector<int>{1});
    EXPECT_FALSE(errors[0].empty());
    // Lets a dismissal that might still be queued run first; without this the next check could
    // pass too early.
    RunLoop::drain();
    EXPECT_EQ(root->presentedViewController(), mp.get()); // not dismissed by itself

    // What the control style shows.
    mp->moviePlayer().setControlStyle(MovieControlStyle::Embedded);
    // The controls follow the style through the run loop, hence the waits. Embedded takes away
    // only the Done button, None takes away the controls too.
    ASSERT_TRUE(RunLoop::runUntil([&] { return !mp->isDoneVisible(); }));
    EXPECT_TRUE(mp->areControlsVisible());
    mp->moviePlayer().setControlStyle(MovieControlStyle::None);
    ASSERT_TRUE(RunLoop::runUntil([&] { return !mp->areControlsVisible(); }));

    dismissMoviePlayerViewControllerAnimated(*root);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(mp->isFirstResponder());
}

TEST_F(PlayerViewControllerTest, TheEngineDrawsThePictureIntoTheView)
{
    auto mp = make<PlayerViewController>(clip().clipURL());
    // Overrides, for this player alone, the vo=null that the test main sets by default; without it
    // there would be no picture to wait for.
    mp->moviePlayer().setEngineOption("vo", "auto"); // the tests' environment turns pictures off
    // The content opens before the view (and its renderer) exists, as a reused player does.
    mp->moviePlayer().prepareToPlay();
    ASSERT_TRUE(RunLoop::runUntil([&] { return mp->moviePlayer().isPreparedToPlay(); }));
    presentMoviePlayerViewControllerAnimated(*root, mp);
    mp->moviePlayer().play();
    ASSERT_TRUE(RunLoop::runUntil([&] { return mp->hasPicture(); }));
    // A reused controller for a second address keeps drawing.
    mp->moviePlayer().stop();
    // The controller stays presented throughout, so the second content has to work with the view
    // that already exists.
    mp->moviePlayer().setContentURL(clip().clipURL());
    mp->moviePlayer().prepareToPlay();
    mp->moviePlayer().play();
    ASSERT_TRUE(RunLoop::runUntil([&] { return mp->moviePlayer().currentPlaybackTime() > 0.2; }));
}

// What the layer above adds: a button of its own in the top bar, and a start where the
// user left off.
TEST_F(PlayerViewControllerTest, AnAddedTopBarButtonAndAStartPositionComeFromAbove)
{
    auto mp = make<PlayerViewController>(clip().clipURL());
    mp->setTitle("A clip");
    auto star = make<Button>("\u2606");
    star->setAccessibilityLabel("Add to Favourites");
    int pressed = 0;
    star->setAction([&](Button&) { ++pressed; });
    // Added before the controller is presented. Once it is laid out in the 390 wide window, the
    // button's left edge must lie at 346 or less, which leaves it at least 44 of width.
    mp->addTopBarButton(star);
    // Set before preparing, so that the content opens at this position. The test never calls
    // play(), so a position near 1.2 further down can only come from this value and not from
    // playback.
    mp->moviePlayer().setInitialPlaybackTime(1.2);
    EXPECT_DOUBLE_EQ(mp->moviePlayer().initialPlaybackTime(), 1.2);
    mp->moviePlayer().prepareToPlay();
    presentMoviePlayerViewControllerAnimated(*root, mp);

    EXPECT_EQ(mp->titleText(), "A clip");
    // Having a superview shows that the button was put into the bar; having a window shows that
    // the bar is part of what is presented.
    ASSERT_NE(star->superview(), nullptr);
    EXPECT_TRUE(star->window() != nullptr);
    EXPECT_EQ(star->accessibilityLabel(), "Add to Favourites");
    EXPECT_TRUE(star->tap());
    EXPECT_EQ(pressed, 1);
    // The title gives way to the button.
    EXPECT_LE(star->convertPoint({0, 0}, mp->view().get()).x, 390 - 44);

    ASSERT_TRUE(RunLoop::runUntil([&] { return mp->moviePlayer().isPreparedToPlay(); }));
    EXPECT_NEAR(mp->moviePlayer().currentPlaybackTime(), 1.2, 0.15);
    // A new content starts at the beginning again.
    mp->moviePlayer().setContentURL(clip().clipURL() + "?again");
    EXPECT_DOUBLE_EQ(mp->moviePlayer().initialPlaybackTime(), 0);
}

// Fractions are cut off, not rounded: 59.9 gives "0:59". Hours appear only from 3600 seconds on,
// and then the minutes get two digits: 3725.5 is 1 hour, 2 minutes and 5 seconds, so "1:02:05".
// Negative, NaN and infinite values, which have no sensible clock reading, all give "0:00".
TEST(PlayerTimeText, FormatsMinutesAndHours)
{
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0:00"}, {59.9, "0:59"}, {61, "1:01"}, {600, "10:00"}, {3600, "1:00:00"}, {3725.5, "1:02:05"},
        {-3, "0:00"}, {std::numeric_limits<double>::quiet_NaN(), "0:00"}, {std::numeric_limits<double>::infinity(), "0:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(PlayerViewController::formatTime(seconds), text) << seconds;
}

} // namespace
} // namespace quill
