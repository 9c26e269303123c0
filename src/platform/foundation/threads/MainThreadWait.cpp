/*
 * Counts the main thread's open waits and calls the hook only when the count leaves zero or
 * returns to it.
 */
#include "platform/foundation/threads/MainThreadWait.h"

#include "platform/foundation/threads/DispatchQueue.h"

namespace quill {
namespace {

// Main thread only.
MainThreadWait::Hook hook = nullptr;
int openWaits = 0;

} // namespace

MainThreadWait::MainThreadWait() : counted_(DispatchQueue::isMainThread())
{
    // counted_ is tested first, so other threads never touch openWaits, a plain int without a
    // lock.
    if (counted_ && openWaits++ == 0 && hook)
        hook(true);
}

MainThreadWait::~MainThreadWait()
{
    if (counted_ && --openWaits == 0 && hook)
        hook(false);
}

void MainThreadWait::setHook(Hook newHook)
{
    hook = newHook;
}

bool MainThreadWait::isWaiting()
{
    return DispatchQueue::isMainThread() && openWaits > 0;
}

} // namespace quill
