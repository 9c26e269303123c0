#include "platform/foundation/files/RuntimeDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace quill {

bool RuntimeDirectory::isPrivateFolder(const std::filesystem::path& folder)
{
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
        && (info.st_mode & 077) == 0;
}

std::optional<std::filesystem::path> RuntimeDirectory::path()
{
    // The session's own folder, when it is what the XDG rules promise.
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (!xdg || *xdg != '/' || !isPrivateFolder(xdg))
        return std::nullopt;
    const std::filesystem::path folder = std::filesystem::path(xdg) / "quill";
    ::mkdir(folder.c_str(), 0700); // an existing one is checked as it is
    if (!isPrivateFolder(folder))
        return std::nullopt;
    return folder;
}

} // namespace quill
