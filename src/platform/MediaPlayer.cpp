// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/MediaPlayer.h"

#include "core/common/ValueText.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <functional>

// Finds the desktop's media player over D-Bus and reports its title in two ways. The direct
// functions ask and wait: bus gives the connection, chosenPlayer lists the services and asks for
// their status until one is playing, and property fetches a single value. Watch makes the same
// choice with asynchronous questions chained through callbacks, and leaves the result in its title
// and active fields, which knownTitle reads without asking. Both ways turn metadata into text
// here, and currentTitle also writes its answer into a running Watch. useBus ends the Watch and
// drops the old connection before the address changes.
QString MediaPlayer::titleFromMetadata(const QVariant &metadata)
{
    QVariantMap map;
    // A value fresh from the bus is still marshalled and must be read out of its QDBusArgument; an
    // ordinary map converts directly.
    if (metadata.canConvert<QDBusArgument>())
        metadata.value<QDBusArgument>() >> map;
    else
        map = metadata.toMap();
    QStringList artists = map.value(QStringLiteral("xesam:artist")).toStringList();
    // Blank artists would leave stray separators: "A", "" and "B" with the title "T" give "A, B -
    // T".
    artists.removeAll(QString());
    const QString title = map.value(QStringLiteral("xesam:title")).toString();
    if (artists.isEmpty())
        return OutsideText(title);
    return OutsideText(artists.join(QStringLiteral(", ")) + QStringLiteral(" - ") + title);
}

namespace {

// The limit holds for each question. Two silent players can cost a caller two status questions and
// one for the metadata, 3 * 400 = 1200 ms.
constexpr int kTimeoutMs = 400;
const QString kServicePrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

QString &busAddress()
{
    static QString address;
    return address;
}

QDBusConnection bus()
{
    if (busAddress().isEmpty())
        return QDBusConnection::sessionBus();
    // Qt returns the existing connection when the name is already in use, so repeated calls share
    // one until useBus disconnects it.
    return QDBusConnection::connectToBus(busAddress(), QStringLiteral("kovra-media-player"));
}

QDBusMessage call(const QDBusConnection &connection, QDBusMessage message)
{
    return connection.call(message, QDBus::Block, kTimeoutMs);
}

// The names of the running players in an answer to "ListNames", sorted.
QStringList playersIn(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    QStringList names = reply.arguments().constFirst().toStringList();
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString &n) { return !n.startsWith(kServicePrefix); }),
                names.end());
    names.sort();
    return names;
}

// The names of the running players, sorted.
QStringList players(const QDBusConnection &connection)
{
    if (!connection.isConnected())
        return {};
    const QDBusMessage reply =
        call(connection,
             QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("ListNames")));
    return playersIn(reply);
}

QVariant propertyIn(const QDBusMessage &reply)
{
    // An error or a time-out gives an invalid QVariant, which reads as an empty string; a silent
    // player thus counts as not playing.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // The Properties interface wraps each value in a variant of its own, which is taken off here.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QDBusMessage propertyQuestion(const QString &service, const QString &name)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, kObjectPath, kPropertiesInterface, QStringLiteral("Get"));
    message << kPlayerInterface << name;
    return message;
}

QVariant property(const QDBusConnection &connection, const QString &service, const QString &name)
{
    return propertyIn(call(connection, propertyQuestion(service, name)));
}

// The player that is playing, else the first by name; empty when none runs.
QString chosenPlayer(const QDBusConnection &connection)
{
    const QStringList names = players(connection);
    for (const QString &name : names) {
        if (property(connection, name, QStringLiteral("PlaybackStatus")).toString() == u"Playing")
            return name;
    }
    // The list is sorted, so with nobody playing the same set of players gives the same choice
    // every time.
    return names.isEmpty() ? QString() : names.constFirst();
}

