// The player's controls on a real engine, driven through the toolkit's input: the quality,
// speed and captions menus, a stream of pictures only played with its sound, the keys, the
// track, the sound controls and the bars that hide while playing.
#include "PlaybackFixture.h"

#include "platform/media/PlayerMenuButton.h"
#include "platform/ui/KeyCommands.h"
#include "platform/ui/application/Window.h"
#include "playback/DirectPlayback.h"

#include <cmath>

namespace quill::test {
namespace {

constexpr const char* kCaption = "WEBVTT\n\n00:00.000 --> 00:30.000\nA caption for every moment\n";

// A record whose "formatStreams" hold one muxed 360p stream and whose "adaptiveFormats"
// hold sound and a 720p stream of pictures only, with two caption tracks given by path:
// "English" (served) and "Broken" (404).
class PlayerControlsTest : public PlaybackFixture {
protected:
    void SetUp() override
    {
        PlaybackFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        serveSeparateStreams();
        server.respond("/api/v1/captions/abc?label=English", FakeResponse::ok(kCaption, "text/vtt"));
        start();
        const std::string record = R"({"videoId":"abc","title":"A title","author":"An author",
            "formatStreams":[{"url":")" + server.url("/long.mp4") + R"(","type":"video/mp4; codecs=\"mp4v.20.3, mp4a.40.2\"","qualityLabel":"360p"}],
            "adaptiveFormats":[
              {"url":")" + server.url("/sound.m4a") + R"(","type":"audio/mp4; codecs=\"mp4a.40.2\"","bitrate":"128000"},
              {"url":")" + server.url("/picture.mp4") + R"(","type":"video/mp4; codecs=\"mp4v.20.3\"","qualityLabel":"720p"}],
            "captions":[{"label":"English","language_code":"en","url":"/api/v1/captions/abc?label=English"},
                        {"label":"Broken","language_code":"xx","url":"/api/v1/captions/abc?label=Broken"}]})";
        server.respond("/api/v1/videos/abc", FakeResponse::ok(record));
        ASSERT_TRUE(playUntilOpen("abc"));
    }

    MoviePlayerViewController& mp() { return session->mp(); }
    bool press(KeyPress key) { return KeyCommands::press(window(), key); }
    static KeyPress character(char c)
    {
        KeyPress key;
        key.key = KeyPress::Character;
        key.character = c;
        return key;
    }
    static KeyPress named(KeyPress::Key k)
    {
        KeyPress key;
        key.key = k;
        return key;
    }
    // Chooses label from a menu the way a user does: the button opens it, the item is taken.
    ::testing::AssertionResult choose(PlayerMenuButton& menu, const std::string& label)
    {
        menu.press();
        if (!menu.isMenuOpen())
            return ::testing::AssertionFailure() << "the menu did not open";
        if (!menu.choose(label))
            return ::testing::AssertionFailure() << "the menu has no item " << label;
        return ::testing::AssertionSuccess();
    }
    bool near(double seconds, double tolerance = 0.6)
    {
        return std::abs(player().currentPlaybackTime() - seconds) < tolerance;
    }
};

TEST_F(PlayerControlsTest, QualitySwitchKeepsPositionAndPauseAndPicturesOnlyPlayWithTheirSound)
{
    PlayerMenuButton& quality = mp().qualityMenu();
    EXPECT_EQ(quality.accessibilityLabel(), "Quality");
    EXPECT_EQ(quality.items(), (std::vector<std::string>{"720p", "360p"}));
    EXPECT_EQ(quality.title(), "360p"); // the session's choice stays the first one played
    EXPECT_EQ(player().audioURL(), "");

    player().pause();
    player().setCurrentPlaybackTime(12);
    ASSERT_TRUE(runUntil([&] { return near(12, 0.2) && player().isPreparedToPlay(); }));
    ASSERT_TRUE(choose(quality, "720p"));
    EXPECT_FALSE(quality.isMenuOpen());
    EXPECT_EQ(player().contentURL(), server.url("/picture.mp4"));
    EXPECT_EQ(player().audioURL(), server.url("/sound.m4a"));
    EXPECT_EQ(quality.title(), "720p");
    EXPECT_EQ(quality.accessibilityLabel(), "Quality");
    // Same place, still paused, with the separate sound as the player's audio track.
    ASSERT_TRUE(runUntil([&] { return player().isPreparedToPlay() && player().audioTrackCount() == 1; }));
    EXPECT_TRUE(near(12));
    EXPECT_EQ(player().playbackState(), MoviePlaybackState::Paused);

    // Back while playing: it goes on playing from where it was.
    player().play();
    ASSERT_TRUE(runUntil([&] { return player().currentPlaybackTime() > 12.5; }));
    const double before = player().currentPlaybackTime();
    ASSERT_TRUE(choose(quality, "360p"));
    EXPECT_EQ(player().contentURL(), server.url("/long.mp4"));
    EXPECT_EQ(player().playbackState(), MoviePlaybackState::Playing);
    ASSERT_TRUE(runUntil([&] { return player().isPreparedToPlay() && player().currentPlaybackTime() > before; }));
    EXPECT_LT(player().currentPlaybackTime(), before + 3);
}

