#include "platform/foundation/CoreApplication.h"

#include "platform/foundation/threads/DispatchQueue.h"

#include <QCoreApplication>

#include <cassert>

namespace quill {

struct CoreApplication::Impl {
    std::unique_ptr<QCoreApplication> application; // empty when one existed already
};

CoreApplication::CoreApplication() : d(std::make_unique<Impl>())
{
    assert(DispatchQueue::isMainThread() && "the event loop belongs to the main thread");
    if (QCoreApplication::instance())
        return;
    // Qt keeps references to argc and argv for the application's lifetime.
    static int argc = 1;
    static char name[] = "quill";
    static char* argv[] = {name, nullptr};
    d->application = std::make_unique<QCoreApplication>(argc, argv);
}

CoreApplication::~CoreApplication() = default;

bool CoreApplication::ownsEventLoop() const
{
    return d->application != nullptr;
}

} // namespace quill
