#pragma once

#include <filesystem>
#include <optional>

namespace quill {

// The one place that decides where the application's own files live: the settings store and
// the configuration file both sit in this folder. Class functions only; reads the
// environment at each call.
class ConfigDirectory {
public:
    ConfigDirectory() = delete;

    // Said (in the log, on the command line) when path() has no answer.
    static constexpr const char* kMissingReason = "neither XDG_CONFIG_HOME nor HOME is set";

    // $XDG_CONFIG_HOME/quill when it is an absolute path, else $HOME/.config/quill (empty variables count as unset);
    // nullopt when neither is set. Never a shared folder such as /tmp: another local user
    // could prepare files there.
    static std::optional<std::filesystem::path> path();
};

} // namespace quill
