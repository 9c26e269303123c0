#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quill {

// Reading a file the application keeps, and a place for keeping a copy of one that cannot
// be used. Class functions only; any thread.
class StoredFile {
public:
    StoredFile() = delete;

    // The whole file. An absent file (or a file in place of a folder on the path) reads as
    // "" with err set to ENOENT; nullopt when the file exists but could not be read
    // (permissions, I/O error, a folder in its place), err says why.
    static std::optional<std::string> read(const std::filesystem::path& path, int& err);
    // A free name next to the file for keeping an unusable copy: "<file>.corrupt-<time>[-n]".
    // Only stays free while the caller holds the file's lock.
    static std::filesystem::path asidePath(const std::filesystem::path& file);
    // Keeps an unusable file for the user: moves it (its bytes stay as they were) to
    // asidePath(), and logs "<description> <path> is unreadable; kept as <aside>". A path that
    // is a symbolic link keeps its link: the file it leads to is moved, and the next write
    // makes it anew. False, with a log line, when it could not be moved: the caller must then
    // leave the file alone. Only under the file's lock, so the name stays free.
    static bool moveAside(const std::filesystem::path& path, const std::string& description);
};

} // namespace quill
