/*
 * Puts one object and one name on the session bus while they are wanted, answers the D-Bus calls
 * made to that object, and signals changes to clients. A call enters through handleMessage() on
 * Qt's D-Bus thread and is queued to handleCall() on the main queue, which checks its signature
 * and then replies, sends a remote-control event or acts on the active player. In the other
 * direction, notifications observed by install() and setActivePlayer() lead to announce(), which
 * sends freshly computed values. Both directions share Impl, whose object pointer is the switch:
 * while it is null, calls are dropped and no signal is sent.
 */
#include "platform/media/MprisService.h"

#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/Event.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <vector>

namespace quill {
namespace {

const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPeerInterface = QStringLiteral("org.freedesktop.DBus.Peer");
// One fixed path stands for whatever is playing: metadata() hands it out as the track id and
// SetPosition accepts no other. It does not change from one content to the next.
const QString kTrackPath = QStringLiteral("/org/mpris/MediaPlayer2/quill/CurrentTrack");

// Standard D-Bus error names, which client libraries can tell apart without reading the text that
// goes with them.
const char* const kErrorUnknownMethod = "org.freedesktop.DBus.Error.UnknownMethod";
const char* const kErrorInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
const char* const kErrorUnknownInterface = "org.freedesktop.DBus.Error.UnknownInterface";
const char* const kErrorUnknownProperty = "org.freedesktop.DBus.Error.UnknownProperty";
const char* const kErrorReadOnly = "org.freedesktop.DBus.Error.PropertyReadOnly";
const char* const kErrorNotSupported = "org.freedesktop.DBus.Error.NotSupported";

// The commands that become remote-control events.
const std::map<QString, int>& commandSubtypes()
{
    // Keys are the D-Bus member names, matched with case. handleCall() needs no branch per
    // command: an entry here is enough for it to dispatch, but the introspection text must list
    // the method as well.
    static const std::map<QString, int> subtypes = {
        {QStringLiteral("Play"), Event::RemoteControlPlay},
        {QStringLiteral("Pause"), Event::RemoteControlPause},
        {QStringLiteral("Stop"), Event::RemoteControlStop},
        {QStringLiteral("PlayPause"), Event::RemoteControlTogglePlayPause},
        {QStringLiteral("Next"), Event::RemoteControlNextTrack},
        {QStringLiteral("Previous"), Event::RemoteControlPreviousTrack},
    };
    return subtypes;
}

// Holds only interface elements, without an enclosing node, as QDBusVirtualObject::introspect() is
// meant to return. It is kept in step by hand with properties() and handleCall(): a property added
// there must be added here with the same type, and readwrite belongs only to the two names that
// Set accepts.
const char* const kIntrospection = R"XML(
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" name="Offset" type="x"/></method>
    <method name="SetPosition"><arg direction="in" name="TrackId" type="o"/><arg direction="in" name="Position" type="x"/></method>
    <method name="OpenUri"><arg direction="in" name="Uri" type="s"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="readwrite"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="readwrite"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get"><arg direction="in" name="interface_name" type="s"/><arg direction="in" name="property_name" type="s"/><arg direction="out" name="value" type="v"/></method>
    <method name="GetAll"><arg direction="in" name="interface_name" type="s"/><arg direction="out" name="properties" type="a{sv}"/></method>
    <method name="Set"><arg direction="in" name="interface_name" type="s"/><arg direction="in" name="property_name" type="s"/><arg direction="in" name="value" type="v"/></method>
    <signal name="PropertiesChanged"><arg name="interface_name" type="s"/><arg name="changed_properties" type="a{sv}"/><arg name="invalidated_properties" type="as"/></signal>
  </interface>
)XML";

// The object on the bus. Qt calls it on its D-Bus thread: it only hands the call over to
// the main queue. The service it points to lives as long as the process.
class MprisObject final : public QDBusVirtualObject {
public:
    explicit MprisObject(MprisService::Impl* service) : service_(service) {}

    QString introspect(const QString&) const override { return QString::fromLatin1(kIntrospection); }

    // Defined further down, after Impl, because it calls handleCall() and so needs the complete
    // type.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    // Not owned. Impl owns this object instead, and deletes it in stop().
    MprisService::Impl* service_;
};

} // namespace

// State and logic behind the public class. Its members are plain and unlocked, so everything here
// has to run on the main thread; handleCall() meets that by arriving through the main queue.
struct MprisService::Impl {
    void handleCall(const QDBusMessage& message, const QDBusConnection& connection);

