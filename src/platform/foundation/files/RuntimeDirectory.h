#pragma once

#include <filesystem>
#include <optional>

namespace quill {

// The folder for files a running process leaves for the user's other processes (where a
// demo listens, say): $XDG_RUNTIME_DIR/quill, made with mode 0700 when missing. Used only when
// XDG_RUNTIME_DIR and it are real folders (no links) that belong to this user and that nobody
// else may enter, so another local user can neither read nor plant what is in it. There is no
// fallback in a shared folder such as /tmp (no predictable paths there). Class functions only;
// reads the environment at each call; any thread.
class RuntimeDirectory {
public:
    RuntimeDirectory() = delete;

    // The folder, made if needed; nullopt when no such private folder can be had.
    static std::optional<std::filesystem::path> path();
    // True for a folder (not a link) owned by this user without access for group or others.
    static bool isPrivateFolder(const std::filesystem::path& folder);
};

} // namespace quill
