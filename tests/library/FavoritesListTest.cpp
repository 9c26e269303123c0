/*
 * Checks a list of ids kept under one key of a UserDefaults file. The tests write raw values to
 * that key, edit through FavoritesList and then look at both the ids and the stored JSON. Edits
 * have to work on the current file, not on an earlier read, since another process may have changed
 * it.
 */
#include "platform/foundation/FoundationTestSupport.h"

#include "library/FavoritesList.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

using test::TempDir;
using Ids = std::vector<std::string>;

TEST(FavoritesList, AppendsOnceRemovesEveryOccurrenceAndDropsTheEmptyKey)
{
    TempDir dir;
    UserDefaults store(dir / "defaults.json");
    // The 7 is left out of ids() but kept in storage, and the repeated "a" stays visible until
    // remove("a") takes out both.
    store.setObject(FavoritesList::kFavoritesKey, JsonArray{"a", 7, "b", "a"});
    FavoritesList favorites(store);

    ASSERT_TRUE(favorites.add("c"));
    ASSERT_TRUE(favorites.add("b")); // already there
    EXPECT_EQ(favorites.ids(), (Ids{"a", "b", "a", "c"}));
    EXPECT_TRUE(favorites.contains("c"));

    ASSERT_TRUE(favorites.remove("a"));
    EXPECT_EQ(favorites.ids(), (Ids{"b", "c"}));
    EXPECT_FALSE(favorites.contains("a"));
    // The entry that is no id stays where it was.
    EXPECT_EQ(Json::serialize(*store.objectForKey(FavoritesList::kFavoritesKey)), R"([7,"b","c"])");

    store.setObject(FavoritesList::kFavoritesKey, JsonArray{"x"});
    ASSERT_TRUE(favorites.remove("x"));
    // Removing the last id deletes the key; an empty array would still be found here.
    EXPECT_FALSE(store.objectForKey(FavoritesList::kFavoritesKey));

    // A value that is no list counts as none.
    store.setString(FavoritesList::kFavoritesKey, "x");
    ASSERT_TRUE(favorites.add("y"));
    EXPECT_EQ(favorites.ids(), (Ids{"y"}));
}

TEST(FavoritesList, AnOutsideWriteBetweenReadAndEditIsKept)
{
    TempDir dir;
    UserDefaults store(dir / "defaults.json");
    UserDefaults outside(dir / "defaults.json"); // `quill defaults write` in another process
    FavoritesList favorites(store);
    ASSERT_TRUE(favorites.add("mine1"));
    // This read leaves the store with a view that lacks "theirs", so the edits below must read the
    // file again.
    ASSERT_FALSE(favorites.contains("theirs")); // what the app has read

    outside.setObject(FavoritesList::kFavoritesKey, JsonArray{"mine1", "theirs"});
    outside.setString("apiEndpoint", "https://other.example/api/v1");
    ASSERT_TRUE(favorites.add("mine2"));
    ASSERT_TRUE(favorites.remove("mine1"));

    // Picks up what the other object wrote before the values are read.
    outside.synchronize();
    EXPECT_EQ(Json::serialize(*outside.objectForKey(FavoritesList::kFavoritesKey)), R"(["theirs","mine2"])");
    EXPECT_EQ(outside.stringForKey("apiEndpoint"), "https://other.example/api/v1");
}

} // namespace
} // namespace quill
