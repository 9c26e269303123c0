// Direct playback (the stored lists' own) records the watch history and shows the star,
// as the player session does.
#include "screens/StoredListFixture.h"

#include "app/AppDelegate.h"
#include "library/Library.h"
#include "library/WatchHistory.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/table/TableView.h"
#include "playback/FavoriteStar.h"
#include "screens/FavoritesViewController.h"

namespace quill::test {
namespace {

TEST_F(StoredListFixture, APlayedFavouriteGoesFirstInTheHistoryWithItsStarLit)
{
    // The history is reached through a static accessor, so entries left from before could
    // otherwise satisfy the lookup below.
    Library::history().clear();
    serveRecord("b");
    useCatalogue(Backend::Invidious, 1);
    server.respond("/api/v1/trending", FakeResponse::ok("[]"));
    UserDefaults::standardUserDefaults().setObject("favorites", JsonArray{"b"});
    launch();
    ASSERT_TRUE(pressTab(MainLayout::kFavoritesTab));
    auto& favorites = *rootScreen<FavoritesViewController>(MainLayout::kFavoritesTab);
    // Waits for the favourite's row, since a tap needs it to be there.
    ASSERT_TRUE(runUntil([&] { return favorites.tableView().numberOfRowsInSection(0) == 1; }));

    ASSERT_TRUE(tapRow(favorites.tableView(), 0));
    ASSERT_TRUE(isPresented(favorites.playback(), 0));
    // The expected values come from record("b"): 125 is its lengthSeconds, and 3.jpg is the last
    // of its four thumbnails, numbered 0 to 3.
    const auto entry = Library::history().entry("b");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title, "Title b");
    EXPECT_EQ(entry->author, "Author b");
    EXPECT_EQ(entry->duration, 125);
    EXPECT_EQ(entry->thumbnail, server.url("/vi/b/3.jpg"));
    // A lit star is known by its label offering removal; one such button among all in the player's
    // view is enough.
    bool starLit = false;
    for (Button* button : findViews<Button>(*favorites.playback().mp()->view()))
        starLit = starLit || button->accessibilityLabel() == FavoriteStar::kRemoveTitle;
    EXPECT_TRUE(starLit);
    // Posted by hand, because the fixture's streams are delayed by 60 seconds and do not finish
    // during the test.
    finish(favorites.playback(), 2);
}

} // namespace
} // namespace quill::test
