/*
 * Both item calls take the mutex, ask service() for the Secret Service store and, when there is
 * none or its call fails, finish in the in-memory map within the same call. The switch is one-way,
 * since nothing sets inMemory_ back to false. Items already in the service are not copied over, so
 * after a switch they read as absent until they are set again.
 */
#include "platform/keychain/Keychain.h"

#include "platform/foundation/Log.h"

#include <atomic>

namespace quill {

Keychain::Keychain(Backend backend, std::string schemaName, std::chrono::milliseconds timeout)
    : schemaName_(std::move(schemaName)), timeout_(timeout), inMemory_(backend == Backend::Memory)
{
}

namespace {
std::atomic<Keychain*> replacement{nullptr};
}

Keychain& Keychain::shared()
{
    if (Keychain* store = replacement.load())
        return *store;
    static Keychain keychain;
    return keychain;
}

void Keychain::setShared(Keychain* store)
{
    replacement.store(store);
}

bool Keychain::usesSecretService() const
{
    std::lock_guard lock(mutex_);
    return !inMemory_;
}

const SecretServiceStore* Keychain::service()
{
    if (inMemory_)
        return nullptr;
    if (!service_) {
        std::string problem;
        service_ = SecretServiceStore::open(schemaName_, timeout_, problem);
        if (!service_) {
            fallBackToMemory(problem);
            return nullptr;
        }
    }
    return service_.get();
}

void Keychain::prepare()
{
    std::lock_guard lock(mutex_);
    if (prepared_)
        return;
    // Set before the attempt, so a later prepare() returns at once even when this one failed.
    prepared_ = true;
    if (const SecretServiceStore* store = service()) {
        auto result = store->connect();
        if (!result.ok)
            fallBackToMemory(result.problem);
    }
}

void Keychain::fallBackToMemory(const std::string& problem)
{
    // service_ is left in place, so the store pointer a caller still holds stays valid.
    inMemory_ = true;
    memory_.clear();
    Log::write("The Secret Service did not answer (" + problem
               + "); OAuth tokens are kept in memory until Quill quits");
}

std::optional<std::string> Keychain::stringForKey(const std::string& name)
{
    std::lock_guard lock(mutex_);
    if (const SecretServiceStore* store = service()) {
        auto result = store->lookup(name);
        if (result.ok)
            return result.value;
        // The lookup goes on in the map just emptied, so a failed call reads as an absent item.
        fallBackToMemory(result.problem);
    }
    auto found = memory_.find(name);
    if (found == memory_.end())
        return std::nullopt;
    return found->second;
}

void Keychain::setString(const std::optional<std::string>& value, const std::string& name)
{
    std::lock_guard lock(mutex_);
    if (const SecretServiceStore* store = service()) {
        auto result = value ? store->store(name, *value) : store->clear(name);
        if (result.ok)
            return;
        // The change that failed is applied to the map below, so a new value stays readable in
        // this process.
        fallBackToMemory(result.problem);
    }
    if (value)
        memory_[name] = *value;
    else
        memory_.erase(name);
}

} // namespace quill
