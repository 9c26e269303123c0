#include "app/DemoRuntimeFile.h"

#include "platform/foundation/files/RuntimeDirectory.h"
#include "platform/foundation/files/TemporaryDirectory.h"
#include "support/EnvironmentScope.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quill::test {
namespace {

void write(const std::filesystem::path& file, const std::string& text, std::filesystem::perms mode)
{
    std::ofstream(file) << text;
    std::filesystem::permissions(file, mode);
}

// A running demo is found by its file; files of demos that are gone, and files this user did
// not leave there privately, are not.
TEST(DemoRuntimeFile, ListsThePortsOfThisUsersRunningDemosOnly)
{
    TemporaryDirectory session;
    ASSERT_TRUE(session.isValid());
    EnvironmentScope xdg("XDG_RUNTIME_DIR", session.path().c_str());
    const auto folder = RuntimeDirectory::path();
    ASSERT_TRUE(folder);
    const auto own = *folder / ("demo-" + std::to_string(::getpid()) + ".port");
    {
        auto published = DemoRuntimeFile::publish(41234);
        ASSERT_NE(published, nullptr);
        struct stat info {};
        ASSERT_EQ(::stat(own.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(DemoRuntimeFile::runningPorts(), std::vector<int>{41234});
    }
    EXPECT_FALSE(std::filesystem::exists(own)); // gone with its demo
    EXPECT_TRUE(DemoRuntimeFile::runningPorts().empty());

    // A demo that ended without removing its file (pid 2^31-2 is no process).
    const auto stale = *folder / "demo-2147483646.port";
    write(stale, "41235\n", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Files of this process that are no private regular file of this user's, or hold no port.
    const auto target = session.path() + "/elsewhere";
    write(target, "41236\n", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(target, own);
    EXPECT_TRUE(DemoRuntimeFile::runningPorts().empty());
    std::filesystem::remove(own);
    write(own, "41237\n", std::filesystem::perms::all);
    EXPECT_TRUE(DemoRuntimeFile::runningPorts().empty());
    for (const char* garbage : {"", "port", "70000\n", "-1\n", "4123x\n"}) {
        write(own, garbage, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_TRUE(DemoRuntimeFile::runningPorts().empty()) << garbage;
    }
    EXPECT_FALSE(std::filesystem::exists(stale));
}

} // namespace
} // namespace quill::test
