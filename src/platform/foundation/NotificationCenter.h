#pragma once

#include "platform/foundation/Notification.h"

#include <functional>
#include <memory>
#include <string>

namespace quill {

// Observers by notification name and sender. post() calls the matching observers
// synchronously on the posting thread, in the order they were added. An empty name or a
// null sender in a registration matches any. Observers may add or end observations (their
// own included) while being called. Thread-safe.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    // One registration. Ending it (destruction, reset() or assigning another) takes effect at
    // once for every post, and waits for a call of the callback in flight on another thread,
    // so the callback's captures may be destroyed right after. Ended from inside its own
    // callback (same thread), it returns at once and that call runs to its end. Move-only;
    // the observation may outlive its center. Use from one thread at a time.
    class Observation {
    public:
        Observation() = default;
        Observation(Observation&& other) noexcept;
        Observation& operator=(Observation&& other) noexcept;
        Observation(const Observation&) = delete;
        Observation& operator=(const Observation&) = delete;
        ~Observation();

        void reset();
        // Whether this observation is registered.
        explicit operator bool() const { return entry_ != nullptr; }

    private:
        friend class NotificationCenter;
        struct Entry;
        struct Shared;
        Observation(std::shared_ptr<Shared> shared, std::shared_ptr<Entry> entry);

        std::shared_ptr<Shared> shared_;
        std::shared_ptr<Entry> entry_;
    };

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();

    // Calls callback for every post matching name and sender (empty/null: any) until the
    // returned observation ends.
    [[nodiscard]] Observation addObserver(const std::string& name, const void* sender,
                                          Callback callback);
    void post(const Notification& notification);
    void post(const std::string& name, const void* sender = nullptr)
    {
        post(Notification{name, sender, {}});
    }

private:
    std::shared_ptr<Observation::Shared> shared_;
};

} // namespace quill
