// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDateTime>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// One client per program folder, so no two write the same settings files. The first start holds a
// lock in the folder and listens on a local socket named after it in the user's private runtime
// folder; a later start on the same folder asks that one to come to the front and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Start {
        // This process holds the folder.
        Acquired,
        // Another client on this machine holds it; it was asked to come to the front when it
        // answered (wokeRunning()).
        Running,
        // A client on another machine (a shared or copied folder) holds it: lockHost(),
        // lockTime(); takeOver() takes it all the same.
        Foreign,
        // No lock can be made in the folder (unwritableReason()) and no client answers for it:
        // this one may run, but cannot save.
        Unwritable,
    };

    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    Start acquire();
    bool wokeRunning() const { return m_woke; }
    // Removes another machine's lock and takes the folder; false when that fails too.
    bool takeOver();

    QString lockHost() const { return m_lockHost; }
    QDateTime lockTime() const { return m_lockTime; }
    // Why the lock could not be made, in German.
    QString unwritableReason() const { return m_unwritable; }
    // Why no later start can reach this one, in German; empty while it listens.
    QString listenError() const { return m_listenError; }

    // The local socket's path for `folder`; empty when the user has no private folder for it.
    static QString serverName(const QString &folder);

signals:
    // A later start on the same folder wants this client in front.
    void wakeRequested();

private:
    bool wakeRunning();
    void listen();

    QString m_folder;
    QLockFile m_lock;
    QLocalServer m_server;
    bool m_woke = false;
    QString m_lockHost;
    QDateTime m_lockTime;
    QString m_unwritable;
    QString m_listenError;
};
