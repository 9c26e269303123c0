#include "platform/keychain/Keychain.h"

#include "platform/foundation/Log.h"

#include <atomic>

namespace quill {

Keychain::Keychain(Backend backend, std::string schemaName, std::chrono::milliseconds timeout)
    : service_(std::move(schemaName), timeout), inMemory_(backend == Backend::Memory)
{
}

namespace {
std::atomic<Keychain::Backend> sharedBackend{Keychain::Backend::SecretService};
} // namespace

void Keychain::setSharedBackend(Backend backend)
{
    sharedBackend = backend;
}

Keychain& Keychain::shared()
{
    static Keychain keychain(sharedBackend.load());
    return keychain;
}

bool Keychain::usesSecretService() const
{
    std::lock_guard lock(mutex_);
    return !inMemory_;
}

void Keychain::fallBackToMemory(const std::string& problem)
{
    inMemory_ = true;
    memory_.clear();
    Log::write("The Secret Service did not answer (" + problem
               + "); OAuth tokens are kept in memory until Quill quits");
}

std::optional<std::string> Keychain::stringForKey(const std::string& name)
{
    std::lock_guard lock(mutex_);
    if (!inMemory_) {
        auto result = service_.lookup(name);
        if (result.ok)
            return result.value;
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
    if (!inMemory_) {
        auto result = value ? service_.store(name, *value) : service_.clear(name);
        if (result.ok)
            return;
        fallBackToMemory(result.problem);
    }
    if (value)
        memory_[name] = *value;
    else
        memory_.erase(name);
}

} // namespace quill
