#pragma once

#include <filesystem>
#include <string>

namespace quill {

// An advisory lock (flock) on "<file>.lock", held for the object's lifetime; the folder is
// made when missing. Locks of other processes and of other FileLock objects in this one
// exclude each other. locked() is false when the lock file could not be opened or locked
// (error() says why): nothing may be written then. Blocks until the lock is had.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return fd_ >= 0; }
    std::string error() const;

private:
    int fd_ = -1;
    int error_ = 0;
};

} // namespace quill
