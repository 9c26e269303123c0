/*
 * Checks which folder is chosen for configuration and for data from an XDG variable and HOME. Two
 * parameterised suites share one case type; each test sets both variables for its own duration,
 * asks for the folder and compares paths. The variables must be in place before the lookup,
 * because the lookup is what reads them. The configuration suite also requires the defaults store
 * to lie in the same folder.
 */
#include "FoundationTestSupport.h"

#include "platform/foundation/files/ConfigDirectory.h"
#include "platform/foundation/files/DataDirectory.h"
#include "platform/foundation/UserDefaults.h"
#include "support/EnvironmentScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using quill::ConfigDirectory;
using quill::DataDirectory;
using quill::UserDefaults;

namespace {

using quill::test::EnvironmentScope;

// The field xdg is the value of XDG_CONFIG_HOME in the first suite and of XDG_DATA_HOME in the
// second. A null value stands for a variable that is not set, as opposed to "", which is set but
// empty. The name becomes part of the test's name, so it must be unique within its suite and made
// of letters, digits or underscores.
struct FolderCase {
    const char* name;
    const char* xdg;
    const char* home;
    const char* expected; // nullptr: no folder
};

class ConfigDirectoryTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ConfigDirectoryTest, OneFolderForTheStoreAndTheConfiguration)
{
    const auto& c = GetParam();
    EnvironmentScope xdg("XDG_CONFIG_HOME", c.xdg);
    EnvironmentScope home("HOME", c.home);

    const auto folder = ConfigDirectory::path();
    const auto store = UserDefaults::defaultPath();
    if (!c.expected) {
        EXPECT_EQ(folder, std::nullopt);
        EXPECT_EQ(store, std::nullopt); // never a shared folder such as /tmp/quill
        // Ends the case here, since the checks below dereference the folder.
        return;
    }
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, std::filesystem::path(c.expected));
    EXPECT_EQ(store, *folder / "defaults.json");
}

// An empty or relative XDG value counts as not set: "rel/config" with HOME=/home/u gives
// /home/u/.config/quill, and without HOME it gives no folder at all. An absolute one wins over
// HOME and works without it.
INSTANTIATE_TEST_SUITE_P(
    Environments, ConfigDirectoryTest,
    ::testing::Values(FolderCase{"XdgSet", "/x/config", "/home/u", "/x/config/quill"},
                      FolderCase{"XdgOnly", "/x/config", nullptr, "/x/config/quill"},
                      FolderCase{"HomeOnly", nullptr, "/home/u", "/home/u/.config/quill"},
                      FolderCase{"XdgEmpty", "", "/home/u", "/home/u/.config/quill"},
                      FolderCase{"XdgRelative", "rel/config", "/home/u", "/home/u/.config/quill"},
                      FolderCase{"Neither", nullptr, nullptr, nullptr},
                      FolderCase{"BothEmpty", "", "", nullptr},
                      FolderCase{"OnlyARelativeXdg", "rel/config", nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The data folder follows the same rules with XDG_DATA_HOME and ~/.local/share.
class DataDirectoryTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataDirectoryTest, XdgDataHomeOrTheHomesSharedDataFolder)
{
    const auto& c = GetParam();
    EnvironmentScope xdg("XDG_DATA_HOME", c.xdg);
    EnvironmentScope home("HOME", c.home);
    const auto folder = DataDirectory::path();
    if (!c.expected) {
        EXPECT_EQ(folder, std::nullopt);
        return;
    }
    // Stops the test if there is no folder, because the next line dereferences it.
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, std::filesystem::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DataDirectoryTest,
    ::testing::Values(FolderCase{"XdgSet", "/x/data", "/home/u", "/x/data/quill"},
                      FolderCase{"HomeOnly", nullptr, "/home/u", "/home/u/.local/share/quill"},
                      FolderCase{"XdgRelative", "rel/data", "/home/u", "/home/u/.local/share/quill"},
                      FolderCase{"BothEmpty", "", "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
