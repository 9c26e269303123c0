/*
 * Limits how many operations run at once on top of the dispatch queues. Operations wait in a State
 * shared by the queue object and its jobs; startMore() hands them over while slots are free, and
 * each finished job gives its slot back and calls startMore() again. One mutex guards the waiting
 * list, the count and the limit.
 */
#include "platform/foundation/OperationQueue.h"

#include "platform/foundation/DispatchQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace quill {

struct OperationQueue::State : std::enable_shared_from_this<OperationQueue::State> {
    bool main = false;
    mutable std::mutex mutex;
    std::condition_variable idle;
    std::deque<std::function<void()>> waiting;
    // Counts from the hand-over, so an operation still queued in the DispatchQueue is already
    // beyond cancelAllOperations().
    std::size_t running = 0;
    std::size_t maxConcurrent = 1000000;

    // Starts waiting operations while the limit allows. Called with the mutex held.
    void startMore()
    {
        // With a limit of 2 and five operations added, two are handed over and three wait for a
        // job to end.
        while (!waiting.empty() && running < maxConcurrent) {
            auto op = std::move(waiting.front());
            waiting.pop_front();
            ++running;
            // Keeps the mutex and the condition variable alive until the job ends, even if the
            // OperationQueue is gone by then.
            auto self = shared_from_this();
            auto job = [self, op = std::move(op)] {
                // Runs without the mutex, so an operation may add others to its own queue.
                op();
                std::lock_guard lock(self->mutex);
                --self->running;
                self->startMore();
                if (self->running == 0 && self->waiting.empty())
                    self->idle.notify_all();
            };
            if (main)
                DispatchQueue::main().async(std::move(job));
            else
                DispatchQueue::global().async(std::move(job));
        }
    }
};

OperationQueue::OperationQueue() : OperationQueue(false) {}

OperationQueue::OperationQueue(bool main) : state_(std::make_shared<State>())
{
    state_->main = main;
    if (main)
        state_->maxConcurrent = 1;
}

OperationQueue::~OperationQueue()
{
    std::unique_lock lock(state_->mutex);
    state_->waiting.clear();
    // An operation must not destroy its own background queue: it counts as running and would wait
    // for itself.
    if (!state_->main)
        state_->idle.wait(lock, [this] { return state_->running == 0; });
}

OperationQueue& OperationQueue::mainQueue()
{
    static OperationQueue* q = new OperationQueue(true);
    return *q;
}

void OperationQueue::addOperation(std::function<void()> operation)
{
    std::lock_guard lock(state_->mutex);
    state_->waiting.push_back(std::move(operation));
    state_->startMore();
}

void OperationQueue::cancelAllOperations()
{
    std::lock_guard lock(state_->mutex);
    state_->waiting.clear();
    if (state_->running == 0)
        state_->idle.notify_all();
}

void OperationQueue::setMaxConcurrentOperationCount(std::size_t count)
{
    std::lock_guard lock(state_->mutex);
    if (state_->main)
        return;
    // A limit of zero would leave operations waiting forever.
    state_->maxConcurrent = count == 0 ? 1 : count;
    state_->startMore();
}

std::size_t OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(state_->mutex);
    return state_->maxConcurrent;
}

std::size_t OperationQueue::operationCount() const
{
    std::lock_guard lock(state_->mutex);
    return state_->waiting.size() + state_->running;
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return state_->running == 0 && state_->waiting.empty(); });
}

} // namespace quill
