#include "platform/foundation/threads/ThreadPool.h"

#include <algorithm>
#include <system_error>

namespace quill {

ThreadPool::ThreadPool(std::size_t threads, std::size_t maxThreads, Limits limits,
                       std::function<void()> onWorkerStart)
    : onWorkerStart_(std::move(onWorkerStart))
{
    threads = std::max<std::size_t>(threads, 1);
    maxThreads_ = std::max(threads, maxThreads);
    std::size_t ceiling = maxThreads_;
    for (int level = 0; level < kLevels; ++level) {
        limits_[level] = std::clamp<std::size_t>(limits[level], 1, ceiling);
        ceiling = limits_[level];
    }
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
    workers_.emplace_back([this] {
        if (onWorkerStart_)
            onWorkerStart_();
        run();
    });
}

std::size_t ThreadPool::runningFromLocked(int level) const
{
    std::size_t n = 0;
    for (int l = level; l < kLevels; ++l)
        n += running_[l];
    return n;
}

bool ThreadPool::admitsLocked(int level, std::size_t extra) const
{
    // Work of this level counts against its own limit and that of every higher level.
    for (int l = 0; l <= level; ++l)
        if (runningFromLocked(l) + extra >= limits_[l])
            return false;
    return true;
}

int ThreadPool::nextStartableLocked() const
{
    for (int level = 0; level < kLevels; ++level)
        if (!queues_[level].empty() && admitsLocked(level, 0))
            return level;
    return -1;
}

std::size_t ThreadPool::startableCountLocked() const
{
    // Work of a level uses room under its own limit and every higher level's, so filling from
    // the lowest level up finds the most work the limits admit together.
    std::size_t taken = 0;
    for (int level = kLevels - 1; level >= 0; --level)
        for (std::size_t i = 0; i < queues_[level].size() && admitsLocked(level, taken); ++i)
            ++taken;
    return taken;
}

void ThreadPool::post(int level, std::function<void()> work)
{
    level = std::clamp(level, 0, kLevels - 1);
    {
        std::lock_guard lock(mutex_);
        queues_[level].push_back(std::move(work));
        ++queued_;
        // Every idle worker may already be claimed by earlier queued work; work held back by
        // its level's limit needs no worker yet.
        if (startableCountLocked() > idle_ && workers_.size() < maxThreads_ && !stopping_) {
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
        int level = -1;
        wake_.wait(lock, [&] {
            level = nextStartableLocked();
            return level >= 0 || (stopping_ && queued_ == 0);
        });
        if (level < 0) {
            wake_.notify_all(); // the others asleep leave too
            return;             // stopping and drained
        }
        std::function<void()> work = std::move(queues_[level].front());
        queues_[level].pop_front();
        --queued_;
        --idle_;
        ++running_[level];
        // A finished piece of work can admit work of more than one level; whoever takes one
        // wakes another worker for what is left.
        if (nextStartableLocked() >= 0)
            wake_.notify_one();
        lock.unlock();
        work();
        work = nullptr; // its captures go before the worker counts as free again
        lock.lock();
        ++idle_;
        --running_[level];
    }
}

} // namespace quill
