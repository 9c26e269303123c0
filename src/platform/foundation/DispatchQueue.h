#pragma once

#include <functional>

namespace quill {

// Dispatch queues. The main queue is work posted to the Qt event loop of the main thread
// (a QCoreApplication or QApplication must exist to run it), run in order. The global
// queues (high, default, low priority) share one pool of background threads.
class DispatchQueue {
public:
    enum class Priority { High = 0, Default = 1, Low = 2 };

    static DispatchQueue& main();
    static DispatchQueue& global(Priority priority = Priority::Default);

    // Queues work and returns at once.
    void async(std::function<void()> work);
    // Queues work after the given delay (the delay is kept by the main event loop).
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
