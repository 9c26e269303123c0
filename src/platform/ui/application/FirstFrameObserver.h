#pragma once

#include <functional>

namespace quill {

class Window;

// Hears when a window has put its first frame on screen (launch-time measurements).
// Main thread only.
class FirstFrameObserver {
public:
    FirstFrameObserver() = delete;

    // Calls handler once, on the main thread, as soon as the paint cycle of the window's
    // next frame is over (drawn and flushed). Call it before the window is first drawn —
    // right after the launch shows it, before the event loop runs — to hear the first
    // frame. The window owns the observation: nothing is called once the window is gone.
    static void observe(Window& window, std::function<void()> handler);
};

} // namespace quill
