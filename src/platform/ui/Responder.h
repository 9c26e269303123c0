#pragma once

#include "platform/ui/Event.h"
#include "platform/ui/ToolkitObject.h"

namespace quill {

// The common base of views and view controllers: the first-responder role and the chain
// that events not handled by a responder travel up (a view's next responder is its
// controller when it is a controller's root view, otherwise its superview; a controller's
// is its view's superview). Main thread only.
//
// Every responder is made with make<T>() and so destroyed on the main thread (ToolkitObject.h).
class Responder {
public:
    Responder();
    virtual ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    virtual Responder* nextResponder() const { return nullptr; }

    // At most one responder is first at a time; it receives keyboard input and the
    // remote-control events. canBecomeFirstResponder() is false unless a subclass says so.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static Responder* currentFirstResponder();

    // Remote-control commands (type 2, subtypes 100–109) reach the first responder once the
    // application receives them. The base implementation passes the event up the chain; an
    // override that handles it does not call the base.
    virtual void remoteControlReceivedWithEvent(const Event& event);

protected:
    // Called when this responder gains or loses the first-responder role (e.g. to move the
    // keyboard focus).
    virtual void firstResponderDidChange(bool) {}
};

} // namespace quill
