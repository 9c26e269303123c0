/*
 * Delivers notifications to registered callbacks without holding the lock during a call. Each
 * registration is an entry shared by the center's list, its observation and any post under way. A
 * post copies the matching entries under the mutex, then records its thread in each entry around
 * the call. Ending an observation marks and unlists the entry, then waits on those records until
 * no other thread is inside the callback.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace quill {

struct NotificationCenter::Observation::Entry {
    std::string name;
    // Compared as an address only and never dereferenced.
    const void* sender;
    Callback callback;
    // Guarded by Shared::mutex.
    bool ended = false;
    std::vector<std::thread::id> callers; // threads inside the callback now (may repeat)
};

// What a center and its observations share, so either may go first.
struct NotificationCenter::Observation::Shared {
    std::mutex mutex;
    std::condition_variable callEnded;
    std::vector<std::shared_ptr<Entry>> entries; // registration order
};

NotificationCenter::Observation::Observation(std::shared_ptr<Shared> shared, std::shared_ptr<Entry> entry)
    : shared_(std::move(shared)), entry_(std::move(entry))
{
}

NotificationCenter::Observation::Observation(Observation&& other) noexcept
    : shared_(std::move(other.shared_)), entry_(std::move(other.entry_))
{
}

NotificationCenter::Observation& NotificationCenter::Observation::operator=(Observation&& other) noexcept
{
    if (this != &other) {
        // The registration held so far ends first, which may block until its callback has left
        // other threads.
        reset();
        shared_ = std::move(other.shared_);
        entry_ = std::move(other.entry_);
    }
    return *this;
}

NotificationCenter::Observation::~Observation()
{
    reset();
}

void NotificationCenter::Observation::reset()
{
    if (!entry_)
        return;
    // Declared outside the locked block so that the captures are destroyed after the mutex is
    // released; their destructors may then use the center themselves.
    Callback released;
    {
        std::unique_lock lock(shared_->mutex);
        entry_->ended = true;
        std::erase(shared_->entries, entry_);
        const auto self = std::this_thread::get_id();
        // This thread's own calls are left out, since waiting for them from inside the callback
        // would never end.
        auto othersInside = [&] {
            return std::any_of(entry_->callers.begin(), entry_->callers.end(),
                               [&](std::thread::id id) { return id != self; });
        };
        shared_->callEnded.wait(lock, [&] { return !othersInside(); });
        // The captures go now unless this thread is inside the callback (it still runs).
        if (entry_->callers.empty())
            released = std::move(entry_->callback);
    }
    entry_.reset();
    shared_.reset();
}

NotificationCenter::NotificationCenter() : shared_(std::make_shared<Observation::Shared>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never deleted, so it stays usable while other static objects are being destroyed.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

NotificationCenter::Observation NotificationCenter::addObserver(const std::string& name, const void* sender,
                                                                Callback callback)
{
    auto entry = std::make_shared<Observation::Entry>();
    entry->name = name;
    entry->sender = sender;
    entry->callback = std::move(callback);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->entries.push_back(entry);
    }
    return Observation(shared_, std::move(entry));
}

void NotificationCenter::post(const Notification& notification)
{
    Observation::Shared& shared = *shared_;
    // The copies keep the entries alive and the loop steady while observers change the list. An
    // observer added during this post is not called by it.
    std::vector<std::shared_ptr<Observation::Entry>> matching;
    {
        std::lock_guard lock(shared.mutex);
        for (const auto& e : shared.entries)
            if ((e->name.empty() || e->name == notification.name)
                && (!e->sender || e->sender == notification.object))
                matching.push_back(e);
    }
    const auto self = std::this_thread::get_id();
    for (const auto& e : matching) {
        {
            // An observation ended by an earlier observer of this post is not called.
            std::lock_guard lock(shared.mutex);
            if (e->ended)
                continue;
            // Recorded under the same lock as the check of ended: a concurrent reset() either is
            // seen here or sees this caller and waits.
            e->callers.push_back(self);
        }
        // A destructor does the leaving so that a callback that throws is also taken off the list.
        struct Leave {
            Observation::Shared& shared;
            Observation::Entry& entry;
            std::thread::id self;
            ~Leave()
            {
                std::lock_guard lock(shared.mutex);
                // Removes one occurrence only. If a callback posts again and is re-entered, its
                // thread is listed twice, and the outer call must stay recorded when the inner one
                // returns.
                entry.callers.erase(std::find(entry.callers.begin(), entry.callers.end(), self));
                // Only a reset() waits on this condition, and it sets ended before waiting.
                if (entry.ended)
                    shared.callEnded.notify_all();
            }
        } leave{shared, *e, self};
        e->callback(notification);
    }
}

} // namespace quill
