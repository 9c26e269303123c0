/*
 * Plays videos through the session against the fixture's fake server and follows them from the
 * lookup to the end. The server's answer is set first, then playVideo starts the lookup, and
 * runUntil turns the run loop until the awaited state is there. The tests watch the overlay, the
 * network indicator, the presented player, the now-playing info, the background task and the log,
 * and check which of them remain after Done, the end of the clip, an error or an expired task. The
 * application and the centres are shared objects, not made anew by the tests here.
 */
#include "PlaybackFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/ui/alerts/AlertView.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/application/Window.h"

namespace quill::test {
namespace {

using VideoPlayerTest = PlaybackFixture;

TEST_F(VideoPlayerTest, PlaysTheChosenStreamFullScreenWithOverlayIndicatorNowPlayingAndTask)
{
    start(Backend::Invidious, 1);
    // The answer waits, so the loading look can be seen.
    FakeResponse record = FakeResponse::ok(invidiousRecord("[" + stream("/long.mp4?360") + "," + stream("/long.mp4?720") + "]"));
    record.delay = std::chrono::milliseconds(300);
    server.respond("/api/v1/videos/abc", record);

    auto& application = Application::sharedApplication();
    session->playVideo("abc", host);
    // Read straight after playVideo with no turn of the loop, so the overlay and the indicator
    // must be up before it returns. The size is asserted because the first element is used next.
    auto huds = ProgressHUD::visibleHUDs();
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_EQ(huds[0]->superview(), host.get());
    EXPECT_EQ(huds[0]->accessibilityLabel(), "Loading...");
    EXPECT_TRUE(application.isNetworkActivityIndicatorVisible());
    EXPECT_FALSE(isPresented());

    ASSERT_TRUE(runUntil([&] { return isPresented(); }));
    EXPECT_FALSE(overlayUp());
    EXPECT_FALSE(application.isNetworkActivityIndicatorVisible());
    // The two entries differ only in the query, which shows which was taken: defRes 1 on Invidious
    // means the second.
    EXPECT_EQ(player().contentURL(), server.url("/long.mp4?720"));
    EXPECT_TRUE(log.contains("wat = " + server.url("/long.mp4?720")));
    EXPECT_EQ(player().movieSourceType(), MovieSourceType::File);
    EXPECT_EQ(player().controlStyle(), MovieControlStyle::Fullscreen);
    // With this off the player stays up when a clip ends, which
    // PlayedToTheEndStaysPresentedUntilDone depends on.
    EXPECT_FALSE(session->mp().dismissesOnFinish());
    EXPECT_TRUE(session->mp().isFirstResponder());
    EXPECT_EQ(server.requestCount("/api/v1/videos/abc"), 1u);

    const auto& info = NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, "A title");
    EXPECT_EQ(info->artist, "An author");
    EXPECT_TRUE(application.isBackgroundTaskOpen(session->bgTaskID()));
    EXPECT_TRUE(runUntil([&] { return player().playbackState() == MoviePlaybackState::Playing; }));

    // Done: reason 2, logged without a description; stopped, dismissed, task ended, cleared.
    const auto task = session->bgTaskID();
    session->mp().pressDone();
    // Waits for both the dismissal and the clearing of the info, so the test does not depend on
    // which comes first.
    ASSERT_TRUE(runUntil([&] { return !isPresented() && !NowPlayingInfoCenter::defaultCenter().nowPlayingInfo(); }));
    EXPECT_TRUE(log.contains("ERROR = (null)"));
    // The id was copied before Done, so this asks about the task that was open then, whatever the
    // session holds now.
    EXPECT_FALSE(application.isBackgroundTaskOpen(task));
    EXPECT_EQ(player().playbackState(), MoviePlaybackState::Stopped);
    EXPECT_FALSE(session->mp().isFirstResponder());
    // Done writes an ERROR line to the log but must not show the user an alert.
    EXPECT_TRUE(visibleAlerts().empty());
}

// The same defRes of 1 that takes the second Invidious entry takes the first source here.
TEST_F(VideoPlayerTest, WevidiTakesTheFirstSourceAndItsCreatorKey)
{
    start(Backend::Wevidi, 1);
    // The body is put together at run time because the stream addresses come from the running fake
    // server.
    server.respond("/api", FakeResponse::ok(R"({"video_id":"w1","title":"W title","author_displayname":"W author","sources":[{"source":")"
                                            + server.url("/long.mp4?first") + R"("},{"source":")" + server.url("/long.mp4?second") + R"("}]})"));
    session->playVideo("w1", host);
    ASSERT_TRUE(runUntil([&] { return isPresented(); }));
    EXPECT_EQ(player().contentURL(), server.url("/long.mp4?first"));
    const auto& info = NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, "W title");
    EXPECT_EQ(info->artist, "W author");
    EXPECT_FALSE(overlayUp());
}

