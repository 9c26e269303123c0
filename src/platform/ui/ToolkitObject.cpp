#include "platform/ui/ToolkitObject.h"

#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/ui/Responder.h"

#include <QCoreApplication>

#include <utility>

namespace quill {
namespace {

// Toolkit objects are made on the main thread only; thread_local keeps a stray construction
// elsewhere from disturbing the main thread's count.
thread_local int pendingConstructions = 0;

// A deletion handed to the main queue. Run from the loop it deletes there; dropped unrun
// (the application went first, or there was none to post to) it deletes where it is dropped.
class PendingDeletion {
public:
    explicit PendingDeletion(Responder* object) : object_(object) {}
    ~PendingDeletion() { delete object_; }
    PendingDeletion(const PendingDeletion&) = delete;
    PendingDeletion& operator=(const PendingDeletion&) = delete;

    void run() { delete std::exchange(object_, nullptr); }

private:
    Responder* object_;
};

} // namespace

void ToolkitObject::Deleter::operator()(Responder* object) const
{
    if (!object)
        return;
    if (DispatchQueue::isMainThread() || !QCoreApplication::instance()) {
        delete object;
        return;
    }
    auto pending = std::make_shared<PendingDeletion>(object);
    DispatchQueue::main().async([pending] { pending->run(); });
}

ToolkitObject::Scope::Scope() : saved_(pendingConstructions++) {}

ToolkitObject::Scope::~Scope()
{
    // Also when the constructor threw before reaching Responder's.
    pendingConstructions = saved_;
}

bool ToolkitObject::claimConstruction()
{
    if (pendingConstructions == 0)
        return false;
    --pendingConstructions;
    return true;
}

} // namespace quill
