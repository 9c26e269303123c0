#include "platform/media/MediaEngineLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using quill::MediaEngineLoader;

// The module is loaded from the variable, next to the program or from the installed lib
// folder, and nowhere else: no path of the build is compiled in.
TEST(MediaEngineLoader, LooksOnlyAtTheVariableNextToTheProgramAndInTheInstalledLibFolder)
{
    const std::string dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const std::string module = MediaEngineLoader::kModuleFileName;
    const std::vector<std::string> fixed = {dir + "/" + module, dir + "/../lib/quill/" + module};

    const char* given = std::getenv(MediaEngineLoader::kEnvironmentVariable);
    const std::optional<std::string> saved = given ? std::optional<std::string>(given) : std::nullopt;

    unsetenv(MediaEngineLoader::kEnvironmentVariable);
    EXPECT_EQ(MediaEngineLoader::candidatePaths(), fixed);
    setenv(MediaEngineLoader::kEnvironmentVariable, "", 1);
    EXPECT_EQ(MediaEngineLoader::candidatePaths(), fixed);
    setenv(MediaEngineLoader::kEnvironmentVariable, "/opt/engine.so", 1);
    std::vector<std::string> withVariable = {"/opt/engine.so"};
    withVariable.insert(withVariable.end(), fixed.begin(), fixed.end());
    EXPECT_EQ(MediaEngineLoader::candidatePaths(), withVariable);

    if (saved)
        setenv(MediaEngineLoader::kEnvironmentVariable, saved->c_str(), 1);
    else
        unsetenv(MediaEngineLoader::kEnvironmentVariable);
}