TEST_F(VideoPlayerTest, ARecordWithoutTitleOrCreatorSetsNowPlayingWithWhatItHas)
{
    start();
    // The second argument supplies the record's other fields: there is no title, and the author is
    // a number. A number is not turned into text, so the artist stays empty.
    server.respond("/api/v1/videos/abc", FakeResponse::ok(invidiousRecord("[" + stream("/long.mp4") + "]", R"("author":7)")));
    session->playVideo("abc", host);
    ASSERT_TRUE(runUntil([&] { return isPresented(); }));
    // The single entry served defRes 1.
    EXPECT_EQ(player().contentURL(), server.url("/long.mp4"));
    const auto& info = NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    // The info must be set even though both of its texts are empty.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, "");
    EXPECT_EQ(info->artist, "");
}

// Every way the lookup can come to nothing: the overlay and the indicator go, one log line
// says why, nothing is presented and nothing else is asked of the server.
TEST_F(VideoPlayerTest, NothingPlayableRemovesTheOverlayWritesOneLineAndPresentsNothing)
{
    start();
    struct Case {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"a list instead of a record", "[]"},
        {"null", "null"},
        {"no stream entries", invidiousRecord("[]")},
        {"no stream list", R"({"title":"t"})"},
        {"a stream that is not http", invidiousRecord(R"([{"url":"ftp://127.0.0.1/x.mp4"}])")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.respond("/api/v1/videos/abc", FakeResponse::ok(c.body));
        const auto before = log.lines().size();
        const auto requests = server.requestCount();
        session->playVideo("abc", host);
        // Without this check, the wait for the overlay to go could pass although it had never been
        // shown.
        EXPECT_TRUE(overlayUp());
        ASSERT_TRUE(runUntil([&] { return !overlayUp(); }));
        // What follows are mostly things that must not happen, so they are checked after settle()
        // and not at the moment the overlay goes.
        settle();
        EXPECT_FALSE(Application::sharedApplication().isNetworkActivityIndicatorVisible());
        EXPECT_FALSE(isPresented());
        EXPECT_EQ(server.requestCount(), requests + 1);
        auto lines = log.lines();
        int notPlayed = 0;
        for (auto i = before; i < lines.size(); ++i) {
            // A find result of 0 means the line starts with this text; the comparison then adds 1.
            // The "wat = " line belongs to a chosen stream, so it must be absent.
            notPlayed += lines[i].find("Video abc not played: ") == 0;
            EXPECT_EQ(lines[i].find("wat = "), std::string::npos) << lines[i];
        }
        EXPECT_EQ(notPlayed, 1);
        EXPECT_FALSE(NowPlayingInfoCenter::defaultCenter().nowPlayingInfo());
        EXPECT_TRUE(visibleAlerts().empty());
    }
}

TEST_F(VideoPlayerTest, ALookupFailingTwiceShowsTheClientsAlertAndRemovesTheOverlay)
{
    start();
    server.respond("/api/v1/videos/abc", FakeResponse::withStatus(500));
    session->playVideo("abc", host);
    ASSERT_TRUE(runUntil([&] { return !overlayUp() && !visibleAlerts().empty(); }));
    // The failed request is made once more before the user is told, and the two failures together
    // give a single alert.
    EXPECT_EQ(server.requestCount("/api/v1/videos/abc"), 2u);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{
                                "Oops! | The server could not be contacted! Try again or try another server. | Ok"});
    EXPECT_FALSE(Application::sharedApplication().isNetworkActivityIndicatorVisible());
    EXPECT_FALSE(isPresented());
    // The overlay no longer takes the screen's touches: the alert can be answered.
    EXPECT_TRUE(pressAlertButton("Ok"));
    EXPECT_TRUE(visibleAlerts().empty());
}

TEST_F(VideoPlayerTest, PlayedToTheEndStaysPresentedUntilDone)
{
    start();
    server.respond("/api/v1/videos/abc", FakeResponse::ok(invidiousRecord("[" + stream("/short.mp4") + "]")));
    session->playVideo("abc", host);
    ASSERT_TRUE(runUntil([&] { return isPresented(); }));
    const auto task = session->bgTaskID();
    // The cleared info is the sign that the clip has ended. The limit is raised to 20 seconds
    // because the clip has to play through first.
    ASSERT_TRUE(runUntil([&] { return !NowPlayingInfoCenter::defaultCenter().nowPlayingInfo(); }, std::chrono::seconds(20)));
    // Reason 0: still presented, task ended, nothing logged as an error.
    EXPECT_TRUE(isPresented());
    EXPECT_FALSE(Application::sharedApplication().isBackgroundTaskOpen(task));
    // Has to be checked before Done is pressed, since Done itself writes an ERROR line.
    EXPECT_FALSE(log.contains("ERROR = "));

    session->mp().pressDone();
    ASSERT_TRUE(runUntil([&] { return !isPresented(); }));
    EXPECT_TRUE(log.contains("ERROR = (null)"));
}

