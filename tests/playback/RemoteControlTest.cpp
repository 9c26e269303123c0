/*
 * Drives the presented player by remote-control events and checks the playback state and position
 * that result. The first tests hand events straight to the movie player's handler. The last two
 * send D-Bus calls to the MPRIS service from a client connection of their own, so the same player
 * is reached by the outer path. Every test starts from the state that SetUp leaves: clip open,
 * paused, length measured. Because the player is paused, positions stand still and can be compared
 * exactly.
 */
#include "PlaybackFixture.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/media/MprisService.h"
#include "platform/media/PlayerMenuButton.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/Event.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>

#include <cmath>

namespace quill::test {
namespace {

// The presented session player, paused on the 30-second clip with its length known.
class RemoteControlTest : public PlaybackFixture {
protected:
    void SetUp() override
    {
        PlaybackFixture::SetUp();
        // An ASSERT or a skip inside the base SetUp returns only from that function. Without this
        // check the code below would go on with a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        start();
        // The answer has to be in place before playUntilOpen, which sets off the lookup for this
        // video.
        server.respond("/api/v1/videos/abc", FakeResponse::ok(invidiousRecord("[" + stream("/long.mp4") + "]")));
        ASSERT_TRUE(playUntilOpen("abc"));
        // The tests that work near the end count back from the measured length, since the clip may
        // be up to half a second off 30 and they compare exact values.
        duration = player().duration();
        ASSERT_NEAR(duration, 30.0, 0.5);
        // Left playing, the position would move between a seek and the check after it.
        player().pause();
    }
    void TearDown() override
    {
        // The application object is shared, so receiving that was switched on in one test would
        // last into the next. TearDown also runs after a failed or skipped SetUp, so this call can
        // come without a matching begin.
        Application::sharedApplication().endReceivingRemoteControlEvents();
        PlaybackFixture::TearDown();
    }

    // Goes straight to the handler, past the application and the bus, so tests using it need no
    // registered service. The type can be overridden to send a valid subtype under the wrong event
    // type.
    void send(int subtype, int type = Event::RemoteControl) { session->mp().remoteControlReceivedWithEvent(Event{type, subtype}); }

