#pragma once

#include <memory>

namespace quill {

// The main thread's event loop for a process without a window (command-line commands):
// while it lives, main-queue work runs under RunLoop and DispatchQueue::main(). When an
// application object already exists (the window's, or a test program's), that one is used
// and left alone. Make it on the main thread; at most one that owns the loop at a time.
class CoreApplication {
public:
    CoreApplication();
    ~CoreApplication();
    CoreApplication(const CoreApplication&) = delete;
    CoreApplication& operator=(const CoreApplication&) = delete;

    // True when this object made the application object (and removes it again).
    bool ownsEventLoop() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace quill
