#pragma once

#include <chrono>
#include <functional>

namespace quill {

// Runs the main thread's event loop (main-queue work included) until a condition holds.
// Main thread only; needs a QCoreApplication.
class RunLoop {
public:
    RunLoop() = delete;

    // Returns true as soon as condition() holds, false when the timeout passed first.
    static bool runUntil(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Runs until the main queue holds no more work (events posted so far have run).
    static void drain();
    // For the end of the process, once the loop will run no more: releases the main-queue
    // work still waiting, without running it, here on the main thread and while the
    // application object exists. Left to the application object's destruction, a closure
    // holding the last reference to a screen would destroy it inside Qt's clean-up, where
    // anything that posts an event deadlocks.
    static void discardPending();
};

} // namespace quill
