#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quill {

// Worker threads taking work from three priority levels (0 highest). Work of a higher level
// always starts before waiting work of a lower one.
// The pool starts with `threads` workers and adds one whenever work is queued while no
// worker is free, up to `maxThreads`: work on the global queues often blocks on the network
// (synchronous loads), and a fixed small pool would let a few slow hosts stall every other
// piece of background work. Added workers stay for the pool's lifetime.
// The destructor runs the work already queued, then joins the workers.
class ThreadPool {
public:
    explicit ThreadPool(std::size_t threads) : ThreadPool(threads, threads) {}
    ThreadPool(std::size_t threads, std::size_t maxThreads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    static constexpr int kLevels = 3;
    void post(int level, std::function<void()> work);

    // Workers started so far.
    std::size_t threadCount() const;

private:
    void run();
    void startWorkerLocked();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queues_[kLevels];
    std::size_t queued_ = 0;
    std::size_t idle_ = 0;
    std::size_t maxThreads_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace quill
