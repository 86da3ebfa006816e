// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

// One client per program folder, so no two write the same settings files. The first start holds a
// lock in the folder and listens on a local socket named after it; a later start on the same
// folder asks that one to come to the front and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process now holds the folder. False when another client does; it has then
    // been asked to come to the front when it could be reached (wokeRunning()).
    bool acquire();
    bool wokeRunning() const { return m_woke; }

    // The local socket's name for `folder`.
    static QString serverName(const QString &folder);

signals:
    // A later start on the same folder wants this client in front.
    void wakeRequested();

private:
    QString m_folder;
    QLockFile m_lock;
    QLocalServer m_server;
    bool m_woke = false;
};
