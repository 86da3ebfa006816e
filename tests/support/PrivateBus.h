// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QMap>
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
        if (m_secrets) {
            m_secrets->kill();
            m_secrets->waitForFinished();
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
        return waitForName(service(name));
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

    // Starts the stand-in Secret Service and waits until it is on the bus.
    bool addSecretService()
    {
        m_secrets = std::make_unique<QProcess>();
        m_secrets->setProcessChannelMode(QProcess::ForwardedChannels);
        m_secrets->start(QStringLiteral(KOVRA_FAKE_SECRETS), {m_address});
        if (!m_secrets->waitForStarted())
            return false;
        return waitForName(QStringLiteral("org.freedesktop.secrets"));
    }
    // What the stand-in Secret Service holds: each item's attributes ("name=value,...", sorted)
    // with its secret.
    QMap<QString, QString> secrets()
    {
        const QDBusMessage reply =
            watch().call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                        QStringLiteral("/org/freedesktop/secrets"),
                                                        QStringLiteral("org.kovra.FakeSecrets"),
                                                        QStringLiteral("Entries")),
                         QDBus::Block, 20000);
        QMap<QString, QString> entries;
        if (!reply.arguments().isEmpty())
            reply.arguments().constFirst().value<QDBusArgument>() >> entries;
        return entries;
    }

private:
    bool waitForName(const QString &name)
    {
        QDBusConnection bus = watch();
        for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(20)) {
            if (bus.interface() && bus.interface()->isServiceRegistered(name).value())
                return true;
        }
        return false;
    }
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
    std::unique_ptr<QProcess> m_secrets;
};
