// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <map>
#include <memory>
#include <signal.h>

// A private D-Bus session bus for one test, with stand-in media players on it (each its own
// process, so a player that hangs never blocks the test's thread).
class PrivateBus
{
public:
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(kWatch);
        for (auto &[name, player] : m_players) {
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
        m_players[name] = std::move(player);
        QDBusConnection bus = watch();
        for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(20)) {
            if (bus.interface() && bus.interface()->isServiceRegistered(service(name)).value())
                return true;
        }
        return false;
    }

    // Stops a player as a hung one would be (SIGSTOP): questions to it wait unanswered.
    void pause(const QString &name) { ::kill(pid_t(m_players.at(name)->processId()), SIGSTOP); }
    void resume(const QString &name) { ::kill(pid_t(m_players.at(name)->processId()), SIGCONT); }
    void quit(const QString &name)
    {
        m_players.at(name)->kill();
        m_players.at(name)->waitForFinished();
        m_players.erase(name);
    }

    // Skips to the next title, as another program controlling the player would.
    void next(const QString &name) { ask(name, QStringLiteral("org.mpris.MediaPlayer2.Player"), "Next"); }
    // How often the player's properties were read; -1 when it does not answer. Asked after
    // every question sent to it before, so those are counted.
    int questions(const QString &name)
    {
        const QDBusMessage reply = ask(name, QStringLiteral("org.kovra.FakePlayer"), "Questions");
        return reply.arguments().isEmpty() ? -1 : reply.arguments().constFirst().toInt();
    }

private:
    QDBusConnection watch() { return QDBusConnection::connectToBus(m_address, kWatch); }
    static QString service(const QString &name) { return QStringLiteral("org.mpris.MediaPlayer2.") + name; }
    QDBusMessage ask(const QString &name, const QString &interface, const char *method)
    {
        return watch().call(QDBusMessage::createMethodCall(service(name),
                                                           QStringLiteral("/org/mpris/MediaPlayer2"),
                                                           interface, QString::fromLatin1(method)),
                            QDBus::Block, 20000);
    }

    const QString kWatch = QStringLiteral("kovra-test-watch");
    QProcess m_daemon;
    QString m_address;
    std::map<QString, std::unique_ptr<QProcess>> m_players;
};
