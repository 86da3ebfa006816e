#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <memory>
#include <vector>

// A private D-Bus session bus for one test, with stand-in media players on it (each its own
// process, so a player that hangs never blocks the test's thread).
class PrivateBus
{
public:
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(kWatch);
        for (auto &player : m_players) {
            player->kill();
            player->waitForFinished();
        }
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }

    // False when no bus daemon can be had (the test skips).
    bool start()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return false;
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted())
            return false;
        while (!m_daemon.canReadLine()) {
            if (!m_daemon.waitForReadyRead(10000))
                return false;
        }
        m_address = QString::fromLatin1(m_daemon.readLine()).trimmed();
        return !m_address.isEmpty();
    }

    const QString &address() const { return m_address; }

    // Starts a player and waits until its name is on the bus.
    bool addPlayer(const QString &name, const QString &status, const QStringList &titles, bool hang = false)
    {
        auto player = std::make_unique<QProcess>();
        player->setProcessChannelMode(QProcess::ForwardedChannels);
        player->start(QStringLiteral(KOVRA_FAKE_PLAYER),
                      QStringList{m_address, name, status, hang ? QStringLiteral("1") : QStringLiteral("0")} +
                          titles);
        if (!player->waitForStarted())
            return false;
        m_players.push_back(std::move(player));
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, kWatch);
        const QString service = QStringLiteral("org.mpris.MediaPlayer2.") + name;
        for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(20)) {
            if (bus.interface() && bus.interface()->isServiceRegistered(service).value())
                return true;
        }
        return false;
    }

private:
    const QString kWatch = QStringLiteral("kovra-test-watch");
    QProcess m_daemon;
    QString m_address;
    std::vector<std::unique_ptr<QProcess>> m_players;
};
