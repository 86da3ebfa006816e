// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <unistd.h>

namespace {

// XDG_RUNTIME_DIR for one test, put back afterwards.
class RuntimeFolder
{
public:
    // The default is a folder private to its owner. Tests pass wider permissions to see the folder
    // passed over.
    explicit RuntimeFolder(QFileDevice::Permissions permissions = QFileDevice::ReadOwner |
                                                                  QFileDevice::WriteOwner |
                                                                  QFileDevice::ExeOwner)
        : m_saved(qgetenv("XDG_RUNTIME_DIR")), m_wasSet(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        QFile::setPermissions(m_dir.path(), permissions);
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
    }
    ~RuntimeFolder()
    {
        if (m_wasSet)
            qputenv("XDG_RUNTIME_DIR", m_saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
    // qgetenv() returns an empty array for an unset variable as well as for an empty one. This
    // flag keeps the two apart, so that the destructor can unset what was not set before.
    bool m_wasSet;
};

// A client's instance on a thread of its own, so that it answers while the test's thread waits in
// a later start.
class RunningElsewhere
{
public:
    explicit RunningElsewhere(const QString &folder)
    {
        m_thread.start();
        // Has to come before the call below: a function invoked on m_context runs in the thread
        // that m_context belongs to. The instance is thus created on m_thread, and its sockets are
        // served by that thread's event loop.
        m_context.moveToThread(&m_thread);
        // Blocks until acquire() has returned over there, so m_start is set before a test can read
        // it.
        QMetaObject::invokeMethod(
            &m_context,
            [this, folder] {
                m_instance = std::make_unique<SingleInstance>(folder);
                QObject::connect(m_instance.get(), &SingleInstance::wakeRequested, m_instance.get(),
                                 [this] { ++m_woken; });
                m_start = m_instance->acquire();
            },
            Qt::BlockingQueuedConnection);
    }
    ~RunningElsewhere()
    {
        // The instance is destroyed on the thread it was created on, while that thread's event
        // loop still runs, because sockets and their notifiers belong to one thread.
        QMetaObject::invokeMethod(
            &m_context, [this] { m_instance.reset(); }, Qt::BlockingQueuedConnection);
        m_context.moveToThread(QThread::currentThread());
        // quit() only asks the event loop to end. Without wait() the QThread could be destroyed
        // while still running, which Qt treats as fatal.
        m_thread.quit();
        m_thread.wait();
    }
    SingleInstance::Start start() const { return m_start; }
    QString unwritableReason() const { return m_instance->unwritableReason(); }
    int woken() const { return m_woken; }

private:
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<SingleInstance> m_instance;
    SingleInstance::Start m_start = SingleInstance::Start::Running;
    // Counted on the instance's thread and read by the test's thread, hence atomic.
    std::atomic<int> m_woken = 0;
};

// A link is refused because isDir() and permissions() would describe its target. None of the six
// group and other bits may be set: mode 0700 passes, 0705 does not.
bool isOwnerOnlyFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && info.ownerId() == ::getuid() &&
           (info.permissions() &
            (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)) == 0;
}

} // namespace

TEST(SingleInstanceTest, TheHolderIsAskedToComeToTheFrontAndAnotherFolderIsFree)
{
    RuntimeFolder runtime;
    QTemporaryDir dir;
    QTemporaryDir other;
    RunningElsewhere running(dir.path());
    ASSERT_EQ(running.start(), SingleInstance::Start::Acquired);

    // The same folder in another spelling. The second start must still arrive at the first one's
    // socket, so the name cannot depend on how the path was written.
    SingleInstance second(dir.path() + QStringLiteral("/."));
    EXPECT_EQ(second.acquire(), SingleInstance::Start::Running);
    EXPECT_TRUE(second.wokeRunning());
    // Read without waiting, so the holder must have emitted wakeRequested before its answer let
    // the second start go on.
    EXPECT_EQ(running.woken(), 1);

    SingleInstance elsewhere(other.path());
    EXPECT_EQ(elsewhere.acquire(), SingleInstance::Start::Acquired);
}

TEST(SingleInstanceTest, TheSocketIsInAFolderOnlyTheUserCanEnterAndGoesWithItsClient)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *what;
        bool set;
        QFileDevice::Permissions permissions;
        bool used; // the socket is in XDG_RUNTIME_DIR
    };
    const QFileDevice::Permissions owner =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const Case cases[] = {
        {"private runtime folder", true, owner, true},
        {"runtime folder open to others", true, owner | QFileDevice::ReadOther | QFileDevice::ExeOther,
         false},
        {"no runtime folder", false, owner, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RuntimeFolder runtime(c.permissions);
        // RuntimeFolder has just set the variable, so the third case removes it again; the
        // destructor restores the original value either way.
        if (!c.set)
            qunsetenv("XDG_RUNTIME_DIR");
        const QString name = SingleInstance::serverName(dir.path());
        ASSERT_FALSE(name.isEmpty());
        // Only the private runtime folder may be used. In the other two cases the socket goes
        // elsewhere, and the next check asks the same of that place: a folder that the user owns
        // and nobody else can enter.
        EXPECT_EQ(QFileInfo(name).absolutePath() == runtime.path(), c.used) << name.toStdString();
        EXPECT_TRUE(isOwnerOnlyFolder(QFileInfo(name).absolutePath())) << name.toStdString();
        // The socket must not lie directly in the shared temporary folder. With a file name such
        // as kovra-ab12, mid(6) gives ab12, and the path ruled out is kovra-ab12 right below the
        // temporary folder.
        EXPECT_FALSE(name.startsWith(QDir::tempPath() + QStringLiteral("/kovra-") +
                                     QFileInfo(name).fileName().mid(6)));

        // A socket left by a killed client is replaced; the socket goes when its client ends.
        {
            // Listening once shows that the name works as a socket path. Closing the server takes
            // its socket file away, so an ordinary file is then created under the name to play the
            // one left over.
            QLocalServer stale;
            ASSERT_TRUE(stale.listen(name));
            stale.close();
            QFile leftOver(name);
            ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
        }
        {
            SingleInstance running(dir.path());
            // The cases share one folder, so this also needs the instance of the round before to
            // have released its lock.
            ASSERT_EQ(running.acquire(), SingleInstance::Start::Acquired);
            EXPECT_TRUE(running.listenError().isEmpty()) << running.listenError().toStdString();
            QLocalSocket probe;
            // The system completes a connection to a listening socket before the server accepts
            // it, so this works on one thread without an event loop. The 5000 ms are only an upper
            // limit.
            probe.connectToServer(name);
            EXPECT_TRUE(probe.waitForConnected(5000));
        }
        EXPECT_FALSE(QFileInfo::exists(name));
    }
}

