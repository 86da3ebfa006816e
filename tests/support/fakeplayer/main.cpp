// SPDX-License-Identifier: GPL-2.0-or-later
// A stand-in media player for the tests: registers org.mpris.MediaPlayer2.<name> on the bus at
// the given address and plays a fixed list of titles.
//   kovra-fake-player <bus address> <name> <Playing|Paused|Stopped> <hang: 0|1> <title>...
// A title is "artist1,artist2|title" or "|title". With hang 1, Next() never answers. A change of
// title is announced with PropertiesChanged, as real players do; the test interface counts how
// often the player's properties were read.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

namespace {
const QString kConnection = QStringLiteral("player");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
} // namespace

class PlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)

public:
    PlayerAdaptor(QObject *parent, QString status, bool hang, QStringList titles)
        : QDBusAbstractAdaptor(parent), m_status(std::move(status)), m_hang(hang), m_titles(std::move(titles))
    {
    }

    QString PlaybackStatus() const
    {
        ++questions;
        return m_status;
    }
    QVariantMap Metadata() const
    {
        ++questions;
        return metadata();
    }

    mutable int questions = 0;

public slots:
    void Next()
    {
        if (m_hang)
            QThread::sleep(30);
        if (m_titles.isEmpty())
            return;
        m_current = (m_current + 1) % int(m_titles.size());
        QDBusMessage changed =
            QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("PropertiesChanged"));
        changed << kPlayerInterface << QVariantMap{{QStringLiteral("Metadata"), metadata()}} << QStringList();
        QDBusConnection(kConnection).send(changed);
    }

private:
    QVariantMap metadata() const
    {
        const QString entry = m_titles.value(m_current);
        const qsizetype bar = entry.indexOf(u'|');
        QVariantMap map;
        const QString artists = entry.left(bar);
        if (!artists.isEmpty())
            map.insert(QStringLiteral("xesam:artist"), artists.split(u','));
        map.insert(QStringLiteral("xesam:title"), entry.mid(bar + 1));
        return map;
    }

    QString m_status;
    bool m_hang;
    QStringList m_titles;
    int m_current = 0;
};

class TestAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kovra.FakePlayer")

public:
    TestAdaptor(QObject *parent, const PlayerAdaptor *player) : QDBusAbstractAdaptor(parent), m_player(player)
    {
    }

public slots:
    int Questions() const { return m_player->questions; }

private:
    const PlayerAdaptor *m_player;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    QDBusConnection bus = QDBusConnection::connectToBus(args.at(1), kConnection);
    QObject root;
    const auto *player = new PlayerAdaptor(&root, args.at(3), args.at(4) == u"1", args.mid(5));
    new TestAdaptor(&root, player);
    if (!bus.registerObject(kObjectPath, &root) ||
        !bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.") + args.at(2)))
        return 1;
    return app.exec();
}

#include "main.moc"
