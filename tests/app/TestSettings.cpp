/*
 * Creates one temporary folder per process on the first call to folder() and points the standard
 * settings store into it. reset() and makeFolder() both go through folder(), so whichever is
 * called first does the placing.
 */
#include "TestSettings.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace quill::test {

const std::filesystem::path& TestSettings::folder()
{
    static const std::filesystem::path path = [] {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "quill-app-tests-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        std::filesystem::path made(pattern);
        UserDefaults::setStandardPath(made / "defaults.json");
        // An atexit handler cannot capture, so the path is kept in a static.
        static const std::filesystem::path removeAtExit = made;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        return made;
    }();
    return path;
}

UserDefaults& TestSettings::reset(const std::string& json)
{
    const auto file = folder() / "defaults.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << json;
    }
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // Writing the file would have no effect on a store that was already opened at another path.
    if (defaults.path() != file)
        throw std::logic_error("the standard settings store was used before TestSettings placed it");
    // Makes the existing store object take up the text just written, which the closed scope above
    // has flushed.
    defaults.synchronize();
    return defaults;
}

std::filesystem::path TestSettings::makeFolder(const std::string& name)
{
    auto path = folder() / name;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(path);
    return path;
}

} // namespace quill::test
