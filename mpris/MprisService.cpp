/*
 * Publishes the player on the session bus under the MPRIS interfaces and turns D-Bus calls into
 * calls on the controller and the callbacks in Parts. MprisService forwards to BusObject, which Qt
 * hands the calls for kObjectPath through handleMessage. Status, metadata and volume are answered
 * from what Shown and VolumeMoved last recorded, the position from the controller. Shown and
 * VolumeMoved compare new values with the recorded ones and signal differences through
 * TellChanged. Publish has to succeed first: until m_bus is set, both do nothing.
 */
#include "mpris/MprisService.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include "common/FileIo.h"
#include "mpris/CoverArt.h"

namespace korimba {

namespace {

constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* kIntrospectableInterface = "org.freedesktop.DBus.Introspectable";
// How long the exit waits for the bus to take the reply to Quit.
constexpr int kFlushMs = 1000;
// Publish prints one of these two to stderr whenever it returns an empty name.
constexpr const char* kNoSessionBus =
    "korimba: セッションバスがないため、デスクトップのメディア操作 (MPRIS) は使えません\n";
constexpr const char* kNameRefused =
    "korimba: セッションバスが MPRIS "
    "の名前を許さないため、デスクトップのメディア操作は使えません\n";
constexpr const char* kUnsupportedUri = "Only file:// URIs of local files are opened";
constexpr const char* kNotHandedOver = "The file could not be handed to the player";
constexpr const char* kDialogOpen = "The player waits for its open dialog to be closed";
constexpr const char* kBadArguments = "The arguments are not those of the method";

// The types of the files the player opens: the desktop entry's, and WAV.
const QStringList kMimeTypes{"audio/mpeg",       "audio/x-mpegurl", "application/vnd.apple.mpegurl",
                             "audio/x-scpls",    "audio/x-rmp",     "audio/flac",
                             "audio/x-flac",     "audio/ogg",       "audio/x-vorbis+ogg",
                             "audio/x-opus+ogg", "audio/wav",       "audio/x-wav"};

// What introspection tells clients. Nothing checks it against the code: a property or method added
// here also needs its branch in Property, AllOf, RunRootMethod, RunPlayerMethod or handleMessage,
// and the types have to match what Property returns.
constexpr const char* kInterfaces = R"(  <interface name="org.mpris.MediaPlayer2">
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
    <method name="OpenUri">
      <arg name="Uri" type="s" direction="in"/>
    </method>
    <method name="Seek">
      <arg name="Offset" type="x" direction="in"/>
    </method>
    <method name="SetPosition">
      <arg name="TrackId" type="o" direction="in"/>
      <arg name="Position" type="x" direction="in"/>
    </method>
    <signal name="Seeked">
      <arg name="Position" type="x"/>
    </signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="readwrite"/>
    <property name="Position" type="x" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
)";
constexpr const char* kPropertiesXml = R"(  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="property_name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="GetAll">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="properties" type="a{sv}" direction="out"/>
    </method>
    <method name="Set">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="property_name" type="s" direction="in"/>
      <arg name="value" type="v" direction="in"/>
    </method>
    <signal name="PropertiesChanged">
      <arg name="interface_name" type="s"/>
      <arg name="changed_properties" type="a{sv}"/>
      <arg name="invalidated_properties" type="as"/>
    </signal>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect">
      <arg name="xml_data" type="s" direction="out"/>
    </method>
  </interface>
)";

// Bytes that are not valid UTF-8 come out as replacement characters. The URIs are not touched by
// this, since FileUriOf leaves only ASCII.
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The D-Bus types matter to clients: the track id goes as an object path rather than a string, the
// length as a 64-bit integer, and the artist as a list of strings even for one name. Empty texts
// are left out of the map.
QVariantMap MetadataMap(const TrackMetadata& metadata) {
    QVariantMap map;
    map["mpris:trackid"] = QVariant::fromValue(QDBusObjectPath(Text(metadata.trackId)));
    map["mpris:length"] = qlonglong{metadata.lengthMicroseconds};
    map["xesam:url"] = Text(metadata.url);
    if (!metadata.title.empty()) map["xesam:title"] = Text(metadata.title);
    if (!metadata.artist.empty()) map["xesam:artist"] = QStringList{Text(metadata.artist)};
    if (!metadata.album.empty()) map["xesam:album"] = Text(metadata.album);
    if (!metadata.artUrl.empty()) map["mpris:artUrl"] = Text(metadata.artUrl);
    return map;
}

}  // namespace