    // Keeps a repeated install() from adding the observers twice, which would send each signal
    // twice.
    bool installed = false;
    bool loggedNoBus = false;
    QDBusVirtualObject* object = nullptr; // registered on the bus while non-null
    // The name that was really obtained, plain or with the process id, so that stop() gives back
    // the right one.
    QString serviceName;
    // Not owned, and used without further checks whenever it is not null. Whoever destroys the
    // player must first call setActivePlayer() with nullptr or another player.
    MoviePlayerController* activePlayer = nullptr;
    NotificationCenter::Observation receivingObservation;
    NotificationCenter::Observation nowPlayingObservation;
    // Kept apart from the two observations above because these change with the player, while those
    // stay from install() on.
    std::vector<NotificationCenter::Observation> playerObservations; // the active player's

    bool receiving() const { return Application::sharedApplication().isReceivingRemoteControlEvents(); }

    // Either condition is enough. With now-playing information set but no remote-control events
    // received, the name is held and the status can be read, yet the Can… properties for single
    // commands are false.
    bool wanted() const
    {
        return receiving() || NowPlayingInfoCenter::defaultCenter().nowPlayingInfo().has_value();
    }

    // Can be called at any time and any number of times: start() and stop() each return at once
    // when the service is already in the state they lead to.
    void update()
    {
        if (wanted())
            start();
        else
            stop();
    }

