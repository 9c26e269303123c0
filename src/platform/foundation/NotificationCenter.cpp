#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <memory>

namespace quill {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name,
                                     const void* sender, Callback callback)
{
    std::lock_guard lock(mutex_);
    registrations_.push_back(
        {observer, name, sender, std::make_shared<Callback>(std::move(callback))});
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name,
                                        const void* sender)
{
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [&](const Registration& r) {
        return r.observer == observer && (name.empty() || r.name == name)
            && (!sender || r.sender == sender);
    });
}

void NotificationCenter::post(const Notification& notification)
{
    std::vector<std::weak_ptr<Callback>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& r : registrations_)
            if ((r.name.empty() || r.name == notification.name)
                && (!r.sender || r.sender == notification.object))
                matching.push_back(r.callback);
    }
    for (auto& weak : matching) {
        // A registration removed by an earlier observer in this post is not called.
        std::shared_ptr<Callback> cb;
        {
            std::lock_guard lock(mutex_);
            bool stillRegistered = std::any_of(
                registrations_.begin(), registrations_.end(),
                [&](const Registration& r) { return r.callback == weak.lock(); });
            if (stillRegistered)
                cb = weak.lock();
        }
        if (cb)
            (*cb)(notification);
    }
}

} // namespace quill