// Looks without connecting. A non-empty address is taken at its word, and Publish still checks the
// connection; without one, an absolute runtime folder has to hold the usual socket, so
// /run/user/1000 is tried as /run/user/1000/bus.
bool SessionBusAvailable(const char* address, const char* runtimeFolder) {
    if (address && *address) return true;
    if (!runtimeFolder || *runtimeFolder != '/') return false;
    struct stat info {};
    const std::string socket = std::string(runtimeFolder) + "/bus";
    return ::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

class MprisService::BusObject : public QDBusVirtualObject {
public:
    explicit BusObject(Parts parts) : m(std::move(parts)) {}

    std::string Publish();
    void Shown(const PlaybackSnapshot& snapshot);
    void VolumeMoved();

    QString introspect(const QString&) const override { return kInterfaces; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    std::optional<QVariant> Property(const QString& interface, const QString& name) const;
    QVariantMap AllOf(const QString& interface) const;
    void Reply(const QDBusMessage& message, const QDBusConnection& connection,
               const QVariantList& arguments = {});
    void Refuse(const QDBusMessage& message, const QDBusConnection& connection,
                QDBusError::ErrorType type, const QString& text);
    bool RunRootMethod(const QString& member);
    bool RunPlayerMethod(const QString& member);
    void HandleProperties(const QDBusMessage& message, const QDBusConnection& connection);
    void OpenUri(const QDBusMessage& message, const QDBusConnection& connection);
    // Seek (an offset) and SetPosition (a place in the track named), in
    // microseconds; Seeked tells the new place after each.
    void SeekBy(const QDBusMessage& message, const QDBusConnection& connection);
    void SetPosition(const QDBusMessage& message, const QDBusConnection& connection);
    void SeekTo(std::int64_t milliseconds);
    // Only a track playing or paused has a place to move.
    bool CanSeek() const;
    void TellChanged(const QStringList& names);
    // A call that the window's controls would make: all but Raise and the
    // reads.
    static bool Command(const QString& interface, const QString& member);
    // A track whose title display texts, length or path differ from the one
    // described is a new track: its metadata is read anew.
    bool TakeTrack();

    Parts m;
    // Set once Publish has won a name; it also marks that signals may be sent.
    std::optional<QDBusConnection> m_bus;
    // The state from the last snapshot taken by Shown, not asked of the controller;
    // PlaybackStatus, CanSeek and PlayPause go by it.
    std::int32_t m_state = 0;
    std::string m_trackKey;
    // Counts up with each new track and is not reset, so that a track id is not used twice in a
    // run.
    std::uint64_t m_trackNumber = 0;
    std::optional<TrackMetadata> m_metadata;
    std::optional<CoverArt> m_art;
    int m_volume = -1;
};

// Goes from bus to object to name. The object is registered before the name, so a client that sees
// the name appear finds it answering, and it is taken back when both names are refused.
std::string MprisService::BusObject::Publish() {
    if (!SessionBusAvailable(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                             std::getenv("XDG_RUNTIME_DIR"))) {
        std::fputs(kNoSessionBus, stderr);
        return {};
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fputs(kNoSessionBus, stderr);
        return {};
    }
    // Read before the object can be called, or Volume would be answered from -1, which gives 0.0.
    m_volume = m.volumeBar();
    if (!m.artFolder.empty()) m_art.emplace(m.artFolder);
    if (!bus.registerVirtualObject(kObjectPath, this)) {
        std::fputs(kNameRefused, stderr);
        return {};
    }
    // The usual name belongs to the first player; one of another program
    // folder tells itself apart by its process.
    for (const QString& name :
         {QString(kBusName), QString(kBusName) + ".instance" + QString::number(::getpid())}) {
        // No queueing: the answer says at once whether the name is ours, and the loop can try the
        // next. Process 4242 would ask for the bus name with .instance4242 at its end.
        const auto reply =
            bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_bus = bus;
            return name.toStdString();
        }
    }
    bus.unregisterObject(kObjectPath);
    std::fputs(kNameRefused, stderr);
    return {};
}

// The path, both display lines and the length form the key, joined by line breaks. The same file
// stopped and played again with the same lines therefore keeps its number and metadata, while a
// changed title line gives a new number and so a new track id. Without a track, the last metadata
// stays.
bool MprisService::BusObject::TakeTrack() {
    const PlaybackController& controller = m.controller;
    if (!controller.HasTrack()) return false;
    const TrackInfo& track = controller.Track();
    const std::string key = controller.CurrentPath() + '\n' + track.UpperLine + '\n' +
                            track.LowerLine + '\n' + std::to_string(track.TrackLength);
    if (key == m_trackKey) return false;
    m_trackKey = key;
    const std::string& path = controller.CurrentPath();
    engine::TagFields tag;
    m.engine.GetFileTagFields(path.c_str(), &tag);
    ++m_trackNumber;
    std::string art;
    engine::TagPicture picture;
    if (m_art && m.engine.GetFilePicture(path.c_str(), &picture) != 0)
        art = m_art->Write(m_trackNumber, picture);
    else if (m_art)
        m_art->Clear();
    // An empty art path, from a missing picture or a failed write, leaves the art URL out.
    m_metadata = MetadataOf(m_trackNumber, path, track.TrackLength, tag, art);
    return true;
}

bool MprisService::BusObject::CanSeek() const {
    return m.controller.HasTrack() && (m_state == kStatePlaying || m_state == kStatePaused);
}

// Snapshots without drawTitle are passed over. Changes are recorded first and signalled last, in
// one PropertiesChanged for all of them, because TellChanged reads the values back through
// Property.
void MprisService::BusObject::Shown(const PlaybackSnapshot& snapshot) {
    if (!m_bus || !snapshot.drawTitle) return;
    QStringList changed;
    // Taken before m_state changes, since CanSeek depends on it: going from stopped to playing
    // with a track turns false into true and adds CanSeek to the signal.
    const bool couldSeek = CanSeek();
    if (snapshot.state != m_state) {
        m_state = snapshot.state;
        changed << "PlaybackStatus";
    }
    if (TakeTrack()) changed << "Metadata";
    if (CanSeek() != couldSeek) changed << "CanSeek";
    TellChanged(changed);
}

// Also called after a client's Set, so the comparison keeps an unchanged bar from being signalled,
// for instance when a Set to 0.501, bar 50, leaves the bar at the 50 it had.
void MprisService::BusObject::VolumeMoved() {
    if (!m_bus) return;
    const int volume = m.volumeBar();
    if (volume == m_volume) return;
    m_volume = volume;
    TellChanged({"Volume"});
}

// Sends values along with the names. Each name has to be one that Property knows for the player
// interface, because the result is dereferenced directly, and m_bus has to be set.
void MprisService::BusObject::TellChanged(const QStringList& names) {
    if (names.isEmpty()) return;
    QVariantMap values;
    for (const QString& name : names) values[name] = *Property(kPlayerInterface, name);
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, kPropertiesInterface, "PropertiesChanged");
    signal << QString(kPlayerInterface) << values << QStringList();
    m_bus->send(signal);
}

