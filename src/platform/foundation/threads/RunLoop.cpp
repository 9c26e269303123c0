#include "platform/foundation/threads/RunLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace quill {

bool RunLoop::runUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    if (condition())
        return true;
    // The condition may be made true by another thread without posting any event, so a
    // short repeating timer wakes the wait to look again. Waiting in the event dispatcher
    // (rather than polling processEvents, which never blocks) keeps the waiting thread idle.
    QTimer wake;
    wake.setInterval(5);
    wake.start();
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void RunLoop::drain()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void RunLoop::discardPending()
{
    // Releasing may post new work in turn, hence a few rounds.
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round)
        QCoreApplication::removePostedEvents(nullptr);
}

} // namespace quill
