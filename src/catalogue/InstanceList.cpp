/*
 * Works out the order in which instances are asked and keeps the one that answered last.
 * askingOrder reads the configured list, reconciles it with the remembered state in refreshLocked
 * and rotates it; answered then records the winner for the next call. The store pointer and its
 * generation number are shared by all lists, the rest is per list under mutex_. The source is
 * called, and the store written, outside that lock.
 */
#include "catalogue/InstanceList.h"

#include "platform/foundation/UserDefaults.h"
#include "settings/AppConfig.h"
#include "settings/InstanceSettings.h"
#include "settings/Settings.h"

#include <algorithm>
#include <atomic>

namespace quill {
namespace {

// Not owned: the store must stay alive until setStore replaces it and no call is still using it.
std::atomic<UserDefaults*> sharedStore{nullptr};
// Changes with every setStore(), so that each list reads the new store at its next use.
std::atomic<unsigned> storeGeneration{1};

} // namespace

InstanceList& InstanceList::catalogue()
{
    // Never destroyed: pool threads may still ask after main() returns.
    static auto* list = new InstanceList([] { return Settings::current()->instances(); },
                                         InstanceSettings::kPreferredApiEndpointKey);
    return *list;
}

InstanceList& InstanceList::storedLists()
{
    // Left undestroyed for the same reason as the list in catalogue().
    static auto* list = new InstanceList([] { return InstanceSettings::fixedInvidiousBases(AppConfig::shared()); },
                                         InstanceSettings::kPreferredFixedInvidiousBaseKey);
    return *list;
}

void InstanceList::setStore(UserDefaults* store)
{
    sharedStore.store(store);
    // Raised after the pointer is stored. In the other order a list could note the new generation,
    // read the old store and keep that value.
    storeGeneration.fetch_add(1);
}

InstanceList::InstanceList(Source source, std::string storeKey)
    : source_(std::move(source)), storeKey_(std::move(storeKey))
{
}

std::vector<std::string> InstanceList::bases() const
{
    return source_();
}

void InstanceList::refreshLocked(const std::vector<std::string>& bases, bool& forget)
{
    const unsigned generation = storeGeneration.load();
    // seen_ is cleared as well, so that the comparison below does not take the switch of stores
    // for a changed list and discard what the new store holds.
    if (storeGeneration_ != generation) {
        storeGeneration_ = generation;
        remembered_.reset();
        seen_.clear();
    }
    // An empty seen_ means there is nothing to compare with, and the stored choice must survive
    // that. On a real change remembered_ becomes an empty string, not nullopt, because nullopt
    // would make the step below read the old choice back.
    if (!seen_.empty() && seen_ != bases) {
        // A new list: asked in the user's order again.
        remembered_ = std::string();
        forget = true;
    }
    seen_ = bases;
    if (!remembered_) {
        UserDefaults* store = sharedStore.load();
        remembered_ = store ? store->stringForKey(storeKey_).value_or("") : std::string();
    }
}

void InstanceList::forgetStored()
{
    UserDefaults* store = sharedStore.load();
    if (store && store->objectForKey(storeKey_))
        store->removeObjectForKey(storeKey_);
}

std::vector<std::string> InstanceList::askingOrder()
{
    const std::vector<std::string> list = bases();
    std::vector<std::string> order;
    bool forget = false;
    {
        std::lock_guard lock(mutex_);
        refreshLocked(list, forget);
        const auto first = std::find(list.begin(), list.end(), *remembered_);
        // With A, B, C and B remembered, start is 1 and the order is B, C, A. A remembered base
        // that is not in the list starts at 0. Duplicates are dropped on the way: A, B, A with B
        // remembered gives B, A.
        const std::size_t start = first == list.end() ? 0 : std::size_t(first - list.begin());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string& base = list[(start + i) % list.size()];
            if (std::find(order.begin(), order.end(), base) == order.end())
                order.push_back(base);
        }
    }
    if (forget)
        forgetStored();
    return order;
}

std::string InstanceList::preferred()
{
    const std::vector<std::string> order = askingOrder();
    return order.empty() ? std::string() : order.front();
}

void InstanceList::answered(const std::string& base)
{
    bool write = false;
    {
        std::lock_guard lock(mutex_);
        // The usual case, the same instance answering again, ends here without a write to the
        // store.
        if (remembered_ && *remembered_ == base)
            return;
        remembered_ = base;
        write = seen_.size() > 1;
    }
    if (UserDefaults* store = sharedStore.load(); write && store)
        store->setString(storeKey_, base);
}

} // namespace quill
