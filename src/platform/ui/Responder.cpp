/*
 * Keeps the single first-responder pointer and hands the role from one responder to the next,
 * calling firstResponderDidChange after each change.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/MainThread.h"

#include <QCoreApplication>

#include <cassert>

namespace quill {
namespace {
Responder* firstResponder = nullptr; // main thread only
}

Responder::Responder()
{
    [[maybe_unused]] bool made = ToolkitObject::claimConstruction();
    assert(made && "toolkit objects are made with make<T>() (platform/ui/ToolkitObject.h)");
}

Responder::~Responder()
{
    // Only at process exit, with no application left, may a toolkit object go elsewhere.
    assert((DispatchQueue::isMainThread() || !QCoreApplication::instance()) &&
           "toolkit object destroyed off the main thread");
    // Keeps currentFirstResponder() from returning a destroyed object. The hook is not called, as
    // the derived part is already gone.
    if (firstResponder == this)
        firstResponder = nullptr;
}

bool Responder::becomeFirstResponder()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (firstResponder == this)
        return true;
    // Checked before the current holder is asked to resign, so a responder that cannot take the
    // role leaves it where it was.
    if (!canBecomeFirstResponder())
        return false;
    if (firstResponder && !firstResponder->resignFirstResponder())
        return false;
    // Set before the hook runs, so isFirstResponder() is already true inside it.
    firstResponder = this;
    firstResponderDidChange(true);
    return true;
}

bool Responder::resignFirstResponder()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (firstResponder != this)
        return true;
    firstResponder = nullptr;
    firstResponderDidChange(false);
    return true;
}

bool Responder::isFirstResponder() const
{
    return firstResponder == this;
}

Responder* Responder::currentFirstResponder()
{
    return firstResponder;
}

// An event that reaches the end of the chain is dropped silently.
void Responder::remoteControlReceivedWithEvent(const Event& event)
{
    if (Responder* next = nextResponder())
        next->remoteControlReceivedWithEvent(event);
}

} // namespace quill
