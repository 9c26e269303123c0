#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace quill {

// Text items in the desktop's Secret Service, each found by the attribute "name" under one
// schema of Quill's own. Every call is synchronous and bounded: a service that does not
// answer within the timeout (absent, locked behind a prompt nobody answers) counts as a
// failure, it never blocks the caller for longer. Thread-safe.
//
// The implementation (LibsecretStore, on libsecret) lives in a module loaded on first use,
// so that libsecret and GIO stay off the launch path.
class SecretServiceStore {
public:
    // What a call gave: ok false when the service failed or did not answer in time (problem
    // then says why, without any stored value in it).
    struct Result {
        bool ok = false;
        std::optional<std::string> value; // lookups only: absent when there is no such item
        std::string problem;
    };

    static constexpr const char* kEnvironmentVariable = "QUILL_SECRET_SERVICE_MODULE";
    static constexpr const char* kModuleFileName = "libquill_secret_service.so";

    virtual ~SecretServiceStore() = default;

    // A store from the module (loading it on the first call), or nullptr with the reason in
    // problem when the module cannot be loaded.
    static std::unique_ptr<SecretServiceStore> open(const std::string& schemaName,
                                                    std::chrono::milliseconds timeout, std::string& problem);

    // Reaches the service (the session bus, the service's session), so that later calls do
    // not pay for it; they would do it themselves otherwise.
    virtual Result connect() const = 0;
    virtual Result lookup(const std::string& name) const = 0;
    // Creates or replaces the item, labelled "Quill <name>", in the default collection.
    virtual Result store(const std::string& name, const std::string& value) const = 0;
    // Removes the item; removing an absent item succeeds.
    virtual Result clear(const std::string& name) const = 0;
};

// The module's entry points (extern "C", looked up by name).
inline constexpr int kSecretServiceAbiVersion = 1;
inline constexpr const char* kSecretServiceAbiSymbol = "quill_secret_service_abi";
inline constexpr const char* kSecretServiceCreateSymbol = "quill_secret_service_create";
using SecretServiceCreateFunction = SecretServiceStore* (*)(const char* schemaName, long long timeoutMilliseconds);

} // namespace quill
