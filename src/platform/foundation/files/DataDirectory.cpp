#include "platform/foundation/files/DataDirectory.h"

#include <cstdlib>

namespace quill {

std::optional<std::filesystem::path> DataDirectory::path()
{
    // A relative XDG_DATA_HOME is invalid and ignored (XDG Base Directory rules).
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "quill";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quill";
    return std::nullopt;
}

} // namespace quill
