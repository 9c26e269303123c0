// A playing, presented player controller whose last reference goes on a worker (a fetch
// that held the screen): it, its timers and its picture view die on the main thread.
#include "MediaTestClip.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/media/PlayerViewController.h"
#include "platform/ui/View.h"
#include "platform/ui/application/Window.h"
#include "support/ReleaseOnWorker.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

using test::Deaths;
using test::releaseOnWorker;
using test::Tracked;

class PlayerLifetimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!MediaTestClip::shared().available())
            GTEST_SKIP() << MediaTestClip::shared().problem();
        View::setAnimationsEnabled(false);
        window = make<Window>(Size{390, 844});
        window->makeKeyAndVisible();
    }
    void TearDown() override { View::setAnimationsEnabled(true); }

    // A presenter at the window's root showing a playing player; both tracked.
    std::shared_ptr<ViewController> presentPlaying(std::shared_ptr<PlayerViewController>& player)
    {
        auto presenter = make<Tracked<ViewController>>(deaths);
        window->setRootViewController(presenter);
        player = make<Tracked<PlayerViewController>>(deaths, MediaTestClip::shared().clipURL());
        player->moviePlayer().setControlStyle(MovieControlStyle::Fullscreen);
        presentMoviePlayerViewControllerAnimated(*presenter, player);
        player->moviePlayer().play();
        auto* p = player.get();
        EXPECT_TRUE(RunLoop::runUntil([p] { return p->moviePlayer().playbackState() == MoviePlaybackState::Playing; }));
        EXPECT_EQ(presenter->presentedViewController(), player.get());
        return presenter;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Deaths> deaths = std::make_shared<Deaths>();
};

TEST_F(PlayerLifetimeTest, PresenterWithItsPlayingPlayerDiesOnMain)
{
    std::shared_ptr<PlayerViewController> player;
    auto presenter = presentPlaying(player);
    player.reset();
    window->setRootViewController(nullptr);
    releaseOnWorker(std::move(presenter), *deaths, 2);
}

TEST_F(PlayerLifetimeTest, DismissedPlayerHeldByAWorkerDiesOnMain)
{
    std::shared_ptr<PlayerViewController> player;
    auto presenter = presentPlaying(player);
    dismissMoviePlayerViewControllerAnimated(*presenter);
    ASSERT_EQ(presenter->presentedViewController(), nullptr);
    releaseOnWorker(std::move(player), *deaths, 1);
}

} // namespace
} // namespace quill
