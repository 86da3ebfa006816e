#include "platform/MediaPlayer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int kTimeoutMs = 400;
const QString kServicePrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");

QString &busAddress()
{
    static QString address;
    return address;
}

QDBusConnection bus()
{
    if (busAddress().isEmpty())
        return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(busAddress(), QStringLiteral("kovra-media-player"));
}

QDBusMessage call(const QDBusConnection &connection, QDBusMessage message)
{
    return connection.call(message, QDBus::Block, kTimeoutMs);
}

// The names of the running players, sorted.
QStringList players(const QDBusConnection &connection)
{
    if (!connection.isConnected())
        return {};
    const QDBusMessage reply =
        call(connection, QDBusMessage::createMethodCall(kBusService, QStringLiteral("/org/freedesktop/DBus"),
                                                        kBusService, QStringLiteral("ListNames")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    QStringList names = reply.arguments().constFirst().toStringList();
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString &n) { return !n.startsWith(kServicePrefix); }),
                names.end());
    names.sort();
    return names;
}

QVariant property(const QDBusConnection &connection, const QString &service, const QString &name)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, kObjectPath, kPropertiesInterface, QStringLiteral("Get"));
    message << kPlayerInterface << name;
    const QDBusMessage reply = call(connection, message);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// The player that is playing, else the first by name; empty when none runs.
QString chosenPlayer(const QDBusConnection &connection)
{
    const QStringList names = players(connection);
    for (const QString &name : names) {
        if (property(connection, name, QStringLiteral("PlaybackStatus")).toString() == u"Playing")
            return name;
    }
    return names.isEmpty() ? QString() : names.constFirst();
}

QString titleFromMetadata(const QVariant &metadata)
{
    QVariantMap map;
    if (metadata.canConvert<QDBusArgument>())
        metadata.value<QDBusArgument>() >> map;
    else
        map = metadata.toMap();
    QStringList artists = map.value(QStringLiteral("xesam:artist")).toStringList();
    artists.removeAll(QString());
    const QString title = map.value(QStringLiteral("xesam:title")).toString();
    if (artists.isEmpty())
        return title;
    return artists.join(QStringLiteral(", ")) + QStringLiteral(" - ") + title;
}

} // namespace

namespace MediaPlayer {

bool found()
{
    return !players(bus()).isEmpty();
}

QString currentTitle(bool *active)
{
    const QDBusConnection connection = bus();
    const QString player = chosenPlayer(connection);
    if (active)
        *active = !player.isEmpty();
    if (player.isEmpty())
        return {};
    return titleFromMetadata(property(connection, player, QStringLiteral("Metadata")));
}

bool next()
{
    const QDBusConnection connection = bus();
    const QString player = chosenPlayer(connection);
    if (player.isEmpty())
        return false;
    const QDBusMessage reply =
        call(connection,
             QDBusMessage::createMethodCall(player, kObjectPath, kPlayerInterface, QStringLiteral("Next")));
    return reply.type() == QDBusMessage::ReplyMessage;
}

void useBus(const QString &address)
{
    if (!busAddress().isEmpty())
        QDBusConnection::disconnectFromBus(QStringLiteral("kovra-media-player"));
    busAddress() = address;
}

} // namespace MediaPlayer
