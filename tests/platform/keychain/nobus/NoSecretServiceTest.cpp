/*
 * Checks what a Keychain does when no Secret Service can be reached: it holds items in memory and
 * says so in a single log line. The bus address is replaced during static initialisation, and each
 * test then builds a Keychain of its own. Where log lines are counted, the LogCapture comes before
 * the Keychain, so that nothing logged on the way is missed.
 */
#include "platform/keychain/Keychain.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace quill::test {
namespace {

// This program runs without any session bus, whatever its environment has: set before
// main, ahead of every D-Bus call.
const bool kNoBus = [] {
    // The last argument, 1, overwrites an address inherited from the environment; with 0 an
    // inherited one would stay in force.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quill-test-no-bus", 1);
    return true;
}();

constexpr const char* kToken = "ya29.a0NoBusToken";

TEST(NoSecretServiceTest, TokensLiveInMemoryAndTheLogSaysSoOnce)
{
    ASSERT_TRUE(kNoBus);
    LogCapture log;
    Keychain keychain;
    EXPECT_EQ(keychain.stringForKey("refreshToken"), std::nullopt);
    keychain.setString(std::string(kToken), "accessToken");
    keychain.setString(std::string("1//refresh"), "refreshToken");
    EXPECT_EQ(keychain.stringForKey("accessToken"), kToken);
    EXPECT_EQ(keychain.stringForKey("refreshToken"), "1//refresh");
    // Setting nullopt removes the item: the key then reads like one that was never set.
    keychain.setString(std::nullopt, "refreshToken");
    EXPECT_EQ(keychain.stringForKey("refreshToken"), std::nullopt);
    EXPECT_FALSE(keychain.usesSecretService());

    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("kept in memory"), std::string::npos) << lines[0];
    // The log line must not give away the token's value.
    EXPECT_EQ(lines[0].find(kToken), std::string::npos);
}

TEST(NoSecretServiceTest, PrepareFindsOutAheadOfTheFirstItem)
{
    LogCapture log;
    Keychain keychain;
    keychain.prepare();
    EXPECT_FALSE(keychain.usesSecretService());
    // The line is already there before any item was read or written; the calls below must not add
    // a second.
    EXPECT_EQ(log.lines().size(), 1u);
    keychain.prepare();
    keychain.setString(std::string(kToken), "accessToken");
    EXPECT_EQ(keychain.stringForKey("accessToken"), kToken);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(NoSecretServiceTest, WithoutTheModuleTokensLiveInMemory)
{
    const char* saved = std::getenv(SecretServiceStore::kEnvironmentVariable);
    // Copied, since the setenv below may invalidate the pointer from getenv.
    std::string module = saved ? saved : "";
    setenv(SecretServiceStore::kEnvironmentVariable, "/proc/self/exe", 1); // a program, not a module
    LogCapture log;
    Keychain keychain;
    keychain.setString(std::string(kToken), "accessToken");
    EXPECT_EQ(keychain.stringForKey("accessToken"), kToken);
    EXPECT_FALSE(keychain.usesSecretService());
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("module was not loaded"), std::string::npos) << lines[0];
    setenv(SecretServiceStore::kEnvironmentVariable, module.c_str(), 1);
}

TEST(NoSecretServiceTest, MemoryStoreIsPrivateToEachObject)
{
    Keychain first(Keychain::Backend::Memory);
    first.setString(std::string(kToken), "accessToken");
    EXPECT_EQ(Keychain(Keychain::Backend::Memory).stringForKey("accessToken"), std::nullopt);
}

} // namespace
} // namespace quill::test
