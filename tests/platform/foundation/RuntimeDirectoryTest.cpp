#include "FoundationTestSupport.h"

#include "platform/foundation/files/RuntimeDirectory.h"
#include "support/EnvironmentScope.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace quill::test {
namespace {

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The session's private folder, when it is one; a folder that is not private (open to
// others, or a link) is never used, and nothing is looked for elsewhere.
TEST(RuntimeDirectory, IsThePrivateSessionFolderOrNone)
{
    TempDir root;
    const auto session = root.path() / "session";
    std::filesystem::create_directories(session);

    ::chmod(session.c_str(), 0700);
    {
        EnvironmentScope xdg("XDG_RUNTIME_DIR", session.c_str());
        EXPECT_EQ(RuntimeDirectory::path(), session / "quill");
        EXPECT_EQ(modeOf(session / "quill"), 0700u);

        ::chmod((session / "quill").c_str(), 0755); // someone opened it: not used
        EXPECT_FALSE(RuntimeDirectory::path());
        std::filesystem::remove(session / "quill");
        const auto elsewhere = root.path() / "elsewhere";
        std::filesystem::create_directories(elsewhere);
        ::chmod(elsewhere.c_str(), 0700);
        std::filesystem::create_directory_symlink(elsewhere, session / "quill");
        EXPECT_FALSE(RuntimeDirectory::path());
    }
    ::chmod(session.c_str(), 0755); // not what the XDG rules promise
    {
        EnvironmentScope xdg("XDG_RUNTIME_DIR", session.c_str());
        EXPECT_FALSE(RuntimeDirectory::path());
    }
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/run"}) {
        EnvironmentScope xdg("XDG_RUNTIME_DIR", value);
        EXPECT_FALSE(RuntimeDirectory::path()) << (value ? value : "(unset)");
    }
}

} // namespace
} // namespace quill::test
