/*
 * Drives the movie player against loopback servers and checks the state, position and finish
 * notifications it reports. A typical test builds a player, attaches a recorder to it, gives
 * commands and then pumps the run loop until a position or a number of finishes is reached. State
 * changes are mostly checked right after the command, finishes only after waiting. Reasons are
 * compared as plain numbers: 0 when the movie ended or was stopped, 1 for an error, 2 when the
 * user left.
 */
#include "MediaTestClip.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/media/MediaEngineLoader.h"
#include "platform/media/MoviePlayerController.h"
#include "support/TestCertificates.h"
#include "support/TestDependency.h"

#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <optional>
#include <vector>

namespace quill {
namespace {

using namespace std::chrono_literals;
using State = MoviePlaybackState;

// A reason of -1 means the notification carried none, which matches none of the values the tests
// expect.
struct Finish {
    int reason = -1;
    std::optional<Error> error;
};

// The finish notifications of one player, in order.
class FinishRecorder {
public:
    // The callback captures this, so the recorder has to stay where it was built. Passing the
    // player as the sender keeps the finishes of other players out of the list.
    explicit FinishRecorder(MoviePlayerController& player)
    {
        observation_ = NotificationCenter::defaultCenter().addObserver(
            MoviePlayerController::kPlaybackDidFinishNotification, &player,
            [this](const Notification& notification) {
                // The info lookups give pointers that are null when the key is absent; the values
                // are copied out because the list is read after the notification is gone.
                Finish finish;
                if (const int* reason = notification.info<int>(MoviePlayerController::kPlaybackDidFinishReasonUserInfoKey))
                    finish.reason = *reason;
                if (const Error* error = notification.info<Error>(MoviePlayerController::kErrorUserInfoKey))
                    finish.error = *error;
                finishes.push_back(finish);
            });
    }

    // Counts all finishes since construction, not new ones: the second finish of a player is
    // waitFor(2), and a count already reached is met at once. It says nothing about surplus
    // finishes, so tests that expect an exact number drain the run loop and then check the size.
    bool waitFor(size_t count, std::chrono::milliseconds timeout = 20s)
    {
        return RunLoop::runUntil([&] { return finishes.size() >= count; }, timeout);
    }

    std::vector<Finish> finishes;

private:
    // Declared after the list, so it is destroyed before the list its callback writes to.
    NotificationCenter::Observation observation_;
};

// Walks the shared objects loaded in this process and looks for the name as a substring, so
// "libmpv" matches a path such as /usr/lib/libmpv.so.
bool libraryMapped(const char* name)
{
    bool found = false;
    std::pair<const char*, bool*> wanted(name, &found);
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // dl_iterate_phdr takes a plain function pointer, so the lambda can't capture
            // anything; the name and the result flag travel together through the data pointer.
            auto* wanted = static_cast<std::pair<const char*, bool*>*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, wanted->first))
                *wanted->second = true;
            // Zero continues the walk and any other value would stop it. Going on after a match
            // does no harm, since the flag is never set back to false.
            return 0;
        },
        &wanted);
    return found;
}

class MoviePlayerTest : public ::testing::Test {
protected:
    // Checked here so that test bodies can use the clip without asking again: GoogleTest doesn't
    // run a body after SetUp skipped or failed fatally.
    void SetUp() override
    {
        QUILL_SKIP_OR_FAIL_WITHOUT(MediaTestClip::shared().available()) << MediaTestClip::shared().problem();
    }
    MediaTestClip& clip() { return MediaTestClip::shared(); }
};

TEST_F(MoviePlayerTest, EngineModuleIsLoadedOnFirstUseOnly)
{
    // Loading is a state of the whole process, so the test can only observe the first use if no
    // other test ran before it. Keep it first in this file.
    if (MediaEngineLoader::isLoaded())
        GTEST_SKIP() << "an earlier test in this process already loaded the engine";
    // Also shows that the test program isn't itself linked against the library, which would make
    // the later checks meaningless.
    EXPECT_FALSE(libraryMapped("libmpv"));

    MoviePlayerController player;
    player.setContentURL(clip().clipURL());
    player.setMovieSourceType(MovieSourceType::File);
    EXPECT_FALSE(MediaEngineLoader::isLoaded());
    EXPECT_FALSE(libraryMapped("libmpv"));

    // The first call here that needs the engine. The module must be mapped when it returns, as no
    // run loop turn comes before the checks.
    player.prepareToPlay();
    EXPECT_TRUE(MediaEngineLoader::isLoaded());
    EXPECT_TRUE(libraryMapped("libmpv"));
}

