#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace quill {

// Configuration values: service addresses (with built-in defaults from the build) and the
// credentials that have no built-in value. Read from $XDG_CONFIG_HOME/quill/config.json
// (one JSON object of strings), which overrides the defaults. Immutable after load;
// safe to read from any thread.
class Config {
public:
    // Keys.
    static constexpr const char* kDefaultApiEndpoint = "defaultApiEndpoint";
    static constexpr const char* kFixedInvidiousBase = "fixedInvidiousBase";
    static constexpr const char* kWevidiEndpoint = "wevidiEndpoint";
    static constexpr const char* kWevidiKey = "wevidiKey";
    static constexpr const char* kWevidiUserId = "wevidiUserId";
    static constexpr const char* kOauthClientId = "oauthClientId";
    static constexpr const char* kOauthClientSecret = "oauthClientSecret";
    static constexpr const char* kOpenIdConfigurationUrl = "openIdConfigurationUrl";
    static constexpr const char* kDataApiBase = "dataApiBase";

    // Built-in defaults only.
    Config();
    // Defaults overridden by the string members of the file; a missing or malformed file
    // leaves the defaults (a malformed one is reported in the log).
    static Config load(const std::filesystem::path& file);

    // The process's configuration, loaded from defaultPath() (or setSharedPath()) at first use.
    // The reference stays valid for the whole process, even after a replacement.
    static const Config& shared();
    static void setSharedPath(const std::filesystem::path& file);
    // Replaces the shared configuration (tests, the demo).
    static void setShared(Config config);
    static std::filesystem::path defaultPath();

    // The value, or nullopt when it has none (no default, not configured, or empty).
    std::optional<std::string> value(const std::string& key) const;
    void setValue(const std::string& key, std::string value) { values_[key] = std::move(value); }

    // Writes the values to a file with mode 0600, atomically.
    bool save(const std::filesystem::path& file) const;

private:
    std::map<std::string, std::string> values_;
};

} // namespace quill