TEST_F(PlayerControlsTest, CaptionsGoOnAndOffAndATrackThatFailsLeavesTheVideoPlaying)
{
    PlayerMenuButton& captions = mp().captionsMenu();
    EXPECT_EQ(captions.items(), (std::vector<std::string>{"Off", "English", "Broken"}));
    EXPECT_EQ(captions.selectedIndex(), 0u);
    ASSERT_TRUE(runUntil([&] { return player().playbackState() == MoviePlaybackState::Playing; }));

    ASSERT_TRUE(choose(captions, "English"));
    ASSERT_TRUE(runUntil([&] { return player().isShowingCaptions(); }));
    EXPECT_EQ(server.requestCount("/api/v1/captions/abc?label=English"), 1u);
    EXPECT_EQ(captions.title(), "en");
    EXPECT_EQ(captions.accessibilityLabel(), "Captions");

    ASSERT_TRUE(choose(captions, "Off"));
    ASSERT_TRUE(runUntil([&] { return !player().isShowingCaptions(); }));
    EXPECT_EQ(captions.title(), "CC");

    ASSERT_TRUE(choose(captions, "Broken"));
    ASSERT_TRUE(runUntil([&] { return log.contains("Captions \"Broken\" could not be loaded"); }));
    EXPECT_EQ(captions.selectedIndex(), 0u); // nothing is shown: the menu says so
    EXPECT_FALSE(player().isShowingCaptions());
    EXPECT_TRUE(isPresented());
    const double at = player().currentPlaybackTime();
    EXPECT_TRUE(runUntil([&] { return player().currentPlaybackTime() > at + 0.3; })) << "the video stopped";

    // Speed: the rate follows the menu, and so does the button's text (its name stays).
    PlayerMenuButton& speed = mp().speedMenu();
    ASSERT_TRUE(choose(speed, "1.5\u00d7"));
    EXPECT_DOUBLE_EQ(player().currentPlaybackRate(), 1.5);
    EXPECT_EQ(speed.title(), "1.5\u00d7");
    EXPECT_EQ(speed.accessibilityLabel(), "Speed");
}

TEST_F(PlayerControlsTest, EachKeyDrivesThePlayer)
{
    player().pause();
    const double duration = player().duration();
    struct Case {
        const char* name;
        KeyPress key;
        double from;
        double expected;
    };
    const Case seeks[] = {
        {"Right: 5 s on", named(KeyPress::Right), 10, 15},
        {"Left: 5 s back", named(KeyPress::Left), 10, 5},
        {"Left near the start stops at 0", named(KeyPress::Left), 3, 0},
        {"L: 10 s on", character('l'), 10, 20},
        {"J: 10 s back", character('j'), 15, 5},
        {"L near the end stops at the end", character('l'), duration - 4, duration},
        {"5: half way", character('5'), 2, duration / 2},
        {"0: the start", character('0'), 12, 0},
    };
    for (const Case& c : seeks) {
        SCOPED_TRACE(c.name);
        player().setCurrentPlaybackTime(c.from);
        EXPECT_TRUE(press(c.key));
        EXPECT_NEAR(player().currentPlaybackTime(), c.expected, 0.01);
    }

    EXPECT_TRUE(press(named(KeyPress::Space)));
    EXPECT_EQ(player().playbackState(), MoviePlaybackState::Playing);
    EXPECT_TRUE(press(character('k')));
    EXPECT_EQ(player().playbackState(), MoviePlaybackState::Paused);

    player().setVolume(0.5);
    EXPECT_TRUE(press(named(KeyPress::Up)));
    EXPECT_NEAR(player().volume(), 0.55, 1e-9);
    EXPECT_TRUE(press(named(KeyPress::Down)));
    EXPECT_TRUE(press(named(KeyPress::Down)));
    EXPECT_NEAR(player().volume(), 0.45, 1e-9);
    EXPECT_TRUE(press(character('m')));
    EXPECT_TRUE(player().isMuted());
    EXPECT_TRUE(press(character('m')));
    EXPECT_FALSE(player().isMuted());

    // F toggles the window's full screen; Esc leaves it, and then closes the player as Done.
    EXPECT_TRUE(press(character('f')));
    EXPECT_TRUE(window().isFullScreen());
    EXPECT_TRUE(press(named(KeyPress::Escape)));
    EXPECT_FALSE(window().isFullScreen());
    EXPECT_TRUE(isPresented());
    EXPECT_TRUE(press(named(KeyPress::Escape)));
    ASSERT_TRUE(runUntil([&] { return !isPresented(); }));
    EXPECT_TRUE(log.contains("ERROR = (null)")); // the finish of Done, reason 2
}

