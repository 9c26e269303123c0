#include "FoundationTestSupport.h"

#include "platform/foundation/RuntimeDirectory.h"
#include "support/EnvironmentScope.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quill::test {
namespace {

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The session's private folder when it is one, else a private folder of this user in TMPDIR;
// a folder that is not private (open to others, or a link) is never used.
TEST(RuntimeDirectory, IsAlwaysAPrivateFolderOfThisUser)
{
    TempDir root;
    const auto session = root.path() / "session";
    const auto tmp = root.path() / "tmp";
    std::filesystem::create_directories(session);
    std::filesystem::create_directories(tmp);
    const auto fallback = tmp / ("quill-" + std::to_string(::getuid()));
    EnvironmentScope tmpdir("TMPDIR", tmp.c_str());

    ::chmod(session.c_str(), 0700);
    {
        EnvironmentScope xdg("XDG_RUNTIME_DIR", session.c_str());
        EXPECT_EQ(RuntimeDirectory::path(), session / "quill");
        EXPECT_EQ(modeOf(session / "quill"), 0700u);
    }
    ::chmod(session.c_str(), 0755); // not what the XDG rules promise: not used
    {
        EnvironmentScope xdg("XDG_RUNTIME_DIR", session.c_str());
        EXPECT_EQ(RuntimeDirectory::path(), fallback);
        EXPECT_EQ(modeOf(fallback), 0700u);
    }
    EnvironmentScope unset("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(RuntimeDirectory::path(), fallback);

    // A folder someone prepared in the shared place, open to others or a link: refused.
    ::chmod(fallback.c_str(), 0755);
    EXPECT_FALSE(RuntimeDirectory::path());
    std::filesystem::remove(fallback);
    const auto elsewhere = root.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    ::chmod(elsewhere.c_str(), 0700);
    std::filesystem::create_directory_symlink(elsewhere, fallback);
    EXPECT_FALSE(RuntimeDirectory::path());
}

} // namespace
} // namespace quill::test