    // Sets object and serviceName only after both registrations have succeeded. Each failing path
    // leaves object null, so the next update() tries again from the beginning.
    void start()
    {
        if (object)
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            // Since every later update() comes back here while the bus is missing, the flag holds
            // the message to a single line in the log.
            if (!loggedNoBus)
                Log::write("No session bus: the desktop's media controls are not offered");
            loggedNoBus = true;
            return;
        }
        auto* made = new MprisObject(this);
        // The object goes up before the name is requested: a client that sees the name appear may
        // call at once and must find something at the path.
        if (!bus.registerVirtualObject(QString::fromLatin1(kObjectPath), made, QDBusConnection::SingleNode)) {
            Log::write("The media-player object could not be put on the session bus");
            delete made;
            return;
        }
        QString name = QString::fromLatin1(kServiceName);
        // registerService() does not wait in a queue for the name; it fails if another process
        // owns it. Process 4242 would then ask for org.mpris.MediaPlayer2.quill.instance4242, a
        // form that MPRIS provides for further instances of a player.
        if (!bus.registerService(name)) {
            // Another running instance holds the name: take this process's own.
            name += QStringLiteral(".instance") + QString::number(::getpid());
            if (!bus.registerService(name)) {
                Log::write("The media-player name could not be taken on the session bus");
                // Undoes the registration above before deleting, or Qt would keep a pointer to a
                // deleted object.
                bus.unregisterObject(QString::fromLatin1(kObjectPath));
                delete made;
                return;
            }
        }
        object = made;
        serviceName = name;
    }

    void stop()
    {
        if (!object)
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The reverse of start(): the name goes first so that no client finds it without an object
        // behind it, then the object leaves the bus, and only then is it deleted. Calls already
        // queued see the null pointer in handleCall() and end there.
        bus.unregisterService(serviceName);
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        delete object;
        object = nullptr;
        serviceName.clear();
    }

    // Reduces the player's states to the three words MPRIS knows. Seeking in either direction
    // counts as playing and an interruption as paused; no player, or any other state, gives
    // Stopped. Whether remote-control events are received plays no part here, unlike in the Can…
    // properties.
    QString playbackStatus() const
    {
        if (!activePlayer)
            return QStringLiteral("Stopped");
        switch (activePlayer->playbackState()) {
        case MoviePlaybackState::Playing:
        case MoviePlaybackState::SeekingForward:
        case MoviePlaybackState::SeekingBackward:
            return QStringLiteral("Playing");
        case MoviePlaybackState::Paused:
        case MoviePlaybackState::Interrupted:
            return QStringLiteral("Paused");
        default:
            return QStringLiteral("Stopped");
        }
    }

    // Title and artist come from the now-playing information, the length from the active player.
    // Without information the map is empty, even if a player is active.
    QVariantMap metadata() const
    {
        QVariantMap map;
        const auto& info = NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
        if (!info)
            return map;
        map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kTrackPath)));
        map.insert(QStringLiteral("xesam:title"), QString::fromStdString(info->title));
        // A list with one entry, because xesam:artist is defined as a list of strings; a bare
        // string would have the wrong type for clients.
        map.insert(QStringLiteral("xesam:artist"), QStringList{QString::fromStdString(info->artist)});
        // Left out while the length is unknown or zero. Seconds become whole microseconds: 90.5
        // gives 90500000. The cast to qlonglong matters, since the D-Bus type follows from the C++
        // type and MPRIS expects a 64-bit integer.
        if (activePlayer && activePlayer->duration() > 0)
            map.insert(QStringLiteral("mpris:length"), qlonglong(activePlayer->duration() * 1e6));
        return map;
    }

    // Computes all values of one interface anew on each call, so nothing cached can go stale. Get,
    // GetAll and announce() all read from here and therefore agree. Any other interface name gives
    // an empty map; handleCall() turns those away beforehand.
    QVariantMap properties(const QString& interface) const
    {
        QVariantMap map;
        if (interface == kRootInterface) {
            map.insert(QStringLiteral("CanQuit"), false);
            map.insert(QStringLiteral("CanRaise"), false);
            map.insert(QStringLiteral("HasTrackList"), false);
            map.insert(QStringLiteral("Identity"), QStringLiteral("Quill"));
            map.insert(QStringLiteral("DesktopEntry"), QString::fromUtf8(Application::kApplicationId));
            map.insert(QStringLiteral("SupportedUriSchemes"), QStringList());
            map.insert(QStringLiteral("SupportedMimeTypes"), QStringList());
        } else if (interface == kPlayerInterface) {
            // A command is offered while it would act: events reach a presented player only
            // while the application receives them.
            const MoviePlayerController* player = receiving() ? activePlayer : nullptr;
            // A player that cannot be reached counts as stopped. If it is playing while events are
            // not received, PlaybackStatus still says Playing, but CanPlay and CanPause are both
            // false.
            const MoviePlaybackState state = player ? player->playbackState() : MoviePlaybackState::Stopped;
            const bool playing = state == MoviePlaybackState::Playing || state == MoviePlaybackState::SeekingForward
                || state == MoviePlaybackState::SeekingBackward;
            // Next and Previous share this condition with seeking. A paused player of 90 seconds,
            // with events received, gives CanPlay, CanSeek, CanGoNext and CanGoPrevious true and
            // CanPause false; before its duration is known, only CanPlay is true.
            const bool seekable = player && player->duration() > 0;
            map.insert(QStringLiteral("PlaybackStatus"), playbackStatus());
            // With no player, rate and volume fall back to 1.0 and the position to 0, so clients
            // get a value of the right type in any case.
            map.insert(QStringLiteral("Rate"), activePlayer ? activePlayer->currentPlaybackRate() : 1.0);
            map.insert(QStringLiteral("Metadata"), metadata());
            map.insert(QStringLiteral("Volume"), activePlayer ? activePlayer->volume() : 1.0);
            map.insert(QStringLiteral("Position"),
                       qlonglong(activePlayer ? activePlayer->currentPlaybackTime() * 1e6 : 0));
            map.insert(QStringLiteral("MinimumRate"), MoviePlayerController::kMinimumRate);
            map.insert(QStringLiteral("MaximumRate"), MoviePlayerController::kMaximumRate);
            map.insert(QStringLiteral("CanGoNext"), seekable);
            map.insert(QStringLiteral("CanGoPrevious"), seekable);
            map.insert(QStringLiteral("CanPlay"), player != nullptr && !playing);
            map.insert(QStringLiteral("CanPause"), playing);
            map.insert(QStringLiteral("CanSeek"), seekable);
            // Whether the player can be controlled at all: always, as clients expect.
            map.insert(QStringLiteral("CanControl"), true);
        }
        return map;
    }

    // Set: Volume and Rate of the presented player; false for a value they do not take.
    bool setProperty(const QString& name, const QVariant& value)
    {
        bool ok = false;
        // The value may arrive as any type that converts to a number: an integer 1 is taken as
        // 1.0. Infinity and NaN convert as well, hence the separate check, which keeps them away
        // from the clamp and the player.
        const double number = value.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return false;
        // Comes after the number check, so a bad value is an error even with no player, while a
        // good one is accepted and has no effect.
        if (!activePlayer)
            return true; // nothing to change
        // Volume is limited to the range: 1.7 becomes 1.0 and -0.2 becomes 0. Every other name is
        // treated as Rate, which holds only because handleCall() lets no third name through.
        if (name == QLatin1String("Volume")) {
            activePlayer->setVolume(std::clamp(number, 0.0, 1.0));
        } else if (number > 0) {
            activePlayer->setCurrentPlaybackRate(number);
        } else {
            activePlayer->pause(); // a rate of 0 asks for a pause
        }
        return true;
    }

    // Seek and SetPosition: moves the presented player (while receiving) and tells clients.
    void seekTo(double seconds)
    {
        MoviePlayerController* player = receiving() ? activePlayer : nullptr;
        // Also guards the clamp below, which needs an upper bound that is not under its lower
        // bound of 0.
        if (!player || player->duration() <= 0)
            return;
        // A target beyond either end lands on that end: in a video of 90 seconds, 100 becomes 90
        // and -5 becomes 0.
        player->setCurrentPlaybackTime(std::clamp(seconds, 0.0, player->duration()));
        seeked();
    }

    // Clients work out the position for themselves from the rate and the time passed, so a jump
    // has to be told to them. None of the announce() calls lists Position; this signal takes its
    // place. It reads the time back from the player rather than repeating the requested one.
    void seeked()
    {
        if (!object || !activePlayer)
            return;
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), kPlayerInterface,
                                                         QStringLiteral("Seeked"));
        signal << qlonglong(activePlayer->currentPlaybackTime() * 1e6);
        QDBusConnection::sessionBus().send(signal);
    }

    void propertiesChanged(const QVariantMap& changed)
    {
        if (!object)
            return;
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), kPropertiesInterface,
                                                         QStringLiteral("PropertiesChanged"));
        // The three arguments are the interface whose properties changed, the new values, and the
        // names of properties changed without giving a value. The last is always empty here, as
        // every announced name comes with its value.
        signal << kPlayerInterface << changed << QStringList();
        QDBusConnection::sessionBus().send(signal);
    }

    // Sends the present values of the named Player properties in one signal, whether or not they
    // differ from those sent before. Each name must be spelled exactly as in properties(); an
    // unknown one would put an invalid QVariant into the message.
    void announce(std::initializer_list<const char*> names)
    {
        if (!object)
            return;
        QVariantMap all = properties(kPlayerInterface), changed;
        for (const char* name : names)
            changed.insert(QString::fromLatin1(name), all.value(QString::fromLatin1(name)));
        propertiesChanged(changed);
    }
};

