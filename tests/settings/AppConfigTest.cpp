/*
 * Checks the built-in configuration values, the shared configuration and the default file path,
 * all through AppConfig's static functions. The shared configuration belongs to the whole process,
 * so the tests that replace it finish by setting the defaults again. The last test also changes
 * two environment variables and puts them back before it ends.
 */
#include "settings/AppConfig.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace quill::test {
namespace {

const char* const kCredentials[] = {AppConfig::kWevidiKey, AppConfig::kWevidiUserId, AppConfig::kOauthClientId,
                                    AppConfig::kOauthClientSecret};
const char* const kAddresses[] = {AppConfig::kDefaultApiEndpoint, AppConfig::kFixedInvidiousBase,
                                  AppConfig::kWevidiEndpoint, AppConfig::kOpenIdConfigurationUrl,
                                  AppConfig::kDataApiBase};

TEST(AppConfig, DefaultsHaveAddressesButNoCredentials)
{
    const Config c = AppConfig::defaults();
    for (const char* key : kAddresses) {
        // Stops the test on a missing key, because the next line dereferences the optional.
        ASSERT_TRUE(c.value(key)) << key;
        // A search backwards from position 0 can match only at the start, so a result of 0 means
        // the value has this prefix.
        EXPECT_EQ(c.value(key)->rfind("https://", 0), 0u) << key;
    }
    EXPECT_TRUE(c.value(AppConfig::kDefaultApiEndpoint)->ends_with("/api/v1"));
    EXPECT_TRUE(c.value(AppConfig::kOpenIdConfigurationUrl)->ends_with("/.well-known/openid-configuration"));
    for (const char* key : kCredentials)
        EXPECT_EQ(c.value(key), std::nullopt) << key;
}

TEST(AppConfig, SharedReferenceOutlivesReplacement)
{
    Config first;
    first.setValue(AppConfig::kWevidiKey, "first");
    AppConfig::setShared(first);
    const Config& held = AppConfig::shared();
    Config second;
    second.setValue(AppConfig::kWevidiKey, "second");
    AppConfig::setShared(second);

    EXPECT_EQ(held.value(AppConfig::kWevidiKey), "first"); // still alive (ASan would tell)
    EXPECT_EQ(AppConfig::shared().value(AppConfig::kWevidiKey), "second");
    AppConfig::setShared(AppConfig::defaults());
}

TEST(AppConfig, WithoutAConfigurationFolderTheBuiltInValuesAndALogLine)
{
    // Copies, since changing the environment may invalidate the pointers getenv returned. An empty
    // optional records that the variable was unset, which differs from set but empty.
    std::optional<std::string> xdg, home;
    if (const char* v = std::getenv("XDG_CONFIG_HOME"))
        xdg = v;
    if (const char* v = std::getenv("HOME"))
        home = v;
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");

    EXPECT_EQ(AppConfig::defaultPath(), std::nullopt);
    // Must exist before shared() is called below, as that call does the loading and writes the
    // line.
    LogCapture log;
    AppConfig::setSharedPath({}); // the next use loads from the default place
    EXPECT_EQ(AppConfig::shared().value(AppConfig::kDataApiBase), AppConfig::defaults().value(AppConfig::kDataApiBase));
    EXPECT_TRUE(log.contains("configuration file not read (neither XDG_CONFIG_HOME nor HOME is set); using built-in values"));

    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(AppConfig::defaultPath(), std::filesystem::path("/home/u/.config/quill/config.json"));
    xdg ? ::setenv("XDG_CONFIG_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
    AppConfig::setShared(AppConfig::defaults());
}

} // namespace
} // namespace quill::test
