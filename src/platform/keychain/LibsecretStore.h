#pragma once

#include "platform/keychain/SecretServiceStore.h"

namespace quill {

// The Secret Service store on libsecret, built into the Secret Service module. libsecret
// keeps its connection for the whole process. Thread-safe.
class LibsecretStore final : public SecretServiceStore {
public:
    LibsecretStore(std::string schemaName, std::chrono::milliseconds timeout);

    Result connect() const override;
    Result lookup(const std::string& name) const override;
    Result store(const std::string& name, const std::string& value) const override;
    Result clear(const std::string& name) const override;

private:
    std::string schemaName_;
    std::chrono::milliseconds timeout_;
};

} // namespace quill