TEST_F(MoviePlayerTest, PlaysToTheEndAndFinishesWithReasonEnded)
{
    MoviePlayerController player(clip().clipURL());
    FinishRecorder recorder(player);
    player.setMovieSourceType(MovieSourceType::File);
    player.setControlStyle(MovieControlStyle::Fullscreen);
    player.prepareToPlay();
    player.play();
    // Playing is reported as soon as play() returns, before the run loop has turned, so it
    // reflects the command rather than a frame already shown.
    EXPECT_EQ(player.playbackState(), State::Playing);

    // The duration stays 0 until the engine has learned it from the content. The tolerance then
    // accepts 1.75 to 2.25 seconds.
    ASSERT_TRUE(RunLoop::runUntil([&] { return player.duration() > 0; }));
    EXPECT_NEAR(player.duration(), MediaTestClip::kDuration, 0.25);

    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.finishes[0].reason, 0);
    EXPECT_FALSE(recorder.finishes[0].error);
    EXPECT_EQ(player.playbackState(), State::Stopped);
    EXPECT_NEAR(player.currentPlaybackTime(), player.duration(), 0.25);

    // From the end, back into the movie: it plays on and ends once more.
    player.setCurrentPlaybackTime(1.5);
    // Reads back exactly 1.5 with no run loop turn in between, so the new position must be
    // reported before the engine has carried out the seek.
    EXPECT_DOUBLE_EQ(player.currentPlaybackTime(), 1.5);
    player.play();
    EXPECT_EQ(player.playbackState(), State::Playing);
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.finishes[1].reason, 0);
    // Gives a surplus third finish the chance to arrive before the count is checked.
    RunLoop::drain();
    EXPECT_EQ(recorder.finishes.size(), 2u);
}

