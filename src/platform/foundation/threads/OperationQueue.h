#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace quill {

// A queue of operations run on background threads, at most maxConcurrentOperationCount
// at a time, in the order added. mainQueue() runs its operations on the main queue, one at
// a time, in order.
// cancelAllOperations removes operations that have not started; a running one finishes.
// The destructor cancels what has not started and returns at once, without waiting for
// running operations: those finish on their own threads (one may be blocked on the network
// indefinitely). An operation therefore owns, or holds weakly, everything it uses; it never
// relies on the queue's owner outliving it. An operation's captures are destroyed before it
// counts as finished.
class OperationQueue {
public:
    OperationQueue();
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    static OperationQueue& mainQueue();

    void addOperation(std::function<void()> operation);
    void cancelAllOperations();
    void setMaxConcurrentOperationCount(std::size_t count);
    std::size_t maxConcurrentOperationCount() const;
    // Operations waiting or running.
    std::size_t operationCount() const;
    // Blocks until no operation waits or runs. Not for the main queue.
    void waitUntilAllOperationsAreFinished();
    // Operations added to any queue (the main queue included) and neither finished nor
    // cancelled: zero when the whole process has no queued work in flight. Any thread.
    static std::size_t pendingOperationCount();

    struct State;

    // A weak reference to a queue, for work that completes after the queue's owner may be
    // gone (a network completion): it adds operations while the queue exists and drops them
    // (destroyed unrun, on the calling thread) once the queue is destroyed. Copyable,
    // thread-safe.
    class Reference {
    public:
        // False when the queue no longer exists and the operation was dropped.
        bool addOperation(std::function<void()> operation) const;

    private:
        friend class OperationQueue;
        explicit Reference(std::weak_ptr<State> state) : state_(std::move(state)) {}
        std::weak_ptr<State> state_;
    };
    Reference reference() const { return Reference(state_); }

private:
    explicit OperationQueue(bool main);
    std::shared_ptr<State> state_;
};

} // namespace quill
