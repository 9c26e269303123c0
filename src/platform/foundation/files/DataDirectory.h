#pragma once

#include <filesystem>
#include <optional>

namespace quill {

// Where the application keeps the data it gathers while it runs (watch history, followed
// channels), as against its settings (ConfigDirectory). Class functions only; reads the
// environment at each call.
class DataDirectory {
public:
    DataDirectory() = delete;

    // Said (in the log, on the command line) when path() has no answer.
    static constexpr const char* kMissingReason = "neither XDG_DATA_HOME nor HOME is set";

    // $XDG_DATA_HOME/quill when it is an absolute path, else $HOME/.local/share/quill (empty
    // variables count as unset); nullopt when neither is set. Never a shared folder such as
    // /tmp: another local user could prepare files there.
    static std::optional<std::filesystem::path> path();
};

} // namespace quill
