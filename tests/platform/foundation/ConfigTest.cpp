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

const char* const kCredentials[] = {Config::kWevidiKey, Config::kWevidiUserId, Config::kOauthClientId,
                                    Config::kOauthClientSecret};
const char* const kAddresses[] = {Config::kDefaultApiEndpoint, Config::kFixedInvidiousBase,
                                  Config::kWevidiEndpoint, Config::kOpenIdConfigurationUrl,
                                  Config::kDataApiBase};

} // namespace

TEST(Config, DefaultsHaveAddressesButNoCredentials)
{
    Config c;
    for (const char* key : kAddresses) {
        ASSERT_TRUE(c.value(key)) << key;
        EXPECT_EQ(c.value(key)->rfind("https://", 0), 0u) << key;
    }
    EXPECT_TRUE(c.value(Config::kDefaultApiEndpoint)->ends_with("/api/v1"));
    EXPECT_TRUE(c.value(Config::kOpenIdConfigurationUrl)->ends_with("/.well-known/openid-configuration"));
    for (const char* key : kCredentials)
        EXPECT_EQ(c.value(key), std::nullopt) << key;

    TempDir dir;
    LogCapture log;
    Config missing = Config::load(dir / "absent.json");
    EXPECT_EQ(missing.value(Config::kDataApiBase), c.value(Config::kDataApiBase));
    EXPECT_TRUE(log.lines().empty()); // no file is the normal case
}

TEST(Config, FileOverridesStringValuesOnly)
{
    TempDir dir;
    writeAll(dir / "config.json", R"({"fixedInvidiousBase": "http://127.0.0.1:9",
        "wevidiKey": "k-123", "dataApiBase": 5, "oauthClientId": "", "oauthClientSecret": null})");
    LogCapture log;
    Config c = Config::load(dir / "config.json");

    EXPECT_EQ(c.value(Config::kFixedInvidiousBase), "http://127.0.0.1:9");
    EXPECT_EQ(c.value(Config::kWevidiKey), "k-123");
    EXPECT_EQ(c.value(Config::kDataApiBase), Config().value(Config::kDataApiBase)); // 5 ignored
    EXPECT_EQ(c.value(Config::kOauthClientId), std::nullopt);                        // empty: none
    EXPECT_EQ(c.value(Config::kOauthClientSecret), std::nullopt);
    EXPECT_EQ(c.value(Config::kDefaultApiEndpoint), Config().value(Config::kDefaultApiEndpoint));
    EXPECT_TRUE(log.contains("dataApiBase is not a string"));
}

TEST(Config, MalformedFileGivesDefaultsAndALogLine)
{
    for (const char* contents : {"{\"wevidiKey\": \"k\"", "[\"k\"]", "", "\"k\""}) {
        TempDir dir;
        writeAll(dir / "config.json", contents);
        LogCapture log;
        Config c = Config::load(dir / "config.json");
        EXPECT_EQ(c.value(Config::kWevidiKey), std::nullopt) << contents;
        EXPECT_EQ(c.value(Config::kDataApiBase), Config().value(Config::kDataApiBase));
        EXPECT_TRUE(log.contains("is not a JSON object")) << contents;
    }
}

TEST(Config, SaveIsPrivateAndLoadsBack)
{
    TempDir dir;
    const auto file = dir / "quill" / "config.json";
    std::filesystem::create_directories(file.parent_path());
    writeAll(file, "{}");
    std::filesystem::permissions(file, std::filesystem::perms(0644));

    Config c;
    c.setValue(Config::kOauthClientSecret, "s3cret");
    ASSERT_TRUE(c.save(file));
    EXPECT_EQ(permissionsOf(file), 0600u);
    EXPECT_EQ(Config::load(file).value(Config::kOauthClientSecret), "s3cret");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1); // no temporary file left

    LogCapture log;
    writeAll(dir / "file", "x");
    EXPECT_FALSE(c.save(dir / "file" / "config.json"));
    EXPECT_TRUE(log.contains("could not be written"));
}

TEST(Config, SharedReferenceOutlivesReplacement)
{
    Config first;
    first.setValue(Config::kWevidiKey, "first");
    Config::setShared(first);
    const Config& held = Config::shared();
    Config second;
    second.setValue(Config::kWevidiKey, "second");
    Config::setShared(second);

    EXPECT_EQ(held.value(Config::kWevidiKey), "first"); // still alive (ASan would tell)
    EXPECT_EQ(Config::shared().value(Config::kWevidiKey), "second");
    Config::setShared(Config());
}
