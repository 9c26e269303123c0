#include "platform/foundation/threads/OperationQueue.h"

#include "platform/foundation/threads/DispatchQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace quill {
namespace {
// Operations added to any queue and neither finished nor dropped.
std::atomic<std::size_t> pendingAll{0};
} // namespace

struct OperationQueue::State : std::enable_shared_from_this<OperationQueue::State> {
    bool main = false;
    mutable std::mutex mutex;
    std::condition_variable idle;
    std::deque<std::function<void()>> waiting;
    std::size_t running = 0;
    std::size_t maxConcurrent = 1000000;
    bool closed = false; // the queue was destroyed: nothing more is added or started

    // Queues an operation unless the queue is closed. Called with the mutex held.
    bool addLocked(std::function<void()>& operation)
    {
        if (closed)
            return false;
        waiting.push_back(std::move(operation));
        ++pendingAll;
        startMore();
        return true;
    }

    // Starts waiting operations while the limit allows. Called with the mutex held.
    void startMore()
    {
        while (!closed && !waiting.empty() && running < maxConcurrent) {
            auto op = std::move(waiting.front());
            waiting.pop_front();
            ++running;
            auto job = [self = shared_from_this(), op = std::move(op)]() mutable {
                op();
                op = nullptr; // captures go before the operation counts as finished
                --pendingAll;
                std::lock_guard lock(self->mutex);
                --self->running;
                self->startMore();
                self->idle.notify_all(); // waiters check their own condition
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
    // Running operations are not waited for: one may be blocked in a request without a
    // timeout, and the owner (a screen, or the application quitting) must not hang on it.
    // They finish on their own threads, keeping the state alive through their captures.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        dropped.swap(state_->waiting);
        pendingAll -= dropped.size();
    }
    // dropped goes here, outside the lock: its captures may do anything.
}

OperationQueue& OperationQueue::mainQueue()
{
    static OperationQueue* q = new OperationQueue(true);
    return *q;
}

void OperationQueue::addOperation(std::function<void()> operation)
{
    std::lock_guard lock(state_->mutex);
    state_->addLocked(operation);
}

bool OperationQueue::Reference::addOperation(std::function<void()> operation) const
{
    if (auto state = state_.lock()) {
        std::lock_guard lock(state->mutex);
        if (state->addLocked(operation))
            return true;
    }
    operation = nullptr; // dropped outside the queue's lock
    return false;
}

void OperationQueue::cancelAllOperations()
{
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(state_->mutex);
    dropped.swap(state_->waiting);
    pendingAll -= dropped.size();
    if (state_->running == 0)
        state_->idle.notify_all();
}

void OperationQueue::setMaxConcurrentOperationCount(std::size_t count)
{
    std::lock_guard lock(state_->mutex);
    if (state_->main)
        return;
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

namespace quill {

std::size_t OperationQueue::pendingOperationCount()
{
    return pendingAll.load();
}

} // namespace quill
