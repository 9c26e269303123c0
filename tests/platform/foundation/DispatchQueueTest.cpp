/*
 * Tests the main queue, the global queues and delayed work against real threads. The test body
 * runs on the main thread and spins the run loop until a condition holds; without that the main
 * queue's work would not run. Work reports back through atomics or state under a mutex, and
 * blocked work is held on a condition variable so that the number of busy threads can be counted.
 * Several tests depend on the pool sizes that DispatchQueue declares.
 */
#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/threads/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using quill::DispatchQueue;
using quill::RunLoop;
using namespace std::chrono_literals;

TEST(DispatchQueue, MainQueueRunsInOrderOnTheMainThread)
{
    ASSERT_TRUE(DispatchQueue::isMainThread());
    struct Record {
        std::mutex mutex;
        std::vector<int> order;
        bool allOnMain = true;
    };
    // Shared with every closure, so work still queued when an assertion ends the test early does
    // not write to a dead stack frame.
    auto record = std::make_shared<Record>();
    constexpr int kCount = 200;
    // Posted from a background thread, as thumbnail loads and lookups do.
    std::thread poster([record] {
        for (int i = 0; i < kCount; ++i)
            DispatchQueue::main().async([record, i] {
                std::lock_guard lock(record->mutex);
                record->order.push_back(i);
                record->allOnMain = record->allOnMain && DispatchQueue::isMainThread();
            });
    });
    // The main thread is blocked here until everything is posted, so the 200 items wait in the
    // queue together and their order is put to the test.
    poster.join();
    ASSERT_TRUE(RunLoop::runUntil([&] {
        std::lock_guard lock(record->mutex);
        return record->order.size() == kCount;
    }));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(record->order[i], i);
    EXPECT_TRUE(record->allOnMain);
}

TEST(DispatchQueue, GlobalQueuesRunOffTheMainThread)
{
    std::atomic<int> ran{0}, onMain{0};
    for (auto p : {DispatchQueue::Priority::High, DispatchQueue::Priority::Default, DispatchQueue::Priority::Low})
        for (int i = 0; i < 10; ++i)
            DispatchQueue::global(p).async([&] {
                // Counted before ran goes up. Once ran reads 30, each item's share of onMain is in
                // as well.
                onMain += DispatchQueue::isMainThread() ? 1 : 0;
                ++ran;
            });
    ASSERT_TRUE(RunLoop::runUntil([&] { return ran == 30; }));
    EXPECT_EQ(onMain, 0);
    EXPECT_FALSE(DispatchQueue::global().isMainQueue());
    EXPECT_TRUE(DispatchQueue::main().isMainQueue());
}

TEST(DispatchQueue, GlobalQueueKeepsServingWhileWorkBlocks)
{
    // Work that waits for other work (or for a slow server) must not starve the queue:
    // as many items as the pool may hold (more than the machine has cores) all wait until
    // every one of them has started.
    struct Latch {
        std::mutex mutex;
        std::condition_variable cv;
        int started = 0;
        bool released = false;
        std::atomic<int> finished{0};
    };
    auto latch = std::make_shared<Latch>();
    const int count = static_cast<int>(DispatchQueue::kPoolThreads);
    for (int i = 0; i < count; ++i)
        DispatchQueue::global(DispatchQueue::Priority::High).async([latch, count] {
            std::unique_lock lock(latch->mutex);
            ++latch->started;
            latch->cv.notify_all();
            // Waiting gives up the mutex, which lets the next item start. The last one to start
            // makes the count complete and wakes the rest. The 10 seconds are a bound: with too
            // few threads the test fails instead of hanging.
            latch->cv.wait_for(lock, 10s, [&] { return latch->released || latch->started == count; });
            ++latch->finished;
        });
    const bool allStarted = RunLoop::runUntil([&] {
        std::lock_guard lock(latch->mutex);
        return latch->started == count;
    });
    {
        std::lock_guard lock(latch->mutex);
        latch->released = true;
    }
    latch->cv.notify_all();
    EXPECT_TRUE(allStarted);
    // Longer than the 10 seconds an item may wait, so even after a failure the items can end by
    // themselves within this time.
    EXPECT_TRUE(RunLoop::runUntil([&] { return latch->finished == count; }, 15s));
}

