// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace {

const QString kLockName = QStringLiteral(".kovra.lock");
constexpr int kConnectMs = 5000;

QString canonical(const QString &folder)
{
    const QString path = QDir(folder).canonicalPath();
    return path.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : path;
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(canonical(folder)), m_lock(QDir(m_folder).filePath(kLockName))
{
    // A running client's lock never ages out; one left by a client that was killed is stale
    // because its process is gone, which QLockFile checks.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            emit wakeRequested();
        }
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &folder)
{
    // Socket names are short; the folder's path is not.
    const QByteArray hash = QCryptographicHash::hash(canonical(folder).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("kovra-") + QString::fromLatin1(hash.toHex().left(24));
}

bool SingleInstance::acquire()
{
    const QString name = serverName(m_folder);
    if (m_lock.tryLock(0)) {
        // A socket left by a killed client would refuse the name.
        QLocalServer::removeServer(name);
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        m_server.listen(name);
        return true;
    }
    QLocalSocket socket;
    socket.connectToServer(name);
    m_woke = socket.waitForConnected(kConnectMs);
    socket.disconnectFromServer();
    return false;
}