std::optional<QVariant> MprisService::BusObject::Property(const QString& interface,
                                                          const QString& name) const {
    if (interface == kRootInterface) {
        if (name == "CanQuit" || name == "CanRaise") return true;
        if (name == "HasTrackList") return false;
        if (name == "Identity") return QString("KORIMBA");
        if (name == "DesktopEntry") return QString("korimba");
        if (name == "SupportedUriSchemes") return QStringList{"file"};
        if (name == "SupportedMimeTypes") return kMimeTypes;
        return std::nullopt;
    }
    if (interface != kPlayerInterface) return std::nullopt;
    if (name == "PlaybackStatus") return Text(std::string(PlaybackStatusOf(m_state)));
    if (name == "Metadata") return m_metadata ? MetadataMap(*m_metadata) : QVariantMap();
    if (name == "Volume") return VolumeFractionOf(m_volume);
    // Milliseconds to the microseconds of MPRIS: 1500 becomes 1500000. No PropertiesChanged is
    // sent for it; clients count on from the last value, and Seeked corrects them.
    if (name == "Position") return qlonglong{m.controller.HeardMilliseconds()} * 1000;
    if (name == "CanSeek") return CanSeek();
    if (name == "CanGoNext" || name == "CanGoPrevious" || name == "CanPlay" || name == "CanPause" ||
        name == "CanControl")
        return true;
    return std::nullopt;
}