// Branches on interface, then member, then signature, and sends at most one reply. The signature
// is compared before any argument is read: it guarantees the number and types that the args.at()
// calls rely on.
void MprisService::Impl::handleCall(const QDBusMessage& message, const QDBusConnection& connection)
{
    Impl& service = *this;
    if (!service.object)
        return; // unregistered while the call was on its way
    const QString interface = message.interface();
    const QString member = message.member();
    const QString signature = message.signature();
    const QList<QVariant> args = message.arguments();

    // A caller can mark a call as needing no reply. Both lambdas below then send nothing, though
    // the action itself is still carried out.
    const bool wantsReply = message.isReplyRequired();
    auto reply = [&](const QList<QVariant>& values = {}) {
        if (wantsReply)
            connection.send(message.createReply(values));
    };
    auto error = [&](const char* name, const QString& text) {
        if (wantsReply)
            connection.send(message.createErrorReply(QString::fromLatin1(name), text));
    };
    // D-Bus lets a caller leave out the interface of a method call. An empty one matches the
    // Player and the root interface alike, so a bare Play or Raise is found by its member name.
    auto is = [&](const QString& wanted) { return interface.isEmpty() || interface == wanted; };

    if (interface == kPropertiesInterface) {
        if (member == QLatin1String("Get")) {
            if (signature != QLatin1String("ss"))
                return error(kErrorInvalidArgs, QStringLiteral("Get takes an interface and a property name"));
            const QString target = args.at(0).toString();
            if (target != kRootInterface && target != kPlayerInterface)
                return error(kErrorUnknownInterface, QStringLiteral("No such interface: ") + target);
            QVariantMap all = service.properties(target);
            auto it = all.constFind(args.at(1).toString());
            if (it == all.constEnd())
                return error(kErrorUnknownProperty, QStringLiteral("No such property: ") + args.at(1).toString());
            // Get is declared to return a variant, so the value is wrapped; without the wrapping,
            // CanPlay would go out as a plain boolean and not fit the declared signature.
            return reply({QVariant::fromValue(QDBusVariant(it.value()))});
        }
        if (member == QLatin1String("GetAll")) {
            if (signature != QLatin1String("s"))
                return error(kErrorInvalidArgs, QStringLiteral("GetAll takes an interface name"));
            const QString target = args.at(0).toString();
            if (target != kRootInterface && target != kPlayerInterface)
                return error(kErrorUnknownInterface, QStringLiteral("No such interface: ") + target);
            return reply({service.properties(target)});
        }
        if (member == QLatin1String("Set")) {
            if (signature != QLatin1String("ssv"))
                return error(kErrorInvalidArgs, QStringLiteral("Set takes an interface, a property name and a value"));
            const QString name = args.at(1).toString();
            // Any name other than these two gets the read-only error, including names that do not
            // exist and all properties of the root interface.
            if (args.at(0).toString() != kPlayerInterface
                || (name != QLatin1String("Volume") && name != QLatin1String("Rate")))
                return error(kErrorReadOnly, QStringLiteral("Only Volume and Rate can be set"));
            // A v argument arrives as a QDBusVariant and has to be unwrapped first; setProperty()
            // expects the number inside it.
            if (!service.setProperty(name, args.at(2).value<QDBusVariant>().variant()))
                return error(kErrorInvalidArgs, name + QStringLiteral(" takes a number"));
            return reply();
        }
        return error(kErrorUnknownMethod, QStringLiteral("No such method: ") + member);
    }
    // Answered here because handleMessage() claims every message for this object, and Qt adds no
    // answer of its own to a claimed one.
    if (interface == kPeerInterface) {
        if (member == QLatin1String("Ping") && signature.isEmpty())
            return reply();
        if (member == QLatin1String("GetMachineId") && signature.isEmpty())
            return reply({QString::fromLatin1(QDBusConnection::localMachineId())});
        return error(kErrorUnknownMethod, QStringLiteral("No such method: ") + member);
    }
    if (is(kPlayerInterface)) {
        auto command = commandSubtypes().find(member);
        if (command != commandSubtypes().end()) {
            if (!signature.isEmpty())
                return error(kErrorInvalidArgs, member + QStringLiteral(" takes no arguments"));
            // Dropped unless the application receives remote-control events.
            Application::sharedApplication().sendRemoteControlEvent(Event{Event::RemoteControl, command->second});
            // Tells the caller only that the command was understood, not that anything acted on
            // it.
            return reply();
        }
        // Offsets and positions are microseconds.
        if (member == QLatin1String("Seek")) {
            if (signature != QLatin1String("x"))
                return error(kErrorInvalidArgs, QStringLiteral("Seek takes an offset"));
            // The offset is signed and relative to the present time: at 30 seconds, -10000000 asks
            // for 20. A result outside the video is limited by seekTo(). Without a player the call
            // still gets its normal empty reply.
            if (service.activePlayer)
                service.seekTo(service.activePlayer->currentPlaybackTime() + args.at(0).toLongLong() / 1e6);
            return reply();
        }
        if (member == QLatin1String("SetPosition")) {
            if (signature != QLatin1String("ox"))
                return error(kErrorInvalidArgs, QStringLiteral("SetPosition takes a track and a position"));
            const qlonglong position = args.at(1).toLongLong();
            // A stale track or a position outside the video is ignored, as clients expect.
            const bool current = args.at(0).value<QDBusObjectPath>().path() == kTrackPath;
            // Compared in microseconds. With 90 seconds of video, 90000000 is accepted and
            // 90000001 ignored, whereas Seek would stop at the end. Ignored requests also get an
            // empty reply rather than an error.
            if (current && service.activePlayer && position >= 0 && position <= service.activePlayer->duration() * 1e6)
                service.seekTo(position / 1e6);
            return reply();
        }
        if (member == QLatin1String("OpenUri"))
            return signature == QLatin1String("s") ? error(kErrorNotSupported, QStringLiteral("Opening addresses is not supported"))
                                                   : error(kErrorInvalidArgs, QStringLiteral("OpenUri takes an address"));
    }
    if (is(kRootInterface) && (member == QLatin1String("Raise") || member == QLatin1String("Quit"))) {
        if (!signature.isEmpty())
            return error(kErrorInvalidArgs, member + QStringLiteral(" takes no arguments"));
        return reply(); // CanRaise and CanQuit are false: nothing happens
    }
    // Reached when no branch above has returned, so a foreign interface can be told apart from a
    // known or omitted one with an unknown member, which gets the error below.
    if (!interface.isEmpty() && interface != kPlayerInterface && interface != kRootInterface)
        return error(kErrorUnknownInterface, QStringLiteral("No such interface: ") + interface);
    error(kErrorUnknownMethod, QStringLiteral("No such method: ") + member);
}

