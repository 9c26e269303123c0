/*
 * Makes a uniquely named folder on construction and deletes its whole tree on destruction; an
 * empty path_ marks failure.
 */
#include "platform/foundation/files/TemporaryDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quill {
namespace {

std::string defaultParent()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

} // namespace

TemporaryDirectory::TemporaryDirectory(const std::string& prefix, const std::string& parent)
{
    std::string pattern = parent.empty() ? defaultParent() : parent;
    // "/tmp//" becomes "/tmp", while a lone "/" is kept.
    while (pattern.size() > 1 && pattern.back() == '/')
        pattern.pop_back();
    pattern += "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real name; on failure path_
    // stays empty and the destructor removes nothing.
    if (::mkdtemp(pattern.data()))
        path_ = std::move(pattern);
}

TemporaryDirectory::~TemporaryDirectory()
{
    if (path_.empty())
        return;
    // remove_all takes symbolic links themselves, never what they point to.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryDirectory::filePath(const std::string& name) const
{
    return path_ + "/" + name;
}

} // namespace quill
