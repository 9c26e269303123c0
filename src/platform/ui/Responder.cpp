#include "platform/ui/Responder.h"

#include "platform/ui/MainThread.h"

namespace quill {
namespace {
Responder* firstResponder = nullptr; // main thread only
}

Responder::~Responder()
{
    if (firstResponder == this)
        firstResponder = nullptr;
}

bool Responder::becomeFirstResponder()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (firstResponder == this)
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (firstResponder && !firstResponder->resignFirstResponder())
        return false;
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

void Responder::remoteControlReceivedWithEvent(const Event& event)
{
    if (Responder* next = nextResponder())
        next->remoteControlReceivedWithEvent(event);
}

} // namespace quill
