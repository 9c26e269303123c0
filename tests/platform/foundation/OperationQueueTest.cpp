#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/threads/OperationQueue.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/loading/URLLoader.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using quill::DispatchQueue;
using quill::FakeResponse;
using quill::FakeServer;
using quill::OperationQueue;
using quill::RunLoop;
using quill::URLLoader;
using namespace std::chrono_literals;

namespace {

// A gate operations wait at until the test opens it (or a deadline passes).
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    int waiting = 0;

    bool wait(std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock lock(mutex);
        ++waiting;
        cv.notify_all();
        return cv.wait_for(lock, limit, [&] { return open; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
    int waiters()
    {
        std::lock_guard lock(mutex);
        return waiting;
    }
};

} // namespace

TEST(OperationQueue, RunsAtMostTheMaximumAtOnce)
{
    struct Counters {
        std::mutex mutex;
        std::condition_variable cv;
        int current = 0, peak = 0, done = 0;
        bool starved = false;
    };
    auto c = std::make_shared<Counters>();
    constexpr int kLimit = 3, kOperations = 12;
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(kLimit);
    EXPECT_EQ(queue.maxConcurrentOperationCount(), std::size_t(kLimit));
    for (int i = 0; i < kOperations; ++i)
        queue.addOperation([c] {
            std::unique_lock lock(c->mutex);
            ++c->current;
            c->peak = std::max(c->peak, c->current);
            c->cv.notify_all();
            // Each group of kLimit waits for its full group: proves they really overlap.
            if (!c->cv.wait_for(lock, 5s, [&] { return c->current == kLimit || c->done + kLimit > kOperations; }))
                c->starved = true;
            --c->current;
            ++c->done;
            c->cv.notify_all();
        });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(c->done, kOperations);
    EXPECT_EQ(c->peak, kLimit);
    EXPECT_FALSE(c->starved);
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueue, CancelRemovesWaitingOperationsButTheRunningOneFinishes)
{
    auto gate = std::make_shared<Gate>();
    auto ran = std::make_shared<std::atomic<int>>(0);
    auto firstFinished = std::make_shared<std::atomic<bool>>(false);
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    queue.addOperation([=] {
        gate->wait();
        *firstFinished = true;
    });
    for (int i = 0; i < 5; ++i)
        queue.addOperation([=] { ++*ran; });
    ASSERT_TRUE(RunLoop::runUntil([&] { return gate->waiters() == 1; }));
    EXPECT_EQ(queue.operationCount(), 6u);

    queue.cancelAllOperations();
    EXPECT_EQ(queue.operationCount(), 1u);
    gate->release();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(*firstFinished);
    EXPECT_EQ(*ran, 0);

    queue.addOperation([=] { ++*ran; }); // the queue still works after a cancel
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(*ran, 1);
}

TEST(OperationQueue, MainQueueRunsInOrderOnTheMainThread)
{
    auto order = std::make_shared<std::vector<int>>(); // touched on the main thread only
    auto offMain = std::make_shared<std::atomic<int>>(0);
    std::thread poster([=] {
        for (int i = 0; i < 50; ++i)
            OperationQueue::mainQueue().addOperation([=] {
                if (!DispatchQueue::isMainThread())
                    ++*offMain;
                order->push_back(i);
            });
    });
    poster.join();
    ASSERT_TRUE(RunLoop::runUntil([&] { return order->size() == 50; }));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ((*order)[i], i);
    EXPECT_EQ(*offMain, 0);
}

// Quitting, or leaving a screen, must never wait on the network: the transport has no
// timeout of its own, so a queue whose operation hangs on a server that never answers is
// still destroyed at once, and what had not started is dropped.
TEST(OperationQueue, DestructorReturnsWhileAnOperationHangsOnTheNetwork)
{
    FakeServer server;
    FakeResponse never = FakeResponse::ok("late");
    never.delay = std::chrono::hours(1); // cut short when the server stops
    server.respond("/hang", never);
    auto loadReturned = std::make_shared<std::atomic<bool>>(false);
    auto laterRan = std::make_shared<std::atomic<bool>>(false);
    auto queue = std::make_unique<OperationQueue>();
    queue->setMaxConcurrentOperationCount(1);
    queue->addOperation([url = server.url("/hang"), loadReturned] {
        URLLoader::contentsOfURL(url);
        *loadReturned = true;
    });
    queue->addOperation([=] { *laterRan = true; });
    ASSERT_TRUE(server.waitForRequests(1));

    // Destroyed on another thread, so that a destructor that waits fails the test rather
    // than blocking it (the thread ends once the server stops, whatever happens).
    auto destroyed = std::make_shared<std::atomic<bool>>(false);
    std::thread([queue = std::move(queue), destroyed]() mutable {
        queue.reset();
        *destroyed = true;
    }).detach();
    EXPECT_TRUE(RunLoop::runUntil([&] { return destroyed->load(); }, 5s));
    EXPECT_FALSE(*loadReturned); // still waiting for the answer
    EXPECT_FALSE(*laterRan);
}

TEST(OperationQueue, AbandonedOperationFinishesAndReleasesItsCaptures)
{
    auto gate = std::make_shared<Gate>();
    auto token = std::make_shared<int>(0); // its use count tells whether captures were released
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        OperationQueue queue;
        queue.addOperation([=] {
            gate->wait();
            (void)token;
            *finished = true;
        });
        ASSERT_TRUE(RunLoop::runUntil([&] { return gate->waiters() == 1; }));
    } // returns with the operation still running
    EXPECT_FALSE(*finished);
    gate->release();
    EXPECT_TRUE(RunLoop::runUntil([&] { return finished->load() && token.use_count() == 1; }));
}

TEST(OperationQueue, AnOperationMayDestroyItsOwnQueue)
{
    auto queue = std::make_shared<std::unique_ptr<OperationQueue>>(std::make_unique<OperationQueue>());
    auto done = std::make_shared<std::atomic<bool>>(false);
    (*queue)->addOperation([=] {
        queue->reset(); // the screen owning the queue goes away from inside its work
        *done = true;
    });
    EXPECT_TRUE(RunLoop::runUntil([&] { return done->load(); }, 5s));
}

TEST(OperationQueue, ReferenceDropsWorkOnceTheQueueIsGone)
{
    auto token = std::make_shared<int>(0); // its use count tells whether captures were released
    auto ran = std::make_shared<std::atomic<int>>(0);
    auto queue = std::make_unique<OperationQueue>();
    OperationQueue::Reference ref = queue->reference();

    EXPECT_TRUE(ref.addOperation([=] { ++*ran; (void)token; }));
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(*ran, 1);
    EXPECT_EQ(token.use_count(), 1); // the finished operation's captures are gone

    queue.reset();
    EXPECT_FALSE(ref.addOperation([=] { ++*ran; (void)token; }));
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(*ran, 1);
}