namespace {

bool MprisObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    MprisService::Impl* service = service_;
    // Message and connection are captured by value, since the references end with this call. The
    // Impl is captured rather than this object, because stop() may delete the object before the
    // queued call runs.
    DispatchQueue::main().async([service, message, connection] { service->handleCall(message, connection); });
    // Claims the message before it has been handled. From here on, the reply is the task of
    // handleCall() alone.
    return true;
}

} // namespace

MprisService::MprisService() : d(std::make_unique<Impl>()) {}

// Defaulted here and not in the header, because unique_ptr needs the complete Impl to delete it.
MprisService::~MprisService() = default;

MprisService& MprisService::shared()
{
    // Never deleted, so the Impl pointer in queued calls and the this pointer in the observers
    // below stay valid up to the end.
    static MprisService* service = new MprisService(); // lives as long as the process
    return *service;
}

void MprisService::install()
{
    assert(DispatchQueue::isMainThread());
    if (!d->installed) {
        d->installed = true;
        auto& center = NotificationCenter::defaultCenter();
        d->receivingObservation =
            center.addObserver(Application::kRemoteControlReceivingDidChangeNotification, nullptr,
                               [this](const Notification&) {
                                   // Before announce(), because it may create or remove the
                                   // object. When receiving starts, the signal can then go out on
                                   // the new registration; when it ends and nothing else wants the
                                   // name, announce() finds no object and does nothing.
                                   d->update();
                                   d->announce({"CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanSeek"});
                               });
        d->nowPlayingObservation =
            center.addObserver(NowPlayingInfoCenter::kNowPlayingInfoDidChangeNotification, nullptr,
                               [this](const Notification&) {
                                   d->update();
                                   d->announce({"Metadata"});
                               });
    }
    // Outside the condition: what makes the name wanted may already hold before any notification
    // comes, and a further install() gives a failed registration another try.
    d->update();
}

