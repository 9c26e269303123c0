#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quill {

// Worker threads taking work from four priority levels (0 highest). A free worker always
// starts the waiting work of the highest level it may start.
// The pool starts with `threads` workers and adds one whenever startable work is queued while
// no worker is free, up to `maxThreads`: work here often blocks on the network (synchronous
// loads), and a fixed small pool would let a few slow hosts stall every other piece of
// background work. Added workers stay for the pool's lifetime.
// Level limits bound how much of the pool the lower levels may hold, so that they can never
// starve the higher ones: limits[L] is the most workers that may run work of level L or any
// lower level (L..3) at once. Limits are clamped to be non-increasing and into 1..maxThreads:
// maxThreads - limits[1] workers are thus kept for level 0, which levels 1..3 never hold.
// The destructor runs the work already queued, then joins the workers.
class ThreadPool {
public:
    static constexpr int kLevels = 4;
    using Limits = std::array<std::size_t, kLevels>;

    explicit ThreadPool(std::size_t threads) : ThreadPool(threads, threads) {}
    // Without limits every level may use the whole pool. onWorkerStart, when given, runs on
    // each worker thread before it takes any work (to set up the thread itself).
    ThreadPool(std::size_t threads, std::size_t maxThreads, Limits limits = unlimited(),
               std::function<void()> onWorkerStart = {});
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Any thread. A level outside 0..kLevels-1 is clamped into it.
    void post(int level, std::function<void()> work);

    // Workers started so far.
    std::size_t threadCount() const;

    static constexpr Limits unlimited() { return {~std::size_t(0), ~std::size_t(0), ~std::size_t(0), ~std::size_t(0)}; }

private:
    void run();
    void startWorkerLocked();
    // True when the limits let one more piece of work of this level start, counting `extra`
    // pieces of this or lower levels as started already.
    bool admitsLocked(int level, std::size_t extra) const;
    // The level whose first waiting work may start now, or -1.
    int nextStartableLocked() const;
    // How many waiting pieces of work the limits would let start now.
    std::size_t startableCountLocked() const;
    std::size_t runningFromLocked(int level) const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queues_[kLevels];
    std::size_t running_[kLevels] = {};
    Limits limits_;
    std::size_t queued_ = 0;
    std::size_t idle_ = 0;
    std::size_t maxThreads_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    std::function<void()> onWorkerStart_;
};

} // namespace quill
