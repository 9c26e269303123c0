#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace quill {

// Text items in the desktop's Secret Service (libsecret underneath), each found by the
// attribute "name" under one schema of Quill's own. Every call is synchronous and bounded:
// a service that does not answer within the timeout (absent, locked behind a prompt nobody
// answers) counts as a failure, it never blocks the caller for longer.
// Thread-safe; libsecret keeps its connection for the whole process.
class SecretServiceStore {
public:
    // What a call gave: ok false when the service failed or did not answer in time (problem
    // then says why, without any stored value in it).
    struct Result {
        bool ok = false;
        std::optional<std::string> value; // lookups only: absent when there is no such item
        std::string problem;
    };

    SecretServiceStore(std::string schemaName, std::chrono::milliseconds timeout);

    Result lookup(const std::string& name) const;
    // Creates or replaces the item, labelled "Quill <name>", in the default collection.
    Result store(const std::string& name, const std::string& value) const;
    // Removes the item; removing an absent item succeeds.
    Result clear(const std::string& name) const;

private:
    std::string schemaName_;
    std::chrono::milliseconds timeout_;
};

} // namespace quill
