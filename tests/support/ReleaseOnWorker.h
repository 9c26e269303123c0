#pragma once

// For tests of where objects die: a subclass that records the thread of its destruction,
// and a release of the last reference from a worker thread.
#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/threads/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace quill::test {

struct Deaths {
    std::atomic<int> onMain{0};
    std::atomic<int> offMain{0};
    int total() const { return onMain + offMain; }
};

// Base with a destructor that counts where it ran; the first argument is the counter.
template <class Base>
class Tracked : public Base {
public:
    template <class... Args>
    explicit Tracked(std::shared_ptr<Deaths> deaths, Args&&... args)
        : Base(std::forward<Args>(args)...), deaths_(std::move(deaths))
    {
    }
    ~Tracked() override { ++(DispatchQueue::isMainThread() ? deaths_->onMain : deaths_->offMain); }

private:
    std::shared_ptr<Deaths> deaths_;
};

// Hands the only reference to a new thread, which drops it, then runs the main queue until
// `expected` tracked objects have died. Call on the main thread.
template <class T>
void releaseOnWorker(std::shared_ptr<T> object, const Deaths& deaths, int expected)
{
    std::weak_ptr<T> weak = object;
    const int before = deaths.total();
    std::thread worker([held = std::move(object)]() mutable { held.reset(); });
    worker.join();
    EXPECT_TRUE(weak.expired()) << "the worker did not hold the last reference";
    // The main thread was waiting in join: nothing can have died yet.
    EXPECT_EQ(deaths.total(), before);
    ASSERT_TRUE(RunLoop::runUntil([&] { return deaths.total() >= before + expected; }));
    RunLoop::drain();
    EXPECT_EQ(deaths.total(), before + expected);
    EXPECT_EQ(deaths.offMain, 0);
}

} // namespace quill::test
