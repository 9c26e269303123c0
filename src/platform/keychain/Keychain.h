#pragma once

#include "platform/keychain/SecretServiceStore.h"

#include <chrono>
#include <map>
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

    // The process's token store, on the Secret Service unless setSharedBackend chose memory.
    static Keychain& shared();
    // Chooses the backend of shared(); effective only before its first use (the demo keeps
    // its tokens in memory, away from the user's own).
    static void setSharedBackend(Backend backend);

    // The item's value, or nullopt when there is none.
    std::optional<std::string> stringForKey(const std::string& name);
    // Writes the item; an absent value removes it.
    void setString(const std::optional<std::string>& value, const std::string& name);
    bool hasItem(const std::string& name) { return stringForKey(name).has_value(); }

    // False once the store has fallen back to memory (or was made that way).
    bool usesSecretService() const;

private:
    void fallBackToMemory(const std::string& problem); // caller holds mutex_

    mutable std::mutex mutex_;
    SecretServiceStore service_;
    bool inMemory_;
    std::map<std::string, std::string> memory_;
};

} // namespace quill
