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
};

} // namespace quill