bool MprisService::isRegistered() const { return d->object != nullptr; }

std::string MprisService::serviceName() const { return d->serviceName.toStdString(); }

// Changes what is reported, not whether the name is held: wanted() does not look at the player, so
// there is no update() here.
void MprisService::setActivePlayer(MoviePlayerController* player)
{
    if (d->activePlayer == player)
        return;
    // Dropped before the pointer changes, so a notification from the old player no longer leads to
    // signals about the new one.
    d->playerObservations.clear();
    d->activePlayer = player;
    if (player) {
        auto& center = NotificationCenter::defaultCenter();
        // Serves both the state and the duration, as the Can… values depend on both: once a
        // duration of 90 seconds is known, CanSeek, CanGoNext and CanGoPrevious can turn true with
        // no change of state.
        auto status = [this](const Notification&) {
            d->announce({"PlaybackStatus", "CanPlay", "CanPause", "CanSeek", "CanGoNext", "CanGoPrevious"});
        };
        d->playerObservations.push_back(center.addObserver(MoviePlayerController::kPlaybackStateDidChangeNotification, player, status));
        d->playerObservations.push_back(center.addObserver(MoviePlayerController::kDurationAvailableNotification, player, status));
        d->playerObservations.push_back(center.addObserver(MoviePlayerController::kSoundAndRateDidChangeNotification, player,
                                                           [this](const Notification&) { d->announce({"Volume", "Rate"}); }));
    }
    // Also sent for nullptr, so clients see Stopped, the default volume and rate, and no available
    // command instead of the last player's values.
    d->announce({"PlaybackStatus", "Metadata", "Volume", "Rate", "CanPlay", "CanPause", "CanSeek", "CanGoNext", "CanGoPrevious"});
}

MoviePlayerController* MprisService::activePlayer() const { return d->activePlayer; }

} // namespace quill
