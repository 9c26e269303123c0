/*
 * Pumps Qt events on the calling thread, either until a condition holds or for whatever is pending
 * now.
 */
#include "platform/foundation/RunLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace quill {

bool RunLoop::runUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Asks for passes of at most 20 ms, less near the deadline (5 with 5 left), so the
        // condition is rechecked often.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                        static_cast<int>(std::min<qint64>(deadline.remainingTime(), 20)));
    }
    return true;
}

void RunLoop::drain()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace quill
