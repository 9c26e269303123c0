/*
 * Presents a player that writes down each remote-control event it hears, then drives it in two
 * ways: through MPRIS calls over the session bus and through media key events sent to the window.
 * Both paths end in the same list of subtype numbers, so a test compares that list with the
 * commands it gave, in order. Receiving is a switch on the shared application: with it off,
 * neither path may reach the player. The bus tests also read back the now-playing info as metadata
 * and check the error names for bad calls. Application, info center and MPRIS service are shared
 * by the whole process, so each test has to leave them reset.
 */
#include "platform/foundation/threads/RunLoop.h"
#include "platform/media/MprisService.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/media/PlayerViewController.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/application/Window.h"
#include "support/TestDependency.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace quill {
namespace {

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// A presented player controller that records the remote-control events it receives.
class RecordingPlayer : public PlayerViewController {
public:
    // Replaces the base class handler without calling it, so a command is only recorded and no
    // playback is started. Events of other types are dropped, which keeps the list comparable with
    // the commands sent.
    void remoteControlReceivedWithEvent(const Event& event) override
    {
        if (event.type == Event::RemoteControl)
            subtypes.push_back(event.subtype);
    }
    std::vector<int> subtypes;
};

// Puts a recording player on screen over a root controller. The player must be first responder
// before a test starts, since the tests look for the commands in its list.
class RemoteControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This setting is static and outlives the test, so TearDown turns it on again.
        View::setAnimationsEnabled(false);
        root = make<ViewController>();
        window = make<Window>(Size{390, 844});
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        player = make<RecordingPlayer>();
        presentMoviePlayerViewControllerAnimated(*root, player);
        // A fatal failure here makes googletest skip the test body, but TearDown still runs.
        ASSERT_TRUE(player->isFirstResponder());
    }
    void TearDown() override
    {
        Application::sharedApplication().endReceivingRemoteControlEvents();
        NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::nullopt);
        // TearDown also runs when a derived SetUp stopped before calling this class's SetUp. The
        // root is then still null and must not be dereferenced.
        if (root)
            dismissMoviePlayerViewControllerAnimated(*root);
        player.reset();
        window.reset();
        root.reset();
        View::setAnimationsEnabled(true);
    }

    std::shared_ptr<ViewController> root;
    std::shared_ptr<Window> window;
    std::shared_ptr<RecordingPlayer> player;
};

// --- over the session bus -----------------------------------------------------------------