TEST(SingleInstanceTest, AFailedListenIsReported)
{
    RuntimeFolder runtime;
    QTemporaryDir dir;
    // Something that is no socket and cannot be removed as one holds the name.
    ASSERT_TRUE(QDir().mkpath(SingleInstance::serverName(dir.path()) + QStringLiteral("/x")));
    SingleInstance running(dir.path());
    // Lock and socket are separate matters: the folder is acquired although listening failed, and
    // the failure shows only in listenError().
    EXPECT_EQ(running.acquire(), SingleInstance::Start::Acquired);
    EXPECT_FALSE(running.listenError().isEmpty());
}

TEST(SingleInstanceTest, OnlyARunningClientsAnswerCountsAsWakingIt)
{
    RuntimeFolder runtime;
    QTemporaryDir dir;
    // The test takes the lock file itself, so the folder counts as in use without an instance
    // behind it.
    QLockFile held(dir.filePath(QStringLiteral(".kovra.lock")));
    ASSERT_TRUE(held.tryLock(0));
    // Something listens under the name but is no client: it hangs up without a word.
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(SingleInstance::serverName(dir.path())));
    QObject::connect(&mute, &QLocalServer::newConnection, &mute, [&mute] {
        while (QLocalSocket *socket = mute.nextPendingConnection())
            socket->disconnectFromServer();
    });

    SingleInstance second(dir.path());
    // The held lock alone makes the result Running. A listener that accepts connections is not
    // enough for wokeRunning(), which needs an answer.
    EXPECT_EQ(second.acquire(), SingleInstance::Start::Running);
    EXPECT_FALSE(second.wokeRunning());
}

