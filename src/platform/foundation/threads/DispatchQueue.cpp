#include "platform/foundation/threads/DispatchQueue.h"

#include "platform/foundation/threads/ThreadPool.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace quill {
namespace {

// Static initialisers run on the thread that starts the process.
const std::thread::id kMainThreadId = std::this_thread::get_id();

// Bulk loads run on threads of their own, which the system schedules after the process's
// other threads (a nice value of 10): decoding a screenful of thumbnails on a machine of few
// cores must not slow the main thread's drawing. They use what the other threads leave.
ThreadPool& backgroundPool()
{
    constexpr int kBackgroundNiceness = 10;
    static ThreadPool* p = new ThreadPool(1, DispatchQueue::kBackgroundThreads, ThreadPool::unlimited(), [] {
        // On Linux this applies to the calling thread alone. Failing leaves it at the
        // process's priority, which only costs the main thread some time.
        setpriority(PRIO_PROCESS, id_t(gettid()), kBackgroundNiceness);
    });
    return *p;
}

ThreadPool& pool()
{
    // Never destroyed: work may still be queued while the process exits. It grows while
    // every worker is busy (global-queue work often waits on the network), up to a bound.
    // Levels are the Priority values, but for Background (backgroundPool).
    constexpr std::size_t kLowerLevels = DispatchQueue::kPoolThreads - DispatchQueue::kThreadsKeptForHigh;
    static ThreadPool* p = new ThreadPool(4, DispatchQueue::kPoolThreads,
                                          {DispatchQueue::kPoolThreads, kLowerLevels, kLowerLevels, kLowerLevels});
    return *p;
}

void postToMain(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QCoreApplication::closingDown())
        return; // no event loop (any more): nothing would ever run it
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace

DispatchQueue& DispatchQueue::main()
{
    static DispatchQueue q(true, 0);
    return q;
}

DispatchQueue& DispatchQueue::global(Priority priority)
{
    static DispatchQueue high(false, 0), def(false, 1), low(false, 2), background(false, 3);
    switch (priority) {
    case Priority::High:
        return high;
    case Priority::Low:
        return low;
    case Priority::Background:
        return background;
    default:
        return def;
    }
}

void DispatchQueue::async(std::function<void()> work)
{
    if (main_)
        postToMain(std::move(work));
    else if (level_ == int(Priority::Background))
        backgroundPool().post(0, std::move(work));
    else
        pool().post(level_, std::move(work));
}

void DispatchQueue::asyncAfter(int milliseconds, std::function<void()> work)
{
    // The delay is kept by a timer of the main event loop; the work then goes to this queue.
    // A precise timer: Qt's default for delays of 2 s and more may fire up to 5 % early, and
    // callers keep protocol intervals with it (the sign-in's polling interval).
    milliseconds = std::max(milliseconds, 0);
    postToMain([this, milliseconds, work = std::move(work)]() mutable {
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, QCoreApplication::instance(),
                           [this, work = std::move(work)]() mutable { async(std::move(work)); });
    });
}

bool DispatchQueue::isMainThread()
{
    return std::this_thread::get_id() == kMainThreadId;
}

} // namespace quill
