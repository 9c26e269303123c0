#include "platform/keychain/Keychain.h"
#include "platform/keychain/PrivateSecretService.h"
#include "support/LogCapture.h"
#include "support/TestDependency.h"

#include <libsecret/secret.h>

#include <gtest/gtest.h>

#include <memory>

namespace quill::test {
namespace {

constexpr const char* kSchema = "org.quill.Quill.TestToken";
constexpr const char* kToken = "ya29.a0KeychainTestToken";

class KeychainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service(); }
    // One private service for the whole program, made before any Secret Service call.
    static PrivateSecretService& service()
    {
        static PrivateSecretService instance;
        return instance;
    }
    void SetUp() override
    {
        QUILL_SKIP_OR_FAIL_WITHOUT(service().available()) << service().problem();
        Keychain clean(Keychain::Backend::SecretService, kSchema);
        clean.setString(std::nullopt, "accessToken");
        clean.setString(std::nullopt, "refreshToken");
    }
    LogCapture log;
};

TEST_F(KeychainTest, ItemsLiveInTheSecretServiceAndSurviveANewStore)
{
    {
        Keychain keychain(Keychain::Backend::SecretService, kSchema);
        EXPECT_EQ(keychain.stringForKey("accessToken"), std::nullopt);
        keychain.setString(std::string("first"), "accessToken");
        keychain.setString(std::string(kToken), "accessToken"); // replaces
        keychain.setString(std::string("1//refresh"), "refreshToken");
        EXPECT_TRUE(keychain.usesSecretService());
    }
    Keychain restarted(Keychain::Backend::SecretService, kSchema); // as after a restart
    EXPECT_EQ(restarted.stringForKey("accessToken"), kToken);
    EXPECT_EQ(restarted.stringForKey("refreshToken"), "1//refresh");

    // One item per name, labelled for Quill, found by its "name" attribute.
    SecretSchema schema{};
    schema.name = kSchema;
    schema.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
    GError* error = nullptr;
    GList* items = secret_password_search_sync(&schema, SECRET_SEARCH_ALL, nullptr, &error, "name", "accessToken",
                                               nullptr);
    ASSERT_EQ(error, nullptr) << error->message;
    ASSERT_EQ(g_list_length(items), 1u);
    gchar* label = secret_retrievable_get_label(SECRET_RETRIEVABLE(items->data));
    EXPECT_STREQ(label, "Quill accessToken");
    g_free(label);
    g_list_free_full(items, g_object_unref);

    // Writing an absent value removes the item; removing it again is fine.
    restarted.setString(std::nullopt, "accessToken");
    restarted.setString(std::nullopt, "accessToken");
    EXPECT_EQ(Keychain(Keychain::Backend::SecretService, kSchema).stringForKey("accessToken"), std::nullopt);
    EXPECT_EQ(restarted.stringForKey("refreshToken"), "1//refresh");
    EXPECT_TRUE(restarted.usesSecretService());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeychainTest, AnotherSchemaDoesNotSeeTheItems)
{
    Keychain ours(Keychain::Backend::SecretService, kSchema);
    ours.setString(std::string(kToken), "accessToken");
    Keychain other(Keychain::Backend::SecretService, "org.quill.Quill.OtherTestToken");
    EXPECT_EQ(other.stringForKey("accessToken"), std::nullopt);
}

// A locked keyring that nobody unlocks (no prompter answers): the store does not hang, it
// keeps the items in memory and says so once, never with the value. Without a prompter the
// keyring stays locked afterwards, so this test comes last (ctest runs each test in a process
// of its own, with a service of its own).
TEST_F(KeychainTest, LockedKeyringFallsBackToMemory)
{
    GError* error = nullptr;
    SecretService* secrets = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
    ASSERT_NE(secrets, nullptr) << error->message;
    SecretCollection* collection =
        secret_collection_for_alias_sync(secrets, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    ASSERT_NE(collection, nullptr);
    GList* objects = g_list_append(nullptr, collection);
    secret_service_lock_sync(secrets, objects, nullptr, nullptr, &error);
    g_list_free(objects);
    ASSERT_EQ(error, nullptr) << error->message;
    ASSERT_TRUE(secret_collection_get_locked(collection));

    Keychain keychain(Keychain::Backend::SecretService, kSchema, std::chrono::milliseconds(1500));
    keychain.setString(std::string(kToken), "accessToken");
    keychain.setString(std::string("1//refresh"), "refreshToken");
    EXPECT_FALSE(keychain.usesSecretService());
    EXPECT_EQ(keychain.stringForKey("accessToken"), kToken);
    keychain.setString(std::nullopt, "refreshToken");
    EXPECT_EQ(keychain.stringForKey("refreshToken"), std::nullopt);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("kept in memory"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find(kToken), std::string::npos);

    // Unlocked again for the other tests (the test password).
    objects = g_list_append(nullptr, collection);
    secret_service_unlock_sync(secrets, objects, nullptr, nullptr, &error);
    g_list_free(objects);
    g_clear_error(&error);
    g_object_unref(collection);
    g_object_unref(secrets);
}

} // namespace
} // namespace quill::test