// Follows the players on one bus and keeps the title of the chosen one. Every question is asked
// without waiting; a change that comes while one round of questions runs asks again after it.
class Watch : public QObject
{
    Q_OBJECT

public:
    Watch(const QDBusConnection &connection, QObject *parent) : QObject(parent), m_bus(connection)
    {
        // This signal reports both a player's arrival and its departure.
        m_bus.connect(kBusService, kBusPath, kBusService, QStringLiteral("NameOwnerChanged"), this,
                      SLOT(nameOwnerChanged(QString, QString, QString)));
        // The empty service name matches any sender, so players that start later are heard without
        // another subscription.
        m_bus.connect(QString(), kObjectPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                      SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        // Comes after the subscriptions, so that a change during the first round is noticed.
        refresh();
    }

    QString title;
    bool active = false;

private slots:
    void nameOwnerChanged(const QString &name, const QString &, const QString &)
    {
        if (name.startsWith(kServicePrefix))
            refresh();
    }
    void propertiesChanged(const QString &interface, const QVariantMap &, const QStringList &)
    {
        if (interface == kPlayerInterface)
            refresh();
    }

private:
    void refresh()
    {
        // However many changes arrive during a round, they set one flag and cause one further
        // round. m_names also stays unchanged while askStatus walks through it by index.
        if (m_busy) {
            m_again = true;
            return;
        }
        m_busy = true;
        m_again = false;
        ask(QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("ListNames")),
            [this](const QDBusMessage &reply) {
                m_names = playersIn(reply);
                askStatus(0);
            });
    }

    // The player that is playing, else the first by name, as `chosenPlayer` picks it.
    void askStatus(qsizetype index)
    {
        // No player is left: the round ends with an empty title and an inactive state.
        if (m_names.isEmpty())
            return learned(QString(), false);
        if (index == m_names.size())
            return askTitle(m_names.constFirst());
        ask(propertyQuestion(m_names.at(index), QStringLiteral("PlaybackStatus")),
            [this, index](const QDBusMessage &reply) {
                if (propertyIn(reply).toString() == u"Playing")
                    askTitle(m_names.at(index));
                else
                    askStatus(index + 1);
            });
    }

    void askTitle(const QString &player)
    {
        ask(propertyQuestion(player, QStringLiteral("Metadata")), [this](const QDBusMessage &reply) {
            learned(MediaPlayer::titleFromMetadata(propertyIn(reply)), true);
        });
    }

    // Each round must end here, since only this clears m_busy; otherwise refresh would do nothing
    // but set m_again from then on.
    void learned(const QString &newTitle, bool isActive)
    {
        title = newTitle;
        active = isActive;
        m_busy = false;
        if (m_again)
            refresh();
    }

    void ask(const QDBusMessage &message, std::function<void(const QDBusMessage &)> then)
    {
        // The watcher is a child of this object, so deleting Watch drops open questions along with
        // their callbacks. A time-out also finishes the call, with an error reply, and the chain
        // goes on.
        auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kTimeoutMs), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this, [pending, then = std::move(then)] {
            // Deletion waits for the event loop, because the reply is still read from the watcher
            // below.
            pending->deleteLater();
            then(pending->reply());
        });
    }

    QDBusConnection m_bus;
    QStringList m_names;
    bool m_busy = false;
    bool m_again = false;
};

QPointer<Watch> &watcher()
{
    // A QPointer, because the application owns the Watch and may delete it first; the pointer then
    // reads as null.
    static QPointer<Watch> w;
    return w;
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
    const QString title = player.isEmpty()
                              ? QString()
                              : titleFromMetadata(property(connection, player, QStringLiteral("Metadata")));
    // A player that does not report its changes is at least current after each direct question.
    if (Watch *w = watcher()) {
        // Only the stored result is replaced; a round still running overwrites it when it ends.
        w->title = title;
        w->active = !player.isEmpty();
    }
    return title;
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
    // An error reply or a time-out has another message type and counts as no answer.
    return reply.type() == QDBusMessage::ReplyMessage;
}

void watch()
{
    // A second call keeps the running Watch. Without an application object there is no owner for
    // it, and nothing starts.
    if (!watcher() && QCoreApplication::instance())
        watcher() = new Watch(bus(), QCoreApplication::instance());
}

QString knownTitle(bool *active)
{
    const Watch *w = watcher();
    if (active)
        *active = w && w->active;
    return w ? w->title : QString();
}

void useBus(const QString &address)
{
    delete watcher();
    // The connection is registered by name, so without this the next bus() would get the old one
    // back despite the new address.
    if (!busAddress().isEmpty())
        QDBusConnection::disconnectFromBus(QStringLiteral("kovra-media-player"));
    busAddress() = address;
}

} // namespace MediaPlayer

#include "MediaPlayer.moc"
