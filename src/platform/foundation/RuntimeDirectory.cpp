#include "platform/foundation/RuntimeDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace quill {
namespace {

// folder, made with mode 0700 when missing, if it is then private.
std::optional<std::filesystem::path> privateFolder(const std::filesystem::path& folder)
{
    ::mkdir(folder.c_str(), 0700); // an existing one is checked as it is
    if (!RuntimeDirectory::isPrivateFolder(folder))
        return std::nullopt;
    return folder;
}

} // namespace

bool RuntimeDirectory::isPrivateFolder(const std::filesystem::path& folder)
{
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
        && (info.st_mode & 077) == 0;
}

std::optional<std::filesystem::path> RuntimeDirectory::path()
{
    // The session's own folder, when it is what the XDG rules promise.
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/' && isPrivateFolder(xdg))
        if (auto folder = privateFolder(std::filesystem::path(xdg) / "quill"))
            return folder;
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path parent = tmp && *tmp == '/' ? tmp : "/tmp";
    return privateFolder(parent / ("quill-" + std::to_string(::getuid())));
}

} // namespace quill
