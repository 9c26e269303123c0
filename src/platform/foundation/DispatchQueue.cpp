#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/ThreadPool.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <thread>

namespace quill {
namespace {

// Static initialisers run on the thread that starts the process.
const std::thread::id kMainThreadId = std::this_thread::get_id();

ThreadPool& pool()
{
    // Never destroyed: work may still be queued while the process exits. It grows while
    // every worker is busy (global-queue work often waits on the network), up to a bound.
    // Levels are the Priority values.
    constexpr std::size_t kLowerLevels = DispatchQueue::kPoolThreads - DispatchQueue::kThreadsKeptForHigh;
    static ThreadPool* p = new ThreadPool(
        4, DispatchQueue::kPoolThreads,
        {DispatchQueue::kPoolThreads, kLowerLevels, kLowerLevels, DispatchQueue::kBackgroundThreads});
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
    else
        pool().post(level_, std::move(work));
}

void DispatchQueue::asyncAfter(int milliseconds, std::function<void()> work)
{
    // The delay is kept by a timer of the main event loop; the work then goes to this queue.
    milliseconds = std::max(milliseconds, 0);
    postToMain([this, milliseconds, work = std::move(work)]() mutable {
        QTimer::singleShot(milliseconds, QCoreApplication::instance(),
                           [this, work = std::move(work)]() mutable { async(std::move(work)); });
    });
}

bool DispatchQueue::isMainThread()
{
    return std::this_thread::get_id() == kMainThreadId;
}

} // namespace quill
