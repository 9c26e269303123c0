#pragma once

#include <cstddef>
#include <functional>

namespace quill {

// Dispatch queues. The main queue is work posted to the Qt event loop of the main thread
// (a QCoreApplication or QApplication must exist to run it), run in order. The global
// queues but Background share one pool of at most kPoolThreads background threads; each
// queue starts its work in order, and a free thread takes work of the highest priority first.
// - High: work a person waits for (the lookup after a tap). kThreadsKeptForHigh threads are
//   never taken by the other priorities, so high-priority work starts promptly even while
//   slow loads of lower priority hold the rest of the pool.
// - Default, Low: other background work.
// - Background: bulk loads (a screenful of thumbnails): at most kBackgroundThreads of them
//   run at once, whatever their number, on threads of their own that the system schedules
//   after the process's other threads (they never slow the main thread's drawing); the
//   rest wait their turn.
class DispatchQueue {
public:
    enum class Priority { High = 0, Default = 1, Low = 2, Background = 3 };

    static constexpr std::size_t kPoolThreads = 32;
    static constexpr std::size_t kThreadsKeptForHigh = 4;
    static constexpr std::size_t kBackgroundThreads = 6;

    static DispatchQueue& main();
    static DispatchQueue& global(Priority priority = Priority::Default);

    // Queues work and returns at once.
    void async(std::function<void()> work);
    // Queues work once the given delay has passed, never sooner (the delay is kept by the main
    // event loop).
    void asyncAfter(int milliseconds, std::function<void()> work);

    bool isMainQueue() const { return main_; }
    // True on the thread that started the process (the one running the event loop).
    static bool isMainThread();

    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

private:
    DispatchQueue(bool isMain, int level) : main_(isMain), level_(level) {}
    bool main_;
    int level_;
};

} // namespace quill
