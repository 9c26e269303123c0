#include "platform/foundation/ThreadPool.h"

#include <algorithm>
#include <system_error>

namespace quill {

ThreadPool::ThreadPool(std::size_t threads, std::size_t maxThreads)
{
    threads = std::max<std::size_t>(threads, 1);
    maxThreads_ = std::max(threads, maxThreads);
    std::lock_guard lock(mutex_);
    workers_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i)
        startWorkerLocked();
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // No worker is added once stopping_ is set, so workers_ no longer changes.
    for (auto& t : workers_)
        t.join();
}

void ThreadPool::startWorkerLocked()
{
    ++idle_; // counted as free from the start, so a burst of posts adds no extra workers
    workers_.emplace_back([this] { run(); });
}

void ThreadPool::post(int level, std::function<void()> work)
{
    level = std::clamp(level, 0, kLevels - 1);
    {
        std::lock_guard lock(mutex_);
        queues_[level].push_back(std::move(work));
        ++queued_;
        // Every idle worker may already be claimed by earlier queued work.
        if (queued_ > idle_ && workers_.size() < maxThreads_ && !stopping_) {
            try {
                startWorkerLocked();
            } catch (const std::system_error&) {
                --idle_; // no thread: the work waits for a running worker instead
            }
        }
    }
    wake_.notify_one();
}

std::size_t ThreadPool::threadCount() const
{
    std::lock_guard lock(mutex_);
    return workers_.size();
}

void ThreadPool::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || queued_ > 0; });
        auto it = std::find_if(std::begin(queues_), std::end(queues_),
                               [](const auto& q) { return !q.empty(); });
        if (it == std::end(queues_))
            return; // stopping and drained
        std::function<void()> work = std::move(it->front());
        it->pop_front();
        --queued_;
        --idle_;
        lock.unlock();
        work();
        work = nullptr; // its captures go before the worker counts as free again
        lock.lock();
        ++idle_;
    }
}

} // namespace quill
