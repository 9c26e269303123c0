/*
 * Takes a blocking exclusive flock while constructing and keeps the descriptor as the sign of
 * success; closing that descriptor ends the lock.
 */
#include "platform/foundation/files/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quill {

FileLock::FileLock(const std::filesystem::path& file)
{
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    fd_ = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    int result;
    while ((result = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        // Saved before close, which may change errno; the -1 then makes locked() false and keeps
        // the destructor from closing again.
        error_ = errno;
        ::close(fd_);
        fd_ = -1;
    }
}

FileLock::~FileLock()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

std::string FileLock::error() const
{
    return std::strerror(error_);
}

} // namespace quill
