#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quill {

// A fixed set of worker threads taking work from three priority levels (0 highest).
// Work of a higher level always starts before waiting work of a lower one.
// The destructor runs the work already queued, then joins the workers.
class ThreadPool {
public:
    explicit ThreadPool(std::size_t threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    static constexpr int kLevels = 3;
    void post(int level, std::function<void()> work);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queues_[kLevels];
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace quill
