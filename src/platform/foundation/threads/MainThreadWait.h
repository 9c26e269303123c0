#pragma once

namespace quill {

// A stretch of time during which the main thread waits on something outside the process
// (a network request) and cannot handle input: while one is open, the window shows the busy
// pointer. Foundation cannot reach the window, so the toolkit installs the hook that shows
// and restores the pointer; without a hook a wait changes nothing.
//
// Open one as a local object around the wait. Off the main thread it does nothing. Waits
// nest: the hook hears true when the outermost one opens and false when it closes.
// Main thread only (the hook included).
class MainThreadWait {
public:
    using Hook = void (*)(bool waiting);

    MainThreadWait();
    ~MainThreadWait();
    MainThreadWait(const MainThreadWait&) = delete;
    MainThreadWait& operator=(const MainThreadWait&) = delete;

    // Replaces the hook (nullptr: none). Not while a wait is open.
    static void setHook(Hook hook);
    // True while a wait is open on the main thread.
    static bool isWaiting();

private:
    bool counted_;
};

} // namespace quill