    double duration = 0;
};

// A skip past either end stops at that end. Previous at 4 s would give -6 and lands on 0; next
// with 6 s left would give 4 s past the end and lands on the duration. The 10 s cases hit the
// limit exactly.
TEST_F(RemoteControlTest, NextAndPreviousSkipTenSecondsClampedToTheVideo)
{
    struct Case {
        const char* name;
        int subtype;
        double from;     // seconds from the start, or from the end when fromEnd
        double expected; // likewise
        // With a 30-second clip, "next with 25 s left" starts at 5 and expects 15 s left, which is
        // position 15.
        bool fromEnd = false;
    };
    const Case cases[] = {
        {"previous at 4 s", Event::RemoteControlPreviousTrack, 4, 0},
        {"previous at 25 s", Event::RemoteControlPreviousTrack, 25, 15},
        {"previous at 10 s", Event::RemoteControlPreviousTrack, 10, 0},
        {"next with 6 s left", Event::RemoteControlNextTrack, 6, 0, true},
        {"next with 10 s left reaches the end exactly", Event::RemoteControlNextTrack, 10, 0, true},
        {"next with 25 s left", Event::RemoteControlNextTrack, 25, 15, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto at = [&](double seconds) { return c.fromEnd ? duration - seconds : seconds; };
        player().setCurrentPlaybackTime(at(c.from));
        // The seek must be reported at once and exactly, or the skip would start from another
        // place than the case names.
        ASSERT_DOUBLE_EQ(player().currentPlaybackTime(), at(c.from));
        send(c.subtype);
        // Read before the loop runs again, so the handler itself must have set the new position.
        // The wait below then allows half a second of difference.
        EXPECT_DOUBLE_EQ(player().currentPlaybackTime(), at(c.expected));
        ASSERT_TRUE(runUntil([&] { return std::abs(player().currentPlaybackTime() - at(c.expected)) < 0.5; }));
    }
}

// Each event starts from the state the one before it left, so the order matters. The states are
// read with no wait, which requires the handler to change them before it returns.
TEST_F(RemoteControlTest, PlayPauseStopToggleAndSeekingFollowTheSubtype)
{
    using State = MoviePlaybackState;
    send(Event::RemoteControlPlay);
    EXPECT_EQ(player().playbackState(), State::Playing);
    send(Event::RemoteControlTogglePlayPause);
    EXPECT_EQ(player().playbackState(), State::Paused);
    send(Event::RemoteControlTogglePlayPause);
    EXPECT_EQ(player().playbackState(), State::Playing);
    send(Event::RemoteControlPause);
    EXPECT_EQ(player().playbackState(), State::Paused);

    // Both end subtypes end either seek direction.
    for (int begin : {Event::RemoteControlBeginSeekingForward, Event::RemoteControlBeginSeekingBackward}) {
        for (int end : {Event::RemoteControlEndSeekingForward, Event::RemoteControlEndSeekingBackward}) {
            SCOPED_TRACE(std::to_string(begin) + " then " + std::to_string(end));
            send(begin);
            EXPECT_EQ(player().playbackState(),
                      begin == Event::RemoteControlBeginSeekingForward ? State::SeekingForward : State::SeekingBackward);
            send(end);
            // The player was paused when the seek began and is paused again after it, which is
            // also the start the next of the four combinations needs.
            EXPECT_EQ(player().playbackState(), State::Paused);
        }
    }
    // Toggle plays from seeking too.
    send(Event::RemoteControlBeginSeekingForward);
    send(Event::RemoteControlTogglePlayPause);
    EXPECT_EQ(player().playbackState(), State::Playing);

    // Toggle has now been tried from playing, paused, seeking forward and stopped. Only from
    // playing does it pause.
    send(Event::RemoteControlStop);
    EXPECT_EQ(player().playbackState(), State::Stopped);
    send(Event::RemoteControlTogglePlayPause);
    EXPECT_EQ(player().playbackState(), State::Playing);
}

TEST_F(RemoteControlTest, OtherEventTypesAndSubtypesDoNothing)
{
    // From 12 a ten-second skip either way stays inside the clip, at 2 or 22, so a skip would show
    // in the position.
    player().setCurrentPlaybackTime(12);
    // The inner loop counts through the subtypes as integers, from Play up to EndSeekingForward.
    for (int type : {Event::Touches, Event::Motion})
        for (int subtype = Event::RemoteControlPlay; subtype <= Event::RemoteControlEndSeekingForward; ++subtype)
            send(subtype, type);
    // These go out with the RemoteControl type, so here the subtype alone must make the handler
    // ignore them.
    send(99);
    send(110);
    send(Event::None);
    EXPECT_EQ(player().playbackState(), MoviePlaybackState::Paused);
    EXPECT_DOUBLE_EQ(player().currentPlaybackTime(), 12);
}

// From another bus connection through the session bus daemon to the presented player.
TEST_F(RemoteControlTest, MprisCommandsReachThePresentedPlayerOnceTheApplicationReceivesThem)
{
    QUILL_SKIP_OR_FAIL_WITHOUT(std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        << "no session bus (DBUS_SESSION_BUS_ADDRESS is unset): run inside dbus-run-session";
    const QString connectionName = QStringLiteral("quill-playback-mpris-client");
    // A connection under its own name is separate from the application's, so the calls really pass
    // through the daemon. The variable being set does not prove that a bus answers, hence the
    // check that follows.
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    ASSERT_TRUE(client.isConnected());
    auto call = [&](const char* method) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QString::fromStdString(MprisService::shared().serviceName()), QString::fromLatin1(MprisService::kObjectPath),
            QStringLiteral("org.mpris.MediaPlayer2.Player"), QString::fromLatin1(method));
        // The service lives in this process, so the call is asynchronous and the run loop is kept
        // turning until the answer is in. Without an answer within 10 seconds Qt finishes the call
        // with an error, which the type check below reports.
        QDBusPendingCall pending = client.asyncCall(message, 10000);
        EXPECT_TRUE(RunLoop::runUntil([&] { return pending.isFinished(); }));
        EXPECT_EQ(pending.reply().type(), QDBusMessage::ReplyMessage) << method;
        settle();
    };

    // As the tablet trending screen does when its view loads.
    Application::sharedApplication().beginReceivingRemoteControlEvents();
    // Checked with no wait, so the service has to be registered by the time
    // beginReceivingRemoteControlEvents returns.
    ASSERT_TRUE(MprisService::shared().isRegistered());
    EXPECT_EQ(MprisService::shared().activePlayer(), &player());

    call("PlayPause");
    EXPECT_TRUE(runUntil([&] { return player().playbackState() == MoviePlaybackState::Playing; }));
    call("PlayPause");
    EXPECT_EQ(player().playbackState(), MoviePlaybackState::Paused);

    // 5 plus 10 and back again stays clear of both ends, so no clamping hides a wrong step.
    player().setCurrentPlaybackTime(5);
    call("Next");
    EXPECT_DOUBLE_EQ(player().currentPlaybackTime(), 15);
    call("Previous");
    EXPECT_DOUBLE_EQ(player().currentPlaybackTime(), 5);

    // Qt drops the name here, while the connection itself closes once the last object that refers
    // to it, client, is gone.
    QDBusConnection::disconnectFromBus(connectionName);
}

// The phone layout receives remote-control events from the launch: a Pause from an MPRIS
// client pauses the player, and the service then says so; Volume, Rate, Seek and
// SetPosition act on the presented player.
TEST_F(RemoteControlTest, MprisPauseRoundTripAndPlayerPropertiesInThePhoneLayout)
{
    QUILL_SKIP_OR_FAIL_WITHOUT(std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        << "no session bus (DBUS_SESSION_BUS_ADDRESS is unset): run inside dbus-run-session";
    // connectToBus hands back an existing connection when the name is already in use, so this test
    // has a name of its own.
    const QString connectionName = QStringLiteral("quill-playback-mpris-phone");
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(Application::sharedApplication().isReceivingRemoteControlEvents()); // nobody asked but the launch
    ASSERT_TRUE(MprisService::shared().isRegistered());
    const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
    // Hides the fixture's send for the rest of this test: events now travel over the bus. The
    // interface is a parameter because property calls go to a different one than the player
    // commands, on the same object.
    auto send = [&](const QString& interface, const char* method, const QList<QVariant>& args = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(QString::fromStdString(MprisService::shared().serviceName()),
                                                              QString::fromLatin1(MprisService::kObjectPath), interface,
                                                              QString::fromLatin1(method));
        message.setArguments(args);
        QDBusPendingCall pending = client.asyncCall(message, 10000);
        EXPECT_TRUE(RunLoop::runUntil([&] { return pending.isFinished(); }));
        EXPECT_EQ(pending.reply().type(), QDBusMessage::ReplyMessage) << method << pending.reply().errorMessage().toStdString();
        settle();
        return pending.reply();
    };
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    // Get returns its value wrapped in a D-Bus variant, which is unwrapped here. A reply without
    // arguments gives an invalid QVariant instead of reading past the list.
    auto get = [&](const char* name) {
        QDBusMessage reply = send(properties, "Get", {playerInterface, QString::fromLatin1(name)});
        return reply.arguments().isEmpty() ? QVariant() : reply.arguments().at(0).value<QDBusVariant>().variant();
    };
    // Set expects a variant as its third argument. A bare double would give the call another
    // signature.
    auto set = [&](const char* name, double value) {
        send(properties, "Set", {playerInterface, QString::fromLatin1(name), QVariant::fromValue(QDBusVariant(value))});
    };

    send(playerInterface, "Play");
    ASSERT_TRUE(runUntil([&] { return player().playbackState() == MoviePlaybackState::Playing; }));
    EXPECT_EQ(get("PlaybackStatus").toString(), QStringLiteral("Playing"));
    // CanPlay and CanPause follow the state: only the one that would change something is true, and
    // they swap after the pause below.
    EXPECT_TRUE(get("CanPause").toBool());
    EXPECT_FALSE(get("CanPlay").toBool());
    EXPECT_TRUE(get("CanSeek").toBool());
    EXPECT_TRUE(get("CanControl").toBool());

    send(playerInterface, "Pause");
    EXPECT_EQ(player().playbackState(), MoviePlaybackState::Paused);
    EXPECT_EQ(get("PlaybackStatus").toString(), QStringLiteral("Paused"));
    EXPECT_TRUE(get("CanPlay").toBool());
    EXPECT_FALSE(get("CanPause").toBool());
    const double pausedAt = player().currentPlaybackTime();
    // Position is in whole microseconds and the cast cuts off the rest: 2.3456789 s becomes
    // 2345678.
    EXPECT_EQ(get("Position").toLongLong(), qlonglong(pausedAt * 1e6));

    set("Volume", 0.3);
    // Checked on the player and again through the bus, so both the writing and the reading side
    // are covered.
    EXPECT_DOUBLE_EQ(player().volume(), 0.3);
    EXPECT_DOUBLE_EQ(get("Volume").toDouble(), 0.3);
    set("Rate", 1.25);
    EXPECT_DOUBLE_EQ(player().currentPlaybackRate(), 1.25);
    EXPECT_DOUBLE_EQ(get("Rate").toDouble(), 1.25);
    // The player's own speed menu must follow a rate that came from outside.
    EXPECT_EQ(session->mp().speedMenu().title(), "1.25\u00d7");

    player().setCurrentPlaybackTime(10);
    // Seek is relative: 10 s plus 5,000,000 microseconds is 15. The next one would give -45 and
    // stops at 0.
    send(playerInterface, "Seek", {qlonglong(5'000'000)});
    EXPECT_DOUBLE_EQ(player().currentPlaybackTime(), 15);
    send(playerInterface, "Seek", {qlonglong(-60'000'000)});
    EXPECT_DOUBLE_EQ(player().currentPlaybackTime(), 0);
    // SetPosition is absolute and carries the track it is meant for, here the one that counts as
    // current.
    send(playerInterface, "SetPosition", {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/quill/CurrentTrack"))),
                                 qlonglong(20'000'000)});
    EXPECT_DOUBLE_EQ(player().currentPlaybackTime(), 20);
    // A stale track or a position past the end is ignored.
    send(playerInterface, "SetPosition", {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/example/Other"))), qlonglong(3'000'000)});
    // With a 30-second clip this asks for 31,000,000 microseconds. Unlike Seek below zero it is
    // dropped, not clamped.
    send(playerInterface, "SetPosition", {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/quill/CurrentTrack"))),
                                 qlonglong(duration * 1e6 + 1'000'000)});
    EXPECT_DOUBLE_EQ(player().currentPlaybackTime(), 20);
    // Moving the position has not started playback.
    EXPECT_EQ(player().playbackState(), MoviePlaybackState::Paused);

    QDBusConnection::disconnectFromBus(connectionName);
}

} // namespace
} // namespace quill::test
