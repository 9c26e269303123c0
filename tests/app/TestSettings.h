#pragma once

#include "platform/foundation/UserDefaults.h"

#include <filesystem>
#include <string>

namespace quill::test {

// The settings store of this test program: the process's standard store, placed in a
// private temporary folder the first time any of these is called (so call one before
// anything else touches UserDefaults::standardUserDefaults()).
class TestSettings {
public:
    TestSettings() = delete;

    // The standard store, its file now holding exactly json (a JSON object text).
    static UserDefaults& reset(const std::string& json = "{}");
    static const std::filesystem::path& folder();
    // A new empty folder below folder() (for a store or a configuration of its own).
    static std::filesystem::path makeFolder(const std::string& name);
};

} // namespace quill::test
