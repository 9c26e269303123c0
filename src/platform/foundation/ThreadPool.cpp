#include "platform/foundation/ThreadPool.h"

#include <algorithm>

namespace quill {

ThreadPool::ThreadPool(std::size_t threads)
{
    threads = std::max<std::size_t>(threads, 1);
    workers_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i)
        workers_.emplace_back([this] { run(); });
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_)
        t.join();
}

void ThreadPool::post(int level, std::function<void()> work)
{
    level = std::clamp(level, 0, kLevels - 1);
    {
        std::lock_guard lock(mutex_);
        queues_[level].push_back(std::move(work));
    }
    wake_.notify_one();
}

void ThreadPool::run()
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] {
                return stopping_ || std::any_of(std::begin(queues_), std::end(queues_),
                                                [](const auto& q) { return !q.empty(); });
            });
            auto it = std::find_if(std::begin(queues_), std::end(queues_),
                                   [](const auto& q) { return !q.empty(); });
            if (it == std::end(queues_))
                return; // stopping and drained
            work = std::move(it->front());
            it->pop_front();
        }
        work();
    }
}

} // namespace quill
