/*
 * Plays one served video through the real player and checks what this leaves in the watch history,
 * in the stored favourites and on the screen. Each test calls start() and serveAbc() before
 * playUntilOpen, since the lookup of "abc" needs its answer ready, and then reads the shared
 * history or user defaults back. Both stores are reached through static accessors and outlive a
 * single test, so SetUp empties what these tests depend on.
 */
#include "PlaybackFixture.h"

#include "library/FavoritesList.h"
#include "library/Library.h"
#include "library/WatchHistory.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "playback/FavoriteStar.h"

#include <cmath>

namespace quill::test {
namespace {

// The history, favourites and star of a playback, on the 30 s clip.
class WatchSessionTest : public PlaybackFixture {
protected:
    void SetUp() override
    {
        PlaybackFixture::SetUp();
        Library::history().clear();
        UserDefaults::standardUserDefaults().removeObjectForKey(FavoritesList::kFavoritesKey);
        // Removing the key, rather than setting it to true, leaves the setting at its default. The
        // first test thereby also shows that videos are recorded by default.
        UserDefaults::standardUserDefaults().removeObjectForKey(WatchHistory::kKeepHistoryKey);
    }

    void serveAbc()
    {
        server.respond("/api/v1/videos/abc",
                       FakeResponse::ok(invidiousRecord("[" + stream("/long.mp4") + "]",
                                                        R"("title":"A title","author":"An author","lengthSeconds":30,)"
                                                        R"("videoThumbnails":[{"url":"/vi/abc/default.jpg"}])")));
    }

    // The star in the player's top bar.
    Button* star()
    {
        // The label changes with the star's state, so both titles count as a match. The result is
        // nullptr when no button carries either.
        for (Button* button : findViews<Button>(*session->mp().view()))
            if (button->accessibilityLabel() == FavoriteStar::kAddTitle || button->accessibilityLabel() == FavoriteStar::kRemoveTitle)
                return button;
        return nullptr;
    }

    bool leave()
    {
        // Closing takes effect while the run loop turns, so the wait is part of leaving. False
        // means the player was still presented when the wait ended.
        session->mp().pressDone();
        return runUntil([&] { return !isPresented(); });
    }
};

TEST_F(WatchSessionTest, RecordsTheVideoSavesItsPlaceAndResumesThere)
{
    start();
    serveAbc();
    ASSERT_TRUE(playUntilOpen("abc"));
    auto entry = Library::history().entry("abc");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title, "A title");
    EXPECT_EQ(entry->author, "An author");
    EXPECT_EQ(entry->thumbnail, server.url("/vi/abc/default.jpg"));
    EXPECT_EQ(entry->duration, 30);
    EXPECT_EQ(session->mp().noticeText(), ""); // nothing to resume the first time

    // Pausing saves the place.
    session->mp().pressPlayPause();
    ASSERT_EQ(player().playbackState(), MoviePlaybackState::Paused);
    // The new place is set while paused, so it takes one more play and pause to save it. 12.4 is
    // stored as 12.
    player().setCurrentPlaybackTime(12.4);
    session->mp().pressPlayPause();
    session->mp().pressPlayPause();
    ASSERT_EQ(player().playbackState(), MoviePlaybackState::Paused);
    EXPECT_EQ(Library::history().entry("abc")->position, 12);

    // Done saves it too (paused there, so that a slow machine cannot carry it on).
    session->mp().pressPlayPause();
    ASSERT_TRUE(runUntil([&] { return player().currentPlaybackTime() >= 13.2; }));
    session->mp().pressPlayPause();
    ASSERT_TRUE(Library::history().savePosition("abc", 0, 0)); // only Done can put it back
    ASSERT_TRUE(leave());
    const double saved = Library::history().entry("abc")->position; // where Done found it
    // The pause came at 13.2 or later, which gives at least 13 in whole seconds. The upper bound
    // leaves room for the loop noticing the time late.
    EXPECT_GE(saved, 13);
    EXPECT_LE(saved, 15);

    // Played again: it starts there and says so, and "Start over" goes back to the start.
    ASSERT_TRUE(playUntilOpen("abc"));
    EXPECT_NEAR(player().currentPlaybackTime(), saved, 1.0);
    // saved lies between 13 and 15 here, so "0:" and two digits make a proper time, such as
    // "Resumed at 0:13".
    const std::string resumed = "Resumed at 0:" + std::to_string(int(saved));
    EXPECT_EQ(session->mp().noticeText(), resumed);
    ASSERT_TRUE(session->mp().pressNoticeButton());
    EXPECT_EQ(session->mp().noticeText(), "");
    ASSERT_TRUE(runUntil([&] { return player().currentPlaybackTime() < 1.0; }));
    EXPECT_TRUE(log.contains("Resumed abc at 0:" + std::to_string(int(saved))));
}

TEST_F(WatchSessionTest, NoResumeNearTheEndAndNothingRecordedWhenHistoryIsOff)
{
    start();
    serveAbc();
    HistoryEntry late;
    late.videoId = "abc";
    late.position = 16; // less than 15 s before the end of 30
    late.duration = 30;
    ASSERT_TRUE(Library::history().record(late));
    ASSERT_TRUE(playUntilOpen("abc"));
    // A resumed video would open near 16, so a time below 1.0 shows that it started afresh.
    EXPECT_LT(player().currentPlaybackTime(), 1.0);
    EXPECT_EQ(session->mp().noticeText(), "");
    ASSERT_TRUE(leave());

    // The first half left an entry for "abc". It has to go before the setting is turned off, or
    // the final check would find it.
    ASSERT_TRUE(Library::history().clear());
    UserDefaults::standardUserDefaults().setBool(WatchHistory::kKeepHistoryKey, false);
    ASSERT_TRUE(playUntilOpen("abc"));
    ASSERT_TRUE(leave());
    EXPECT_TRUE(Library::history().entries().empty());
}

TEST_F(WatchSessionTest, TheStarInTheTopBarEditsTheFavourites)
{
    start();
    serveAbc();
    // With another id already stored, the test can tell that adding puts "abc" at the end and that
    // removing takes out "abc" alone.
    UserDefaults::standardUserDefaults().setObject(FavoritesList::kFavoritesKey, JsonArray{"other"});
    ASSERT_TRUE(playUntilOpen("abc"));
    Button* button = star();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibilityLabel(), FavoriteStar::kAddTitle);
    ASSERT_TRUE(tap(*button));
    EXPECT_EQ(button->accessibilityLabel(), FavoriteStar::kRemoveTitle);
    // A list built anew on the defaults shows what the tap stored, apart from what the button
    // displays.
    EXPECT_EQ(FavoritesList(UserDefaults::standardUserDefaults()).ids(), (std::vector<std::string>{"other", "abc"}));
    ASSERT_TRUE(tap(*button));
    EXPECT_EQ(button->accessibilityLabel(), FavoriteStar::kAddTitle);
    EXPECT_EQ(FavoritesList(UserDefaults::standardUserDefaults()).ids(), (std::vector<std::string>{"other"}));
}

} // namespace
} // namespace quill::test
