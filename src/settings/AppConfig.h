#pragma once

#include "platform/foundation/Config.h"

#include <filesystem>
#include <optional>

namespace quill {

// The application's configuration: its keys, the built-in public addresses (set by the
// build; no key or secret is compiled in), and the process's configuration, read from
// config.json in the configuration folder (ConfigDirectory). Class functions only; any thread.
class AppConfig {
public:
    AppConfig() = delete;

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

    // The built-in values: the public addresses only.
    static Config defaults();

    // The process's configuration: defaults() overridden by the file at defaultPath() (or
    // setSharedPath()), loaded at first use. The reference stays valid for the whole process,
    // even after a replacement. Without a configuration folder: defaults(), and a log line.
    static const Config& shared();
    static void setSharedPath(const std::filesystem::path& file);
    // Replaces the shared configuration (tests, the demo).
    static void setShared(Config config);
    // <configuration folder>/config.json; nullopt when there is no configuration folder.
    static std::optional<std::filesystem::path> defaultPath();
};

} // namespace quill
