#include "platform/foundation/files/ConfigDirectory.h"

#include <cstdlib>

namespace quill {

std::optional<std::filesystem::path> ConfigDirectory::path()
{
    // A relative XDG_CONFIG_HOME is invalid and ignored (XDG Base Directory rules).
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "quill";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "quill";
    return std::nullopt;
}

} // namespace quill