// Any interface but the root one gets the player's list, so HandleProperties turns unknown
// interfaces away first. A name that Property does not know is left out without an error.
QVariantMap MprisService::BusObject::AllOf(const QString& interface) const {
    static const QStringList kRoot{"CanQuit",           "CanRaise",     "HasTrackList",
                                   "Identity",          "DesktopEntry", "SupportedUriSchemes",
                                   "SupportedMimeTypes"};
    static const QStringList kPlayer{"PlaybackStatus", "Metadata",      "Volume",  "Position",
                                     "CanGoNext",      "CanGoPrevious", "CanPlay", "CanPause",
                                     "CanSeek",        "CanControl"};
    QVariantMap all;
    for (const QString& name : interface == kRootInterface ? kRoot : kPlayer)
        if (const auto value = Property(interface, name)) all[name] = *value;
    return all;
}

void MprisService::BusObject::Reply(const QDBusMessage& message, const QDBusConnection& connection,
                                    const QVariantList& arguments) {
    if (!message.isReplyRequired()) return;
    connection.send(message.createReply(arguments));
}

void MprisService::BusObject::Refuse(const QDBusMessage& message, const QDBusConnection& connection,
                                     QDBusError::ErrorType type, const QString& text) {
    connection.send(message.createErrorReply(type, text));
}

// Decides what handleMessage refuses while a dialog is open. Get, GetAll and Introspect still
// pass, so the status can be read meanwhile; Set does not, as it moves the volume. A call without
// an interface counts as a command unless it is Raise.
bool MprisService::BusObject::Command(const QString& interface, const QString& member) {
    if (interface == kPropertiesInterface) return member == "Set";
    return interface != kIntrospectableInterface && member != "Raise";
}

bool MprisService::BusObject::RunRootMethod(const QString& member) {
    if (member == "Raise") {
        m.raise();
        return true;
    }
    // Returns at once and leaves the exit to the event loop, so handleMessage can send its reply
    // first.
    if (member == "Quit") {
        // The exit ends the process: after the reply has left.
        QTimer::singleShot(0, [this] {
            // A call to the bus is answered after everything sent before it.
            m_bus->call(
                QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                               "org.freedesktop.DBus.Peer", "Ping"),
                QDBus::Block, kFlushMs);
            // Reached with or without an answer to the Ping: a bus that does not respond delays
            // the exit by about a second.
            m.quit();
        });
        return true;
    }
    return false;
}

// The buttons' calls. PAUSE toggles, so a pause is asked of it only while
// playing, and PlayPause is PAUSE then and PLAY otherwise.
bool MprisService::BusObject::RunPlayerMethod(const QString& member) {
    PlaybackController& controller = m.controller;
    const bool playing = m_state == kStatePlaying;
    if (member == "Play") {
        controller.Play();
    } else if (member == "Pause") {
        if (playing) controller.Pause();
    } else if (member == "PlayPause") {
        if (playing)
            controller.Pause();
        else
            controller.Play();
    } else if (member == "Stop") {
        controller.Stop();
    } else if (member == "Next") {
        controller.Next();
    } else if (member == "Previous") {
        controller.Previous();
    } else {
        return false;
    }
    return true;
}