// The lookup succeeds here and the media itself cannot be played, so the failure goes to the log
// and not to an alert.
TEST_F(VideoPlayerTest, APlaybackErrorLogsItsDescriptionAndDismisses)
{
    start();
    server.respond("/api/v1/videos/abc", FakeResponse::ok(invidiousRecord("[" + stream("/garbage.mp4") + "]")));
    session->playVideo("abc", host);
    // Not being presented is also true before the player opens, so the wait needs the log line as
    // well.
    ASSERT_TRUE(runUntil([&] { return log.contains("ERROR = ") && !isPresented(); }, std::chrono::seconds(20)));
    // "(null)" is what Done logs; a real error must bring its own description.
    EXPECT_FALSE(log.contains("ERROR = (null)"));
    EXPECT_FALSE(NowPlayingInfoCenter::defaultCenter().nowPlayingInfo());
    EXPECT_FALSE(Application::sharedApplication().isBackgroundTaskOpen(session->bgTaskID()));
    EXPECT_FALSE(overlayUp());
    EXPECT_TRUE(visibleAlerts().empty());
}

TEST_F(VideoPlayerTest, BackgroundPausesAndBecomingActivePlaysOnlyWhilePresented)
{
    start();
    server.respond("/api/v1/videos/abc", FakeResponse::ok(invidiousRecord("[" + stream("/long.mp4") + "]")));
    ASSERT_TRUE(playUntilOpen("abc"));
    // Waits for real playback, so that the pause below is a change of state.
    ASSERT_TRUE(runUntil([&] { return player().playbackState() == MoviePlaybackState::Playing; }));
    auto& center = NotificationCenter::defaultCenter();

    // The notifications are posted by hand and the player's state is read on the next line, so the
    // observer has to act within post().
    center.post(Application::kDidEnterBackgroundNotification);
    EXPECT_EQ(player().playbackState(), MoviePlaybackState::Paused);
    center.post(Application::kDidBecomeActiveNotification);
    EXPECT_EQ(player().playbackState(), MoviePlaybackState::Playing);

    // Paused by the user, then back from the background: it plays again.
    session->mp().pressPlayPause();
    ASSERT_EQ(player().playbackState(), MoviePlaybackState::Paused);
    center.post(Application::kDidEnterBackgroundNotification);
    center.post(Application::kDidBecomeActiveNotification);
    // The user's pause is not remembered: becoming active plays whenever the player is presented.
    EXPECT_EQ(player().playbackState(), MoviePlaybackState::Playing);

    // Not presented: becoming active starts nothing.
    session->mp().pressDone();
    ASSERT_TRUE(runUntil([&] { return !isPresented(); }));
    center.post(Application::kDidBecomeActiveNotification);
    settle();
    // Asks only that nothing plays; which resting state the player is in does not matter here.
    EXPECT_NE(player().playbackState(), MoviePlaybackState::Playing);
}

TEST_F(VideoPlayerTest, TheBackgroundTasksExpiryStopsThePlayer)
{
    start();
    server.respond("/api/v1/videos/abc", FakeResponse::ok(invidiousRecord("[" + stream("/long.mp4") + "]")));
    ASSERT_TRUE(playUntilOpen("abc"));
    ASSERT_TRUE(runUntil([&] { return player().playbackState() == MoviePlaybackState::Playing; }));
    auto& application = Application::sharedApplication();
    const auto budget = application.backgroundTaskBudget();
    // Set before the window is hidden, so that the short budget is in force when the application
    // enters the background. The old value is kept to be put back at the end.
    application.setBackgroundTaskBudget(std::chrono::milliseconds(300));
    window().setHidden(true); // the application goes to the background
    ASSERT_TRUE(runUntil([&] { return application.applicationState() == Application::State::Background; }));
    // Playing again from the remote controls while in the background, until the budget is used.
    player().play();
    // Entering the background only pauses, so Stopped shows that the expiry did it. This is an
    // EXPECT so that a failure still reaches the two restoring lines below.
    EXPECT_TRUE(runUntil([&] { return player().playbackState() == MoviePlaybackState::Stopped; }));
    application.setBackgroundTaskBudget(budget);
    window().setHidden(false);
}

} // namespace
} // namespace quill::test