class MprisTest : public RemoteControlTest {
protected:
    void SetUp() override
    {
        // Checked before the base SetUp, so without a bus address no window or player is made.
        QUILL_SKIP_OR_FAIL_WITHOUT(std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            << "no session bus (DBUS_SESSION_BUS_ADDRESS is unset): run inside dbus-run-session";
        RemoteControlTest::SetUp();
        // The client is another connection, so calls travel through the bus daemon.
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("quill-mpris-test-client")));
        ASSERT_TRUE(client->isConnected());
    }
    void TearDown() override
    {
        // The handle goes before the named connection is dropped. Qt closes a connection only when
        // its last reference is gone, so the other order would leave it open for longer.
        client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("quill-mpris-test-client"));
        RemoteControlTest::TearDown();
    }

    // Sends one method call to the service and returns its reply, which may be an error message.
    // The service lives in this same process, so the call is asynchronous and the run loop keeps
    // turning until the reply is in; a blocking call would hold up this thread meanwhile. If no
    // answer comes within 10000 milliseconds, Qt finishes the call with an error reply.
    QDBusMessage call(const QString& interface, const QString& method, const QList<QVariant>& args = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QString::fromStdString(MprisService::shared().serviceName()),
                                                              QString::fromLatin1(MprisService::kObjectPath), interface, method);
        message.setArguments(args);
        QDBusPendingCall pending = client->asyncCall(message, 10000);
        EXPECT_TRUE(RunLoop::runUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }

    // Reads a player property through the standard Get method. The reply carries the value wrapped
    // in a D-Bus variant, which is unwrapped here. An error reply or one without arguments gives
    // an invalid QVariant.
    QVariant property(const QString& name)
    {
        QDBusMessage reply = call(kPropertiesInterface, QStringLiteral("Get"), {kPlayerInterface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().at(0).value<QDBusVariant>().variant();
    }

    QVariantMap metadata()
    {
        QVariant value = property(QStringLiteral("Metadata"));
        // A D-Bus dictionary arrives still marshalled as a QDBusArgument, so it needs qdbus_cast
        // to become a map.
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    }

    std::unique_ptr<QDBusConnection> client;
};

TEST_F(MprisTest, CommandsReachThePresentedPlayerOnceReceivingAndMetadataShowsNowPlaying)
{
    // With receiving off, the now-playing info set next is what the registration has to rest on.
    Application::sharedApplication().endReceivingRemoteControlEvents();
    NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(NowPlayingInfo{"A title", "An artist"});
    ASSERT_TRUE(MprisService::shared().isRegistered());
    // The well-known name, or this process's own while another running instance (a test
    // sharing the bus, say) holds it.
    const std::string name = MprisService::shared().serviceName();
    EXPECT_TRUE(name == MprisService::kServiceName
                || name == std::string(MprisService::kServiceName) + ".instance" + std::to_string(::getpid()))
        << name;

    QVariantMap shown = metadata();
    EXPECT_EQ(shown.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("A title"));
    // MPRIS metadata gives the artist as a list of strings, so one artist becomes a list of one.
    EXPECT_EQ(shown.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{QStringLiteral("An artist")});
    // Controllable as MPRIS clients expect, but no command would act yet.
    EXPECT_TRUE(property(QStringLiteral("CanControl")).toBool());
    EXPECT_FALSE(property(QStringLiteral("CanPlay")).toBool());

    // Not receiving yet: answered, but nothing reaches the player.
    EXPECT_EQ(call(kPlayerInterface, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
    RunLoop::drain();
    EXPECT_TRUE(player->subtypes.empty());

    Application::sharedApplication().beginReceivingRemoteControlEvents();
    for (const char* method : {"PlayPause", "Next", "Previous", "Play", "Pause", "Stop"})
        EXPECT_EQ(call(kPlayerInterface, QString::fromLatin1(method)).type(), QDBusMessage::ReplyMessage) << method;
    // Each call has waited for its reply, and the event must be recorded by then, so no drain is
    // needed. The numbers follow the call order and not their own: PlayPause gives 103, Next 104,
    // Previous 105, then Play 100, Pause 101 and Stop 102.
    EXPECT_EQ(player->subtypes, (std::vector<int>{103, 104, 105, 100, 101, 102}));

    // Receiving is still on here, so this step takes away the metadata alone.
    NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::nullopt);
    EXPECT_TRUE(metadata().isEmpty());

    // Neither receiving nor playing: the name goes.
    Application::sharedApplication().endReceivingRemoteControlEvents();
    EXPECT_FALSE(MprisService::shared().isRegistered());
}

TEST_F(MprisTest, UnknownMethodsAndBadArgumentsGetErrorReplies)
{
    Application::sharedApplication().beginReceivingRemoteControlEvents();
    ASSERT_TRUE(MprisService::shared().isRegistered());
    struct Case {
        QString interface;
        QString method;
        QList<QVariant> args;
        QString error;
    };
    // Each row breaks one thing, and the error name must tell which. Next takes no argument, so 42
    // is refused; Get with only an interface lacks the property name. Position refuses even a
    // number of the right type because it is read-only, while Volume fails on the type of its
    // value.
    const std::vector<Case> cases = {
        {kPlayerInterface, "Rewind", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
        {kPlayerInterface, "Next", {42}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {kPlayerInterface, "Seek", {QStringLiteral("far")}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {kPlayerInterface, "OpenUri", {QStringLiteral("file:///etc/passwd")}, "org.freedesktop.DBus.Error.NotSupported"},
        {kPropertiesInterface, "Get", {kPlayerInterface}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {kPropertiesInterface, "Get", {kPlayerInterface, QStringLiteral("Lyrics")}, "org.freedesktop.DBus.Error.UnknownProperty"},
        {kPropertiesInterface, "Get", {QStringLiteral("org.example.None"), QStringLiteral("X")}, "org.freedesktop.DBus.Error.UnknownInterface"},
        {kPropertiesInterface, "Set", {kPlayerInterface, QStringLiteral("Position"), QVariant::fromValue(QDBusVariant(qlonglong(5)))}, "org.freedesktop.DBus.Error.PropertyReadOnly"},
        {kPropertiesInterface, "Set", {kPlayerInterface, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(QStringLiteral("loud")))}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {QStringLiteral("org.example.None"), "Play", {}, "org.freedesktop.DBus.Error.UnknownInterface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.interface + "." + c.method).toStdString());
        QDBusMessage reply = call(c.interface, c.method, c.args);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), c.error);
    }
    // Lets anything still queued run first, so that a late event would also be seen by the check
    // below.
    RunLoop::drain();
    EXPECT_TRUE(player->subtypes.empty());
    // The service goes on answering.
    EXPECT_EQ(call(kPlayerInterface, QStringLiteral("Next")).type(), QDBusMessage::ReplyMessage);
    // A single 104 shows that the refused calls before it, one of them a Next, added nothing.
    EXPECT_EQ(player->subtypes, std::vector<int>{104});
}

// --- media keys in the window ------------------------------------------------------------

TEST_F(RemoteControlTest, MediaKeysBecomeRemoteControlEventsWhileReceiving)
{
    auto* target = static_cast<QWidget*>(window->nativeWidget());
    // Builds the key event and delivers it straight to the window's widget. sendEvent returns only
    // after delivery, so the event can live on the stack, and no real keyboard focus is needed.
    auto key = [&](QEvent::Type type, int code, bool autoRepeat = false) {
        QKeyEvent event(type, code, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(target, &event);
    };

    key(QEvent::KeyPress, Qt::Key_MediaTogglePlayPause);
    EXPECT_TRUE(player->subtypes.empty());

    Application::sharedApplication().beginReceivingRemoteControlEvents();
    key(QEvent::KeyPress, Qt::Key_MediaTogglePlayPause);
    key(QEvent::KeyRelease, Qt::Key_MediaTogglePlayPause);
    key(QEvent::KeyPress, Qt::Key_MediaNext);
    key(QEvent::KeyPress, Qt::Key_MediaPrevious);
    key(QEvent::KeyPress, Qt::Key_AudioForward);
    key(QEvent::KeyPress, Qt::Key_AudioForward, true); // held: repeats count for nothing
    key(QEvent::KeyRelease, Qt::Key_AudioForward, true);
    key(QEvent::KeyRelease, Qt::Key_AudioForward);
    key(QEvent::KeyPress, Qt::Key_AudioRewind);
    key(QEvent::KeyRelease, Qt::Key_AudioRewind);
    key(QEvent::KeyPress, Qt::Key_MediaStop);
    key(QEvent::KeyPress, Qt::Key_A); // not a media key
    // Play/pause, next, previous and stop count on the press alone. Forward and rewind report both
    // ends of the hold: 108 on press and 109 on release, then 106 and 107.
    EXPECT_EQ(player->subtypes, (std::vector<int>{103, 104, 105, 108, 109, 106, 107, 102}));
}

} // namespace
} // namespace quill
