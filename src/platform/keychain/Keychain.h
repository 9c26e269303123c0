#pragma once

#include "platform/keychain/SecretServiceStore.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace quill {

// The secure credential store: named text items (the OAuth tokens) in the Secret Service.
// When the Secret Service does not answer (no session bus, no service, a locked collection
// that refuses), the store switches for the rest of the process to keeping the items in
// memory only, and says so in the log once; nothing is ever written to a file in the clear.
// No item value ever reaches the log. Thread-safe; calls block the caller for at most the
// timeout per Secret Service call.
class Keychain {
public:
    enum class Backend { SecretService, Memory };

    static constexpr const char* kSchemaName = "org.quill.Quill.Token";
    static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

    explicit Keychain(Backend backend = Backend::SecretService, std::string schemaName = kSchemaName,
                      std::chrono::milliseconds timeout = kDefaultTimeout);
    Keychain(const Keychain&) = delete;
    Keychain& operator=(const Keychain&) = delete;

    // The process's token store: on the Secret Service, unless setShared() put another in
    // its place.
    static Keychain& shared();
    // Makes shared() hand out store (not owned; it must outlive its use) instead of the
    // Secret Service one; nullptr goes back to that. For tests, which keep their tokens in
    // memory: call before the launch, on the main thread.
    static void setShared(Keychain* store);

    // The item's value, or nullopt when there is none.
    std::optional<std::string> stringForKey(const std::string& name);
    // Writes the item; an absent value removes it.
    void setString(const std::optional<std::string>& value, const std::string& name);
    bool hasItem(const std::string& name) { return stringForKey(name).has_value(); }

    // Loads the Secret Service module and reaches the service ahead of the first item, so
    // that a launch can do it on a worker while the window is being built. A caller of the
    // other calls in the meantime waits for it; afterwards it returns at once. Any thread.
    void prepare();

    // False once the store has fallen back to memory (or was made that way).
    bool usesSecretService() const;

private:
    // The service store, opened on first use; nullptr once the store is in memory. Caller
    // holds mutex_.
    const SecretServiceStore* service();
    void fallBackToMemory(const std::string& problem); // caller holds mutex_

    mutable std::mutex mutex_;
    std::string schemaName_;
    std::chrono::milliseconds timeout_;
    std::unique_ptr<SecretServiceStore> service_;
    bool inMemory_;
    bool prepared_ = false;
    std::map<std::string, std::string> memory_;
};

} // namespace quill