TEST_F(MoviePlayerTest, AddressesThatCannotPlayFinishWithReasonErrorAndAnError)
{
    struct Case {
        const char* name;
        std::string url;
        long code;
        bool refused; // refused before any request, with a log line
        std::string audio = {}; // a separate sound
    };
    // The first three addresses get as far as being opened and fail there. Those with a wrong or
    // absent scheme are turned down beforehand under a code of their own, and the empty address
    // has a third code. In the last case the movie itself is fine and only the sound is refused.
    const std::vector<Case> cases = {
        {"bytes that are no movie", clip().garbageURL(), MoviePlayerController::kErrorPlaybackFailed, false},
        {"missing on the server", clip().server().url("/missing.mp4"), MoviePlayerController::kErrorPlaybackFailed, false},
        {"nothing listening", MediaTestClip::closedPortURL(), MoviePlayerController::kErrorPlaybackFailed, false},
        {"file scheme", "file:///etc/hostname", MoviePlayerController::kErrorUnsupportedScheme, true},
        {"ftp scheme", "ftp://127.0.0.1/clip.mp4", MoviePlayerController::kErrorUnsupportedScheme, true},
        {"no scheme", "clip.mp4", MoviePlayerController::kErrorUnsupportedScheme, true},
        {"empty", "", MoviePlayerController::kErrorNoContent, false},
        {"a separate sound with the file scheme", clip().clipURL(), MoviePlayerController::kErrorUnsupportedScheme, true,
         "file:///etc/hostname"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        int token = Log::addObserver([&](const std::string& line) { lines.push_back(line); });
        // The server is shared by the whole program and its count keeps growing, so each case
        // compares against its own starting value.
        size_t requestsBefore = clip().server().requestCount();

        MoviePlayerController player;
        FinishRecorder recorder(player);
        player.setContentURL(c.url, c.audio);
        player.prepareToPlay();
        player.play();
        ASSERT_TRUE(recorder.waitFor(1));
        RunLoop::drain();
        Log::removeObserver(token);

        ASSERT_EQ(recorder.finishes.size(), 1u);
        EXPECT_EQ(recorder.finishes[0].reason, 1);
        ASSERT_TRUE(recorder.finishes[0].error);
        EXPECT_EQ(recorder.finishes[0].error->domain, MoviePlayerController::kErrorDomain);
        EXPECT_EQ(recorder.finishes[0].error->code, c.code);
        EXPECT_FALSE(recorder.finishes[0].error->description.empty());
        EXPECT_EQ(player.playbackState(), State::Stopped);
        if (c.refused) {
            int logged = 0;
            // Each matching line adds one. The total must be 1 although both prepareToPlay() and
            // play() were called, so a refusal is logged once per content and not once per
            // command.
            for (const auto& line : lines)
                logged += line.find("Refused to play") != std::string::npos;
            EXPECT_EQ(logged, 1);
            // Matters most for the separate sound: its movie address is on this very server, and
            // an unchanged count shows that the movie wasn't requested either.
            EXPECT_EQ(clip().server().requestCount(), requestsBefore);
        }
    }

    // Captions are fetched from the web only, too.
    std::vector<std::string> lines;
    // Captions are refused within the call itself, so the observer can go right after it without
    // turning the run loop.
    int token = Log::addObserver([&](const std::string& line) { lines.push_back(line); });
    MoviePlayerController player;
    player.showCaptions("file:///etc/passwd", "Local", "xx");
    Log::removeObserver(token);
    EXPECT_EQ(player.captionsURL(), "");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Refused captions"), std::string::npos) << lines[0];
}

// Streams are verified against the same certificate authorities as every other request: a
// stream whose certificate no trusted authority signed ends like any failed stream.
TEST_F(MoviePlayerTest, AStreamOnAnUntrustedCertificateFinishesWithAnError)
{
    FakeServer trusted(FakeServer::Scheme::Https); // signed by the authority the tests trust
    // Declared before the server that uses it, so it also outlives that server.
    TestCertificates otherAuthority;
    FakeServer untrusted(otherAuthority);
    // Both servers offer the same bytes at the same path, which leaves the certificate as the only
    // difference between the two runs.
    for (FakeServer* server : {&trusted, &untrusted})
        server->respond("/clip.mp4", FakeResponse::ok(clip().bytes(), "video/mp4"));

    MoviePlayerController player;
    FinishRecorder recorder(player);
    player.setContentURL(untrusted.url("/clip.mp4"));
    player.play();
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.finishes[0].reason, 1);
    ASSERT_TRUE(recorder.finishes[0].error);
    EXPECT_EQ(recorder.finishes[0].error->code, MoviePlayerController::kErrorPlaybackFailed);
    EXPECT_EQ(untrusted.requestCount(), 0u) << "no request goes out before the peer is verified";

    // The same player goes on with the trusted server. Reaching reason 0 here proves that the clip
    // plays over https, so the first failure came from the certificate; the count of 2 includes
    // that failure.
    player.setContentURL(trusted.url("/clip.mp4"));
    player.play();
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.finishes[1].reason, 0) << (recorder.finishes[1].error ? recorder.finishes[1].error->text() : "");
}