void MprisService::BusObject::OpenUri(const QDBusMessage& message,
                                      const QDBusConnection& connection) {
    const QVariantList arguments = message.arguments();
    // A wrong number of arguments ends the same way as a foreign scheme: no path, and a
    // NotSupported error.
    const std::optional<std::string> path =
        arguments.size() == 1 ? PathOfFileUri(arguments[0].toString().toStdString()) : std::nullopt;
    if (!path) {
        Refuse(message, connection, QDBusError::NotSupported, kUnsupportedUri);
        return;
    }
    if (!m.handOver(*path)) {
        Refuse(message, connection, QDBusError::Failed, kNotHandedOver);
        return;
    }
    Reply(message, connection);
}

void MprisService::BusObject::SeekBy(const QDBusMessage& message,
                                     const QDBusConnection& connection) {
    if (message.signature() != "x")
        return Refuse(message, connection, QDBusError::InvalidArgs, kBadArguments);
    // Microseconds in, milliseconds on: 42000 heard and an offset of -5000000 give 37000. SeekTo
    // raises a result below 0 to 0. When there is nothing to move, the call is still answered as
    // done.
    if (CanSeek())
        SeekTo(m.controller.HeardMilliseconds() + message.arguments()[0].toLongLong() / 1000);
    Reply(message, connection);
}

// A place for another track than the current one, or outside the track,
// was asked for by a client that is behind: nothing moves.
void MprisService::BusObject::SetPosition(const QDBusMessage& message,
                                          const QDBusConnection& connection) {
    if (message.signature() != "ox")
        return Refuse(message, connection, QDBusError::InvalidArgs, kBadArguments);
    const QVariantList arguments = message.arguments();
    const std::string track = arguments[0].value<QDBusObjectPath>().path().toStdString();
    const qlonglong place = arguments[1].toLongLong();
    // For a track of 180 seconds, 180000000 is still taken and 180000001 ignored; the caller gets
    // a normal reply either way. A length of 0 leaves only place 0.
    if (CanSeek() && m_metadata && track == m_metadata->trackId && place >= 0 &&
        place <= m_metadata->lengthMicroseconds)
        SeekTo(place / 1000);
    Reply(message, connection);
}

void MprisService::BusObject::SeekTo(std::int64_t milliseconds) {
    // Clamped while still 64 bits wide, since the cast could otherwise change the value: -3000
    // becomes 0, and anything above 2147483647, nearly 25 days, becomes that.
    const auto place = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(milliseconds, 0, std::numeric_limits<std::int32_t>::max()));
    if (!m.controller.Seek(place)) return;
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kPlayerInterface, "Seeked");
    // Read back from the controller rather than taken from place, so clients hear the position the
    // controller reports after the move.
    signal << qlonglong{m.controller.HeardMilliseconds()} * 1000;
    m_bus->send(signal);
}

