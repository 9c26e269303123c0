/*
 * Reads a whole file into memory, and renames an unusable one to a free name beside it. Absent and
 * unreadable are told apart, so a caller can start a new document for the first and leave the
 * second alone. The free name is only looked up, not reserved, so the file's lock has to span the
 * lookup and the rename.
 */
#include "platform/foundation/files/StoredFile.h"

#include "platform/foundation/files/AtomicFile.h"
#include "platform/foundation/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace quill {

std::optional<std::string> StoredFile::read(const std::filesystem::path& path, int& err)
{
    err = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        if (err == ENOTDIR) // a file in place of a folder on the path: no file there either
            err = ENOENT;
        // An existing empty file also gives "", but with err 0, so err is what tells it from an
        // absent one.
        return err == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

std::filesystem::path StoredFile::asidePath(const std::filesystem::path& file)
{
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::filesystem::path base = file;
    base += ".corrupt-" + std::to_string(stamp);
    std::filesystem::path candidate = base;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as taken; rename would
    // silently replace it. If names ending in 1700 and 1700-1 exist, the result ends in 1700-2.
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++n) {
        candidate = base;
        candidate += "-" + std::to_string(n);
    }
    return candidate;
}

bool StoredFile::moveAside(const std::filesystem::path& path, const std::string& description)
{
    const std::filesystem::path file = AtomicFile::target(path).value_or(path);
    const std::filesystem::path aside = asidePath(file);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        Log::write(description + " " + path.string() + " is unreadable and could not be moved aside: " + ec.message());
        return false;
    }
    Log::write(description + " " + path.string() + " is unreadable; kept as " + aside.string());
    return true;
}

} // namespace quill
