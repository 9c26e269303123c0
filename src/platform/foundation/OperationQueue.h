#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace quill {

// A queue of operations run on background threads, at most maxConcurrentOperationCount
// at a time, in the order added. mainQueue() runs its operations on the main queue.
// cancelAllOperations removes operations that have not started; a running one finishes.
// The destructor cancels what has not started and waits for running operations.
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

    struct State;

private:
    explicit OperationQueue(bool main);
    std::shared_ptr<State> state_;
};

} // namespace quill