TEST_F(PlayerControlsTest, TitleTimesTrackSoundAndBarsThatHideWhilePlaying)
{
    EXPECT_EQ(mp().titleText(), "A title");
    // The length is known, so is the remaining time, without waiting for a refresh.
    EXPECT_TRUE(mp().remainingText() == "-0:30" || mp().remainingText() == "-0:29") << mp().remainingText();

    player().pause();
    mp().clickTrack(0.5);
    EXPECT_NEAR(player().currentPlaybackTime(), player().duration() / 2, 1.5);

    mp().dragVolumeTo(0.25);
    EXPECT_NEAR(player().volume(), 0.25, 0.01);
    mp().pressMute();
    EXPECT_TRUE(player().isMuted());
    mp().pressMute();
    EXPECT_FALSE(player().isMuted());
    mp().pressFullScreen();
    EXPECT_TRUE(window().isFullScreen());
    mp().doubleClickPicture();
    EXPECT_FALSE(window().isFullScreen());

    // Paused: the bars stay. Playing: they go after a while without the pointer, and come
    // back when it moves.
    EXPECT_TRUE(mp().areControlsVisible());
    player().play();
    ASSERT_TRUE(runUntil([&] { return !mp().areControlsVisible(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(mp().isDoneVisible());
    mp().movePointer();
    EXPECT_TRUE(mp().areControlsVisible());
    EXPECT_TRUE(mp().isDoneVisible());
}

// The stored lists play the fourth "adaptiveFormats" entry; on real instances that is a
// stream of pictures only, which now plays with the record's mp4 sound.
TEST_F(PlayerControlsTest, TheStoredListsPicturesOnlyEntryPlaysWithSound)
{
    mp().pressDone();
    ASSERT_TRUE(runUntil([&] { return !isPresented(); }));
    const std::string sound = R"({"url":")" + server.url("/sound.m4a") + R"(","type":"audio/mp4; codecs=\"mp4a.40.2\""})";
    const std::string record = R"({"videoId":"dp","title":"Direct","adaptiveFormats":[)" + sound + "," +
        R"({"url":")" + server.url("/nothing.webm") + R"(","type":"audio/webm; codecs=\"opus\"","bitrate":"900000"},)" +
        R"({"url":")" + server.url("/nothing.mp4") + R"(","type":"video/mp4; codecs=\"avc1.4d400c\"","qualityLabel":"144p"},)" +
        R"({"url":")" + server.url("/picture.mp4") + R"(","type":"video/mp4; codecs=\"mp4v.20.3\"","qualityLabel":"360p"}]})";
    server.respond("/api/v1/videos/dp", FakeResponse::ok(record));

    DirectPlayback playback(*nav->topViewController());
    ASSERT_TRUE(playback.playVideo("dp"));
    MoviePlayerController& direct = playback.mp()->moviePlayer();
    EXPECT_EQ(direct.contentURL(), server.url("/picture.mp4"));
    EXPECT_EQ(direct.audioURL(), server.url("/sound.m4a"));
    EXPECT_TRUE(log.contains("We are playing: " + server.url("/picture.mp4")));
    ASSERT_TRUE(runUntil([&] { return direct.audioTrackCount() == 1 && direct.currentPlaybackTime() > 0.2; }));
    EXPECT_EQ(playback.mp()->titleText(), "Direct");
    dismissMoviePlayerViewControllerAnimated(*nav);
}

} // namespace
} // namespace quill::test