// A screenful of slow thumbnails (background, on threads of their own scheduled after the
// main thread) and slow default-priority loads fill all the threads they may; a tap's lookup
// on the high-priority queue still starts at once.
TEST(DispatchQueue, HighPriorityWorkStartsWhileSlowBulkWorkFillsThePool)
{
    using Priority = DispatchQueue::Priority;
    // State shared by the bulk items. Everything but finished is guarded by the mutex; finished is
    // atomic because the last wait reads it without the lock.
    struct Load {
        std::mutex mutex;
        std::condition_variable cv;
        int running[2] = {0, 0}; // background, default
        int peakBackground = 0;
        int started = 0;
        int backgroundNiceness = 0;
        bool released = false;
        std::atomic<int> finished{0};
    };
    auto load = std::make_shared<Load>();
    // Makes an item that occupies its thread until released is set. Kind 0 is background and 1 is
    // default priority, matching the index into running.
    auto slow = [load](int kind) {
        return [load, kind] {
            std::unique_lock lock(load->mutex);
            ++load->running[kind];
            ++load->started;
            // On Linux niceness belongs to a thread, so the thread's own id is passed and the
            // value is read from inside the item.
            if (kind == 0)
                load->backgroundNiceness = getpriority(PRIO_PROCESS, id_t(gettid()));
            load->peakBackground = std::max(load->peakBackground, load->running[0]);
            load->cv.notify_all();
            load->cv.wait_for(lock, 10s, [&] { return load->released; });
            --load->running[kind];
            ++load->finished;
        };
    };
    // Twice the size of the pool for each kind, so that work is left queued after every thread
    // open to it is taken.
    constexpr int kEach = 2 * DispatchQueue::kPoolThreads;
    for (int i = 0; i < kEach; ++i)
        DispatchQueue::global(Priority::Background).async(slow(0));
    // The items hold their threads, so the count stands still at the number of background threads.
    // Waiting for that first makes the next count add up only the default-priority items.
    EXPECT_TRUE(RunLoop::runUntil([&] {
        std::lock_guard lock(load->mutex);
        return load->started == int(DispatchQueue::kBackgroundThreads);
    }));
    for (int i = 0; i < kEach; ++i)
        DispatchQueue::global(Priority::Default).async(slow(1));
    // Lower priorities may fill the pool except for the threads kept for high. The wait below ends
    // when exactly that many default items have started on top of the background ones.
    const int lowerShare = static_cast<int>(DispatchQueue::kPoolThreads - DispatchQueue::kThreadsKeptForHigh);
    EXPECT_TRUE(RunLoop::runUntil([&] {
        std::lock_guard lock(load->mutex);
        return load->started == int(DispatchQueue::kBackgroundThreads) + lowerShare;
    }));

    auto lookupRan = std::make_shared<std::atomic<bool>>(false);
    DispatchQueue::global(Priority::High).async([lookupRan] { *lookupRan = true; });
    // The limit of 5 seconds is shorter than the 10 an item may block, so that the lookup has to
    // find a free thread rather than wait for bulk work to time out.
    EXPECT_TRUE(RunLoop::runUntil([&] { return lookupRan->load(); }, 5s));

    {
        std::lock_guard lock(load->mutex);
        load->released = true;
        EXPECT_EQ(load->peakBackground, int(DispatchQueue::kBackgroundThreads));
        // A higher niceness means a lower scheduling priority, so the background thread's value
        // must lie above that of the main thread, which is running this line.
        EXPECT_GT(load->backgroundNiceness, getpriority(PRIO_PROCESS, id_t(gettid())))
            << "bulk work yields to the main thread";
    }
    load->cv.notify_all();
    // Items still queued at the release find the flag set and pass straight through, so all of
    // both kinds finish, not only those that were blocked.
    EXPECT_TRUE(RunLoop::runUntil([&] { return load->finished == 2 * kEach; }, 15s));
}

TEST(DispatchQueue, AsyncAfterWaitsForTheDelay)
{
    // Taken before either item is scheduled, so the measured times can't come out shorter than the
    // real delay.
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration mainAt{}, globalAt{};
    std::atomic<bool> mainDone{false}, globalDone{false}, globalOffMain{false};
    DispatchQueue::main().asyncAfter(80, [&] {
        mainAt = std::chrono::steady_clock::now() - start;
        // Doubles as the thread check: if the item ran off the main thread, the flag would stay
        // false and the wait below would fail.
        mainDone = DispatchQueue::isMainThread();
    });
    DispatchQueue::global().asyncAfter(40, [&] {
        globalAt = std::chrono::steady_clock::now() - start;
        globalOffMain = !DispatchQueue::isMainThread();
        // Set last. The atomic store makes globalAt, a plain variable written on a worker,
        // readable on the main thread once the flag is seen.
        globalDone = true;
    });
    ASSERT_TRUE(RunLoop::runUntil([&] { return mainDone && globalDone; }));
    // Only the lower bound is checked, since a busy machine may run the work later than asked.
    EXPECT_GE(mainAt, 80ms);
    EXPECT_GE(globalAt, 40ms);
    EXPECT_TRUE(globalOffMain);
}
