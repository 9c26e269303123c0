// Hearing a window's first frame: once, when the window is drawn, and never for a window
// that went away first.
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/application/FirstFrameObserver.h"
#include "platform/ui/Native.h"
#include "platform/ui/application/Window.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace quill {
namespace {

TEST(FirstFrameObserver, HearsTheFirstFrameOnce)
{
    auto window = make<Window>(Size{200, 100});
    int frames = 0;
    FirstFrameObserver::observe(*window, [&] { ++frames; });
    RunLoop::drain();
    EXPECT_EQ(frames, 0); // a hidden window draws nothing

    window->makeKeyAndVisible();
    ASSERT_TRUE(RunLoop::runUntil([&] { return frames > 0; }));
    Native::widget(*window)->repaint(); // a later frame is not heard
    RunLoop::drain();
    EXPECT_EQ(frames, 1);
}

TEST(FirstFrameObserver, NothingIsHeardOnceTheWindowIsGone)
{
    // Two observers of the same frame; whichever hears it first closes the window.
    auto window = make<Window>(Size{200, 100});
    int frames = 0;
    auto closeWindow = [&] {
        ++frames;
        window.reset();
    };
    FirstFrameObserver::observe(*window, closeWindow);
    FirstFrameObserver::observe(*window, closeWindow);
    window->makeKeyAndVisible();
    ASSERT_TRUE(RunLoop::runUntil([&] { return frames > 0; }));
    RunLoop::drain();
    EXPECT_EQ(frames, 1);
}

} // namespace
} // namespace quill