TEST_F(MoviePlayerTest, PositionCanBeSetAndSeekingRunsUntilEnded)
{
    MoviePlayerController player(clip().clipURL());
    FinishRecorder recorder(player);
    player.prepareToPlay();
    ASSERT_TRUE(RunLoop::runUntil([&] { return player.isPreparedToPlay() && player.duration() > 0; }));
    // Preparing opens the content but doesn't start it.
    EXPECT_EQ(player.playbackState(), State::Stopped);
    EXPECT_NEAR(player.duration(), MediaTestClip::kDuration, 0.25);

    player.setCurrentPlaybackTime(1.0);
    EXPECT_DOUBLE_EQ(player.currentPlaybackTime(), 1.0);
    player.play();
    // Starts above any position in the two-second clip and keeps the smallest one seen. If
    // playback began at 0 and jumped to 1.0 later, lowest would become 0 and fail the 0.95 limit,
    // even though 1.3 is reached in the end.
    double lowest = 10;
    ASSERT_TRUE(RunLoop::runUntil([&] {
        lowest = std::min(lowest, player.currentPlaybackTime());
        return player.currentPlaybackTime() > 1.3;
    }));
    EXPECT_GE(lowest, 0.95);

    // Backward while playing: steps down to the start and stays there until ended.
    player.beginSeekingBackward();
    EXPECT_EQ(player.playbackState(), State::SeekingBackward);
    // An exact comparison works because the position must stop at the start itself instead of
    // passing it or stopping shortly before.
    ASSERT_TRUE(RunLoop::runUntil([&] { return player.currentPlaybackTime() == 0.0; }));
    EXPECT_EQ(player.playbackState(), State::SeekingBackward);
    // Ending a seek returns to the state it began from: Playing here, Paused in the next part.
    player.endSeeking();
    EXPECT_EQ(player.playbackState(), State::Playing);

    // Forward from paused, ended before the end: paused again, further on.
    player.pause();
    player.setCurrentPlaybackTime(0.0);
    player.beginSeekingForward();
    EXPECT_EQ(player.playbackState(), State::SeekingForward);
    ASSERT_TRUE(RunLoop::runUntil([&] { return player.currentPlaybackTime() >= 1.0; }));
    player.endSeeking();
    EXPECT_EQ(player.playbackState(), State::Paused);
    EXPECT_LT(player.currentPlaybackTime(), player.duration());
    EXPECT_TRUE(recorder.finishes.empty());

    // Forward into the end: playback ends there.
    player.beginSeekingForward();
    // Reaching the end by seeking counts as a normal end with reason 0, even though the player was
    // paused when the seek began.
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.finishes[0].reason, 0);
    EXPECT_EQ(player.playbackState(), State::Stopped);
    player.endSeeking(); // nothing to end
    EXPECT_EQ(player.playbackState(), State::Stopped);
}

TEST_F(MoviePlayerTest, StopAndDoneFinishOnceAndTheEngineIsReused)
{
    MoviePlayerController player(clip().clipURL());
    FinishRecorder recorder(player);
    player.prepareToPlay();
    // Kept to compare at the end: neither stop(), a new play() nor userDidExit() may replace the
    // engine.
    MediaEngine* engine = player.engine();
    ASSERT_NE(engine, nullptr);
    player.play();
    ASSERT_TRUE(RunLoop::runUntil([&] { return player.currentPlaybackTime() > 0.2; }));

    player.stop();
    EXPECT_EQ(player.playbackState(), State::Stopped);
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.finishes[0].reason, 0);
    // A finish sent by this second call would take the place of the reason 2 expected below, or
    // raise the final count to 3.
    player.stop(); // nothing under way: no second finish

    // Play after stop starts over.
    player.play();
    EXPECT_EQ(player.playbackState(), State::Playing);
    ASSERT_TRUE(RunLoop::runUntil([&] { return player.isPreparedToPlay() && player.currentPlaybackTime() > 0.1; }));
    EXPECT_LT(player.currentPlaybackTime(), 1.5);

    player.userDidExit();
    EXPECT_EQ(player.playbackState(), State::Stopped);
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.finishes[1].reason, 2);
    EXPECT_FALSE(recorder.finishes[1].error);
    RunLoop::drain();
    EXPECT_EQ(recorder.finishes.size(), 2u);
    EXPECT_EQ(player.engine(), engine);
}

TEST_F(MoviePlayerTest, NewContentDropsTheOldOnesFinish)
{
    MoviePlayerController player(clip().garbageURL());
    FinishRecorder recorder(player);
    player.prepareToPlay();
    player.play();
    // Replaces the content while the garbage address may still be failing. A late finish from it
    // would carry reason 1 and show up either as the first entry or as a second one.
    player.setContentURL(clip().clipURL());
    player.prepareToPlay();
    // Starting at 1.5 leaves only about half a second to play until the end.
    player.setCurrentPlaybackTime(1.5);
    player.play();
    ASSERT_TRUE(recorder.waitFor(1));
    RunLoop::drain();
    ASSERT_EQ(recorder.finishes.size(), 1u);
    EXPECT_EQ(recorder.finishes[0].reason, 0);
}

} // namespace
} // namespace quill