void MprisService::BusObject::HandleProperties(const QDBusMessage& message,
                                               const QDBusConnection& connection) {
    const QVariantList arguments = message.arguments();
    const QString member = message.member();
    // value() gives an empty variant past the end of the list, so a call with too few arguments
    // falls through to UnknownMethod below instead of failing here.
    const QString interface = arguments.value(0).toString();
    if (member == "GetAll" && arguments.size() == 1) {
        if (interface != kRootInterface && interface != kPlayerInterface)
            return Refuse(message, connection, QDBusError::UnknownInterface, interface);
        return Reply(message, connection, {AllOf(interface)});
    }
    const QString name = arguments.value(1).toString();
    if (member == "Get" && arguments.size() == 2) {
        const auto value = Property(interface, name);
        if (!value) return Refuse(message, connection, QDBusError::UnknownProperty, name);
        // Wrapped so that it travels as a variant, type v, as the interface declares; the map of
        // GetAll does this for its values by itself.
        return Reply(message, connection, {QVariant::fromValue(QDBusVariant(*value))});
    }
    if (member == "Set" && arguments.size() == 3) {
        if (interface != kPlayerInterface || name != "Volume") {
            // Only Volume can be written. A known property gets PropertyReadOnly, an unknown one
            // UnknownProperty.
            const bool known = Property(interface, name).has_value();
            return Refuse(message, connection,
                          known ? QDBusError::PropertyReadOnly : QDBusError::UnknownProperty, name);
        }
        bool isNumber = false;
        const double fraction = arguments[2].value<QDBusVariant>().variant().toDouble(&isNumber);
        if (!isNumber) return Refuse(message, connection, QDBusError::InvalidArgs, name);
        // VolumeBarOf bounds what a client sends: 0.4 asks for bar 40, 1.7 for 100, NaN or a
        // negative value for 0. VolumeMoved then reads the bar back and signals a change before
        // the reply goes out.
        m.moveVolumeBar(VolumeBarOf(fraction));
        VolumeMoved();
        return Reply(message, connection);
    }
    Refuse(message, connection, QDBusError::UnknownMethod, member);
}

// Deals with each message itself, by a reply or an error, and so returns true on each path. The
// dialog check comes first because commands would otherwise reach the player behind an open
// dialog.
bool MprisService::BusObject::handleMessage(const QDBusMessage& message,
                                            const QDBusConnection& connection) {
    const QString interface = message.interface();
    const QString member = message.member();
    if (Command(interface, member) && m.dialogOpen()) {
        Refuse(message, connection, QDBusError::Failed, kDialogOpen);
        return true;
    }
    if (interface == kPropertiesInterface) {
        HandleProperties(message, connection);
        return true;
    }
    if (interface == kIntrospectableInterface && member == "Introspect") {
        Reply(message, connection,
              {QString("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection "
                       "1.0//EN\"\n\"http://www.freedesktop.org/standards/dbus/1.0/"
                       "introspect.dtd\">\n<node>\n") +
               kInterfaces + kPropertiesXml + "</node>\n"});
        return true;
    }
    if (interface == kPlayerInterface && member == "OpenUri") {
        OpenUri(message, connection);
        return true;
    }
    if (interface == kPlayerInterface && member == "Seek") {
        SeekBy(message, connection);
        return true;
    }
    if (interface == kPlayerInterface && member == "SetPosition") {
        SetPosition(message, connection);
        return true;
    }
    // D-Bus lets a caller leave the interface out. The member is then looked for among the root
    // methods and next among the player's; no name is in both, so the order does not change the
    // result.
    const bool ran = (interface == kRootInterface || interface.isEmpty()) && RunRootMethod(member);
    if (ran ||
        ((interface == kPlayerInterface || interface.isEmpty()) && RunPlayerMethod(member))) {
        Reply(message, connection);
        return true;
    }
    Refuse(message, connection, QDBusError::UnknownMethod, member);
    return true;
}

MprisService::MprisService(Parts parts) : m_object(std::make_unique<BusObject>(std::move(parts))) {}
// Defined here because unique_ptr needs the complete BusObject to delete it.
MprisService::~MprisService() = default;

// Leaves the name in nameFile, or no file: when publishing or writing failed, the file is removed
// so that a name from an earlier run is not taken for a current one. A failed write does not
// change the returned name.
std::string MprisService::Publish(const std::string& nameFile) {
    const std::string name = m_object->Publish();
    if (nameFile.empty()) return name;
    if (name.empty() || !WriteFileAtomically(nameFile, name)) ::unlink(nameFile.c_str());
    return name;
}
void MprisService::Shown(const PlaybackSnapshot& snapshot) { m_object->Shown(snapshot); }
void MprisService::VolumeMoved() { m_object->VolumeMoved(); }

}  // namespace korimba
