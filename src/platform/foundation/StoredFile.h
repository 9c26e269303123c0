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
};

} // namespace quill
