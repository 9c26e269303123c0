/*
 * Builds the new contents in a temporary file beside the resolved target, then renames it into
 * place. Each step before the rename must succeed, or the temporary file is removed and the
 * failure reported.
 */
#include "platform/foundation/files/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace quill {
namespace {

// Always false, so callers can return it directly. err is passed in because later calls may
// overwrite errno.
bool fail(std::string* error, int err, const std::string& what)
{
    if (error)
        *error = what + ": " + std::strerror(err);
    return false;
}

// As many links as the system follows in one path.
constexpr int kMaximumLinks = 40;

} // namespace

std::optional<std::filesystem::path> AtomicFile::target(const std::filesystem::path& file, std::string* error)
{
    std::filesystem::path path = file;
    // Checks up to 41 paths: a chain of 40 links still resolves, and a 41st ends in ELOOP.
    for (int hops = 0; hops <= kMaximumLinks; ++hops) {
        std::error_code ec;
        // A path that does not exist is no link either, so it is returned as the file to create.
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
            return path;
        const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
        if (ec) {
            fail(error, ec.value(), "cannot read the link " + path.string());
            return std::nullopt;
        }
        // A link /a/b/f to ../c/f becomes /a/b/../c/f, left for the system to resolve.
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    fail(error, ELOOP, "cannot follow the links of " + file.string());
    return std::nullopt;
}

bool AtomicFile::write(const std::filesystem::path& requested, std::string_view contents,
                       std::string* error)
{
    const std::optional<std::filesystem::path> resolved = target(requested, error);
    if (!resolved)
        return false;
    const std::filesystem::path& file = *resolved;
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code ec;
    // ec is not checked: if the folder is still missing, mkstemp fails and reports it.
    std::filesystem::create_directories(dir, ec);

    std::string pattern = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
    // mkstemp writes the chosen name over the X's, so it needs a writable buffer ending in NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data()); // 0600, unpredictable name
    if (fd < 0) {
        const int err = errno;
        return fail(error, err, "cannot create a temporary file in " + dir.string());
    }

    // Removes the temporary file and reports; errno of the failed call is passed in.
    auto abandon = [&](int err, const std::string& what) {
        ::unlink(name.data());
        return fail(error, err, what);
    };

    const char* p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so EIO stands in and the loop cannot spin.
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            return abandon(err, "cannot write " + file.string());
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Flushed before the rename, or a crash could leave the final name on incomplete contents.
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return abandon(err, "cannot flush " + file.string());
    }
    if (::close(fd) != 0) {
        const int err = errno;
        return abandon(err, "cannot flush " + file.string());
    }
    if (::rename(name.data(), file.c_str()) != 0) {
        const int err = errno;
        return abandon(err, "cannot replace " + file.string());
    }
    // The file is already replaced, so a failure to sync the folder does not change the result.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace quill
