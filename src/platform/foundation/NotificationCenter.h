#pragma once

#include "platform/foundation/Notification.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quill {

// Observers by notification name and sender. post() calls the matching observers
// synchronously on the posting thread, in the order they were added. An empty name or a
// null sender in a registration matches any. Observers may add or remove observers
// (themselves included) while being called.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // observer identifies the registration for removeObserver (usually `this`).
    void addObserver(const void* observer, const std::string& name, const void* sender,
                     Callback callback);
    // Removes the observer's registrations matching name and sender (empty/null: any).
    void removeObserver(const void* observer, const std::string& name = {},
                        const void* sender = nullptr);
    void post(const Notification& notification);
    void post(const std::string& name, const void* sender = nullptr)
    {
        post(Notification{name, sender, {}});
    }

private:
    struct Registration {
        const void* observer;
        std::string name;
        const void* sender;
        std::shared_ptr<Callback> callback;
    };
    std::mutex mutex_;
    std::vector<Registration> registrations_;
};

} // namespace quill
