/*
 * Checks the shared audio session first by itself and then through a real player whose window is
 * minimized and restored. The second test has to pump the run loop after each window change,
 * because the application state that decides the player's fate is only reached there. Both tests
 * work on the same session object, so each ends by putting it back to solo ambient and inactive.
 */
#include "MediaTestClip.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/application/Window.h"
#include "support/TestDependency.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

using State = MoviePlaybackState;

TEST(AudioSessionTest, CategoriesAndErrors)
{
    AudioSession& session = AudioSession::sharedInstance();
    std::optional<Error> error;
    EXPECT_FALSE(session.setCategory("AVAudioSessionCategoryKaraoke", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, AudioSession::kErrorDomain);
    EXPECT_EQ(error->code, AudioSession::kErrorUnknownCategory);

    // The optional still holds the error of the refused category here, so this also checks that a
    // successful call clears it.
    EXPECT_TRUE(session.setCategory(AudioSession::kCategorySoloAmbient, &error));
    EXPECT_FALSE(error);
    EXPECT_TRUE(session.setActive(true, &error));
    // Background playing takes both conditions: active with solo ambient is false, active with
    // playback is true, and playback without activity is false again.
    EXPECT_FALSE(session.playsInBackground());
    EXPECT_TRUE(session.setCategory("AVAudioSessionCategoryPlayback"));
    EXPECT_TRUE(session.playsInBackground());
    session.setActive(false);
    EXPECT_FALSE(session.playsInBackground());
    session.setCategory(AudioSession::kCategorySoloAmbient);
}

// Entering the background silences a playing player unless the playback session is active.
TEST(AudioSessionTest, PlaybackSessionKeepsPlayingInTheBackground)
{
    QUILL_SKIP_OR_FAIL_WITHOUT(MediaTestClip::shared().available()) << MediaTestClip::shared().problem();
    View::setAnimationsEnabled(false);
    auto window = make<Window>(Size{390, 844});
    window->setRootViewController(make<ViewController>());
    window->makeKeyAndVisible();
    Application& app = Application::sharedApplication();
    // Leaves the background state behind first, otherwise the later wait for Background could be
    // met before the window is minimized.
    ASSERT_TRUE(RunLoop::runUntil([&] { return app.applicationState() != Application::State::Background; }));

    AudioSession::sharedInstance().setCategory(AudioSession::kCategorySoloAmbient);
    AudioSession::sharedInstance().setActive(false);
    MoviePlayerController player(MediaTestClip::shared().clipURL());
    player.play();
    window->minimize();
    ASSERT_TRUE(RunLoop::runUntil([&] { return app.applicationState() == Application::State::Background; }));
    EXPECT_EQ(player.playbackState(), State::Interrupted);

    window->restore();
    ASSERT_TRUE(RunLoop::runUntil([&] { return app.applicationState() == Application::State::Active; }));
    AudioSession::activatePlaybackSession();
    player.play();
    window->minimize();
    ASSERT_TRUE(RunLoop::runUntil([&] { return app.applicationState() == Application::State::Background; }));
    EXPECT_EQ(player.playbackState(), State::Playing);
    // The state alone could read Playing while the clock stands still, so the position must also
    // advance by 0.2 seconds.
    double before = player.currentPlaybackTime();
    ASSERT_TRUE(RunLoop::runUntil([&] { return player.currentPlaybackTime() > before + 0.2; }));

    window->restore();
    AudioSession::sharedInstance().setCategory(AudioSession::kCategorySoloAmbient);
    AudioSession::sharedInstance().setActive(false);
    View::setAnimationsEnabled(true);
}

} // namespace
} // namespace quill
