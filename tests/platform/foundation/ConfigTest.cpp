/*
 * Checks a store of named string settings that starts from the caller's defaults, is overlaid with
 * a JSON file, and can be saved. Loading does not fail: a missing file leaves the defaults in
 * silence, while a malformed file or a value of the wrong type leaves them and writes a log line.
 * Saving does report failure, by its return value and in the log. Each test works in a temporary
 * folder of its own.
 */
#include "FoundationTestSupport.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

using quill::Config;
using quill::Json;
using quill::test::LogCapture;
using quill::test::TempDir;
using quill::test::permissionsOf;
using quill::test::readAll;
using quill::test::writeAll;

namespace {

// Defaults as a caller hands them in; the platform knows no key of its own.
Config defaults()
{
    return Config({{"address", "https://a.test"}, {"base", "https://b.test/v1"}});
}

} // namespace

TEST(Config, HoldsWhatTheCallerHandsIn)
{
    EXPECT_EQ(Config().value("address"), std::nullopt);
    EXPECT_EQ(defaults().value("address"), "https://a.test");

    TempDir dir;
    LogCapture log;
    Config missing = Config::load(dir / "absent.json", defaults());
    EXPECT_EQ(missing.value("base"), "https://b.test/v1");
    EXPECT_EQ(Config::load(dir / "absent.json").value("base"), std::nullopt);
    EXPECT_TRUE(log.lines().empty()); // no file is the normal case
}

TEST(Config, FileOverridesStringValuesOnly)
{
    TempDir dir;
    // One entry for each way a value can turn out: address replaces a default, key is new, base
    // has the wrong type, clientId is empty and secret is null.
    writeAll(dir / "config.json", R"({"address": "http://127.0.0.1:9",
        "key": "k-123", "base": 5, "clientId": "", "secret": null})");
    LogCapture log;
    Config c = Config::load(dir / "config.json", defaults());

    EXPECT_EQ(c.value("address"), "http://127.0.0.1:9");
    EXPECT_EQ(c.value("key"), "k-123");
    EXPECT_EQ(c.value("base"), "https://b.test/v1"); // 5 ignored
    EXPECT_EQ(c.value("clientId"), std::nullopt);     // empty: none
    EXPECT_EQ(c.value("secret"), std::nullopt);
    EXPECT_TRUE(log.contains("base is not a string"));
}

TEST(Config, MalformedFileGivesDefaultsAndALogLine)
{
    // In turn: an object cut off before its closing brace, an array, an empty file and a bare
    // string.
    for (const char* contents : {"{\"key\": \"k\"", "[\"k\"]", "", "\"k\""}) {
        TempDir dir;
        writeAll(dir / "config.json", contents);
        LogCapture log;
        Config c = Config::load(dir / "config.json", defaults());
        // Nothing is taken from a broken file, not even the pair that is complete before the cut.
        EXPECT_EQ(c.value("key"), std::nullopt) << contents;
        EXPECT_EQ(c.value("base"), "https://b.test/v1");
        EXPECT_TRUE(log.contains("is not a JSON object")) << contents;
    }
}

TEST(Config, SaveIsPrivateAndLoadsBack)
{
    TempDir dir;
    const auto file = dir / "quill" / "config.json";
    std::filesystem::create_directories(file.parent_path());
    writeAll(file, "{}");
    // The file already exists and others can read it, so save has to narrow its permissions and
    // not merely create new files as private.
    std::filesystem::permissions(file, std::filesystem::perms(0644));

    Config c;
    c.setValue("secret", "s3cret");
    ASSERT_TRUE(c.save(file));
    EXPECT_EQ(permissionsOf(file), 0600u);
    EXPECT_EQ(Config::load(file).value("secret"), "s3cret");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1); // no temporary file left

    LogCapture log;
    writeAll(dir / "file", "x");
    // Here "file" is a regular file, so nothing can be created below it and the save must fail.
    EXPECT_FALSE(c.save(dir / "file" / "config.json"));
    EXPECT_TRUE(log.contains("could not be written"));
}
