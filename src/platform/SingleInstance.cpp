// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLockName = QStringLiteral(".kovra.lock");
constexpr int kConnectMs = 5000;
// A running client answers a wake request with this line, so a start never claims to have woken
// a client that did not hear it.
const QByteArray kWokeAnswer = QByteArrayLiteral("ok\n");

QString canonical(const QString &folder)
{
    const QString path = QDir(folder).canonicalPath();
    return path.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : path;
}

QString socketFileName(const QString &folder)
{
    // Socket paths are short; the folder's path is not.
    const QByteArray hash = QCryptographicHash::hash(canonical(folder).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("kovra-") + QString::fromLatin1(hash.toHex().left(24));
}

// A folder only this user can enter: `path` as it is, or made so when it does not exist.
bool isPrivateFolder(const QString &path, bool create)
{
    const QByteArray native = QFile::encodeName(path);
    if (create)
        ::mkdir(native.constData(), 0700);
    struct stat st = {};
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

// The user's runtime folder, else a private folder of the user's own in the temporary folder.
QString runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime, false))
        return runtime;
    const QString own = QDir::tempPath() + QStringLiteral("/kovra-runtime-") + QString::number(::getuid());
    return isPrivateFolder(own, true) ? own : QString();
}

// Why no file can be made in `folder`, in German; empty when one can.
QString whyUnwritable(const QString &folder)
{
    const QByteArray probe =
        QFile::encodeName(QDir(folder).filePath(QStringLiteral(".kovra.probe-%1").arg(::getpid())));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    const int error = errno;
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
        return {};
    }
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Sie haben keine Schreibrechte für den Ordner.");
    case EROFS:
        return QStringLiteral("Das Dateisystem ist nur zum Lesen eingebunden.");
    case ENOSPC:
        return QStringLiteral("Der Datenträger ist voll.");
    case EDQUOT:
        return QStringLiteral("Ihr Speicherkontingent ist erschöpft.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Der Ordner ist nicht vorhanden.");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

struct LockOwner
{
    QString host;
    QByteArray machine;
};

// The lock file holds the process id, the program's name, the host name and the machine's id, one
// per line.
LockOwner readOwner(const QString &lockPath)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.read(4096).split('\n');
    LockOwner owner;
    if (lines.size() > 2)
        owner.host = QString::fromUtf8(lines[2]).trimmed();
    if (lines.size() > 3)
        owner.machine = lines[3].trimmed();
    return owner;
}

bool isOtherMachine(const LockOwner &owner)
{
    if (!owner.machine.isEmpty())
        return owner.machine != QSysInfo::machineUniqueId();
    return !owner.host.isEmpty() && owner.host != QSysInfo::machineHostName();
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
            emit wakeRequested();
            socket->write(kWokeAnswer);
            socket->disconnectFromServer();
        }
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &folder)
{
    const QString runtime = runtimeFolder();
    return runtime.isEmpty() ? QString() : runtime + u'/' + socketFileName(folder);
}

SingleInstance::Start SingleInstance::acquire()
{
    if (m_lock.tryLock(0)) {
        listen();
        return Start::Acquired;
    }
    const bool held = m_lock.error() == QLockFile::LockFailedError;
    if (held) {
        const LockOwner owner = readOwner(m_lock.fileName());
        if (isOtherMachine(owner)) {
            m_lockHost = owner.host;
            m_lockTime = QFileInfo(m_lock.fileName()).lastModified();
            return Start::Foreign;
        }
    }
    if (wakeRunning())
        return Start::Running;
    // Also a killed client's lock cannot be replaced in a folder that cannot be written any more.
    m_unwritable = whyUnwritable(m_folder);
    if (m_unwritable.isEmpty()) {
        if (held)
            return Start::Running;
        m_unwritable = QStringLiteral("Die Sperrdatei %1 kann nicht angelegt werden.").arg(m_lock.fileName());
    }
    listen();
    return Start::Unwritable;
}

bool SingleInstance::takeOver()
{
    if (!m_lock.removeStaleLockFile() || !m_lock.tryLock(0))
        return false;
    m_lockHost.clear();
    m_lockTime = {};
    listen();
    return true;
}

bool SingleInstance::wakeRunning()
{
    const QString name = serverName(m_folder);
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (socket.waitForConnected(kConnectMs)) {
        while (socket.bytesAvailable() < kWokeAnswer.size() && socket.waitForReadyRead(kConnectMs)) {
        }
        m_woke = socket.read(kWokeAnswer.size()) == kWokeAnswer;
    }
    socket.abort();
    return m_woke;
}

void SingleInstance::listen()
{
    const QString name = serverName(m_folder);
    if (name.isEmpty()) {
        m_listenError = QStringLiteral("Es gibt keinen privaten Ordner für die Anmeldestelle "
                                       "($XDG_RUNTIME_DIR fehlt oder ist nicht privat).");
        return;
    }
    // Whoever holds the folder owns its socket: one still there was left by a client that ended
    // without cleaning up. Earlier versions kept theirs in the shared temporary folder.
    QLocalServer::removeServer(name);
    QLocalServer::removeServer(QDir::tempPath() + u'/' + socketFileName(m_folder));
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(name))
        m_listenError = QStringLiteral("%1: %2").arg(name, m_server.errorString());
}