TEST(SingleInstanceTest, AnotherMachinesLockIsNamedAndCanBeTakenOver)
{
    RuntimeFolder runtime;
    struct Case
    {
        const char *what;
        QByteArray lock;
        SingleInstance::Start start;
    };
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray machine = QSysInfo::machineUniqueId();
    // A process id that no process has.
    const QByteArray gone = "2147483646";
    // The lines of a lock are process id, program, host name and machine id. The second row shows
    // that an equal host name is not enough to count as this machine. In the third both match and
    // the process is gone, so the lock is replaced without asking.
    const Case cases[] = {
        {"other machine", gone + "\nkovra\nanderer-rechner\n0123456789abcdef\n",
         SingleInstance::Start::Foreign},
        {"same host name, other machine", gone + "\nkovra\n" + host + "\n0123456789abcdef\n",
         SingleInstance::Start::Foreign},
        {"stale on this machine", gone + "\nkovra\n" + host + '\n' + machine + '\n',
         SingleInstance::Start::Acquired},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString lockPath = dir.filePath(QStringLiteral(".kovra.lock"));
        {
            QFile lock(lockPath);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write(c.lock);
        }
        // Noted before acquire(), because takeOver() writes the file anew and lockTime() has to
        // tell when the foreign lock was made.
        const QDateTime written = QFileInfo(lockPath).lastModified();
        SingleInstance instance(dir.path());
        ASSERT_EQ(instance.acquire(), c.start);
        if (c.start != SingleInstance::Start::Foreign)
            continue;
        // Line index 2 is the host: anderer-rechner in the first row, this machine's own name in
        // the second.
        EXPECT_EQ(instance.lockHost().toUtf8(), c.lock.split('\n').at(2));
        EXPECT_EQ(instance.lockTime(), written);
        // Taking over must replace the lock, not just ignore it: the first line then holds this
        // process's id. It must also start listening, as an ordinary acquire() does.
        ASSERT_TRUE(instance.takeOver());
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
        EXPECT_EQ(lock.readLine().trimmed().toLongLong(), QCoreApplication::applicationPid());
        EXPECT_TRUE(instance.listenError().isEmpty());
    }
}

TEST(SingleInstanceTest, AFolderWithoutRoomForTheLockIsToldApartFromARunningClient)
{
    RuntimeFolder runtime;
    QTemporaryDir dir;
    struct Case
    {
        const char *what;
        QString folder;
        QString reason;
    };
    const QString readOnly = dir.filePath(QStringLiteral("schreibgeschuetzt"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    // Without write permission the folder can still be entered and read, but no lock file can be
    // created in it.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    std::vector<Case> cases = {
        {"no such folder", dir.filePath(QStringLiteral("fehlt")),
         QStringLiteral("Der Ordner ist nicht vorhanden.")},
    };
    // Permissions do not bind the superuser.
    if (::geteuid() != 0)
        cases.push_back(
            {"read-only folder", readOnly, QStringLiteral("Sie haben keine Schreibrechte für den Ordner.")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The first start needs its own thread here too, since the second one waits for its
        // answer.
        RunningElsewhere first(c.folder);
        ASSERT_EQ(first.start(), SingleInstance::Start::Unwritable);
        EXPECT_EQ(first.unwritableReason(), c.reason);
        // It still listens, so a later start on the same folder finds it.
        SingleInstance second(c.folder);
        // No lock can exist in these folders, so the second start learns of the first through the
        // socket alone. The socket's name must therefore work even for a folder that does not
        // exist.
        EXPECT_EQ(second.acquire(), SingleInstance::Start::Running);
        EXPECT_TRUE(second.wokeRunning());
        EXPECT_EQ(first.woken(), 1);
    }
}
