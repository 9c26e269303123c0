#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

using quill::RunLoop;
using quill::ThreadPool;
using namespace std::chrono_literals;

namespace {

// Work that holds its thread until released, counting how much of each level runs at once.
struct Blocker {
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false;
    std::array<int, ThreadPool::kLevels> running{}, started{}, finished{};
    int peakFromLevel1 = 0, peakLevel3 = 0;

    std::function<void()> job(int level)
    {
        return [this, level] {
            std::unique_lock lock(mutex);
            ++running[level];
            ++started[level];
            peakFromLevel1 = std::max(peakFromLevel1, running[1] + running[2] + running[3]);
            peakLevel3 = std::max(peakLevel3, running[3]);
            cv.notify_all();
            cv.wait_for(lock, 10s, [&] { return released; });
            --running[level];
            ++finished[level];
            cv.notify_all();
        };
    }
    int startedAt(int level)
    {
        std::lock_guard lock(mutex);
        return started[level];
    }
    int finishedInAll()
    {
        std::lock_guard lock(mutex);
        return finished[0] + finished[1] + finished[2] + finished[3];
    }
    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        cv.notify_all();
    }
};

} // namespace

// Slow bulk work (level 3) and slow default work (level 1) fill everything they may; the
// threads kept for level 0 still start its work, and the limits hold throughout.
TEST(ThreadPool, LowerLevelsNeverTakeTheThreadsKeptForTheHighest)
{
    Blocker b; // outlives the pool: its destructor runs what is queued
    {
        ThreadPool pool(1, 6, {6, 4, 4, 2});
        for (int i = 0; i < 10; ++i)
            pool.post(3, b.job(3));
        ASSERT_TRUE(RunLoop::runUntil([&] { return b.startedAt(3) == 2; }));
        for (int i = 0; i < 10; ++i)
            pool.post(1, b.job(1));
        ASSERT_TRUE(RunLoop::runUntil([&] { return b.startedAt(1) == 2; }));
        EXPECT_EQ(pool.threadCount(), 4u); // work held back by a limit starts no thread

        pool.post(0, b.job(0));
        pool.post(0, b.job(0));
        EXPECT_TRUE(RunLoop::runUntil([&] { return b.startedAt(0) == 2; }));
        EXPECT_LE(pool.threadCount(), 6u);

        b.release();
        EXPECT_TRUE(RunLoop::runUntil([&] { return b.finishedInAll() == 22; }));
    }
    EXPECT_EQ(b.peakFromLevel1, 4);
    EXPECT_EQ(b.peakLevel3, 2);
}
