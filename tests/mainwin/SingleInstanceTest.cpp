// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/Program.h"
#include "mainwin/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Real clients, started as a user would, on one program folder.
class SingleInstanceTest : public ::testing::Test
{
protected:
    // The XDG rules want the runtime folder to exist with access for its owner only, and Qt's
    // standard paths check this, so both steps come before a client starts. The program folder is
    // not made here: only the read-only test fills it beforehand.
    SingleInstanceTest()
    {
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), kOwnerOnly);
    }

    // Returns before the client is up, because QProcess::start does not wait, so the tests poll
    // for the lock, the socket or the end of the process. Every path the client gets lies under
    // m_dir, which keeps the user's own settings and a client running on the desktop out of the
    // test.
    void start(QProcess &client, const QStringList &arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KOVRA_HOME"), home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        client.setProcessEnvironment(env);
        // setpriv changes the user and group and then executes the client in its own place, so the
        // process ID that QProcess knows is the client's.
        if (m_asOtherUser) {
            client.start(QStringLiteral("setpriv"),
                         QStringList{QStringLiteral("--reuid=%1").arg(kNobody),
                                     QStringLiteral("--regid=%1").arg(kNobody),
                                     QStringLiteral("--clear-groups"), QStringLiteral(KOVRA_BINARY)} +
                             arguments);
        } else {
            client.start(QStringLiteral(KOVRA_BINARY), arguments);
        }
    }

    // Permissions do not bind the superuser: its clients run as "nobody", in folders it can use.
    void runAsOtherUserWhenSuperuser()
    {
        // An ordinary user is bound by the permissions already, so the clients can keep running
        // under that account.
        if (::geteuid() != 0)
            return;
        m_asOtherUser = true;
        // QTemporaryDir makes its folder with access for the owner alone; without read and search
        // rights for others, "nobody" could not reach anything below it.
        QFile::setPermissions(m_dir.path(), kOwnerOnly | QFileDevice::ReadOther | QFileDevice::ExeOther);
        // Only the folders a client must write to change hands. The program folder keeps its
        // owner, as the test needs it to be unwritable. A failed assertion leaves just this
        // helper, so the caller has to check HasFatalFailure() afterwards.
        for (const QString &folder : {runtime(), m_dir.filePath(QStringLiteral("config"))}) {
            QDir().mkpath(folder);
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody), 0);
        }
    }

    QString home() const { return m_dir.filePath(QStringLiteral("kovra")); }
    QString runtime() const { return m_dir.filePath(QStringLiteral("runtime")); }
    QString lockPath() const { return home() + QStringLiteral("/.kovra.lock"); }

    // The process named in the folder's lock; 0 when there is none.
    qint64 lockHolder() const
    {
        // Only the first line counts. An empty line or one that is not a number also gives 0, so a
        // poll for a certain process simply goes on waiting.
        QFile lock(lockPath());
        if (!lock.open(QIODevice::ReadOnly))
            return 0;
        return lock.readLine().trimmed().toLongLong();
    }

    // The client's socket in the runtime folder, once it listens.
    bool listening() const
    {
        // Qt lists Unix sockets under QDir::System, and a filter for plain files would leave them
        // out. Any matching entry counts, whichever client made it.
        return !QDir(runtime()).entryList({QStringLiteral("kovra-*")}, QDir::System).isEmpty();
    }

    // kill() sends SIGKILL, which a process cannot handle, so the client has no chance to remove
    // its lock. Waiting afterwards makes sure it is gone before the next step.
    static void stop(QProcess &client)
    {
        client.kill();
        client.waitForFinished();
    }

    static constexpr QFileDevice::Permissions kOwnerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // The usual number of "nobody" on Linux, used for both the user and the group.
    static constexpr uid_t kNobody = 65534;
    QTemporaryDir m_dir;
    bool m_asOtherUser = false;
};

// An upper limit only: the waits end as soon as their condition holds.
constexpr int kStartMs = 120000;

} // namespace

TEST_F(SingleInstanceTest, ASecondStartWakesTheFirstAndEndsAndAKilledClientsLockDoesNotBlock)
{
    QProcess first;
    start(first);
    // Comparing with the process ID, not just with "not 0", proves that this very client took the
    // folder.
    QTRY_VERIFY_WITH_TIMEOUT(lockHolder() == first.processId(), kStartMs);

    QProcess second;
    start(second);
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, kStartMs);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("läuft schon")));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(lockHolder(), first.processId());

    // Killed, the first leaves its lock behind; the next start takes the folder all the same.
    stop(first);
    // Makes sure the third start really meets a leftover lock; without one, the next check would
    // prove nothing.
    ASSERT_NE(lockHolder(), 0);
    QProcess third;
    start(third);
    QTRY_VERIFY_WITH_TIMEOUT(lockHolder() == third.processId(), kStartMs);
    EXPECT_EQ(third.state(), QProcess::Running);
    stop(third);
}

TEST_F(SingleInstanceTest, AReadOnlyFolderStartsAClientThatSaysItCannotSave)
{
    // The folder has to be filled while it can still be written to, then handed to the right user,
    // and only then closed.
    ASSERT_TRUE(seedProgramFolder(home()));
    runAsOtherUserWhenSuperuser();
    ASSERT_FALSE(HasFatalFailure());
    // The rights for others matter when the clients run as "nobody", who is not the owner and
    // could not even read the folder without them.
    QFile::setPermissions(home(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);

    QProcess first;
    start(first);
    // No lock file can be created in this folder, so the socket shows that the client is up. An
    // early end also stops the wait, and the next line then prints what the client said.
    QTRY_VERIFY_WITH_TIMEOUT(listening() || first.state() == QProcess::NotRunning, kStartMs);
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();
    // The notice may follow the socket by a moment: wait for it rather than read once.
    const QString notice = QStringLiteral("Kovra kann im Programmordner %1 nicht schreiben: Sie haben keine "
                                          "Schreibrechte für den Ordner.")
                               .arg(home());
    QString said;
    // Each read empties the channel, so the pieces are gathered in said; a notice that arrives in
    // two parts is still found, and the later check sees the whole text.
    const auto saidNotice = [&] {
        said += QString::fromUtf8(first.readAllStandardError());
        return said.contains(notice);
    };
    QTRY_VERIFY_WITH_TIMEOUT(saidNotice(), kStartMs);
    EXPECT_FALSE(said.contains(QStringLiteral("läuft schon")));

    // A second start on the same folder finds it running and wakes it.
    QProcess second;
    start(second);
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, kStartMs);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError())
                    .contains(QStringLiteral("in den Vordergrund geholt")));
    EXPECT_EQ(first.state(), QProcess::Running);
    stop(first);
}

TEST_F(SingleInstanceTest, TheSignalsThatAskAProgramToEndEndItAsItsMenuDoes)
{
    // The three clients share one folder in turn, so each round also relies on the one before
    // having removed its lock and socket.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess client;
        start(client);
        // Waiting for lock and socket together keeps the signal from reaching a client that is
        // still starting, where the default action would just end it.
        QTRY_VERIFY_WITH_TIMEOUT(lockHolder() == client.processId() && listening(), kStartMs);
        ASSERT_EQ(::kill(pid_t(client.processId()), signal), 0);
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, kStartMs);
        // A process ended by a signal's default action is reported as CrashExit, so this shows
        // that the client left by itself.
        EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(client.exitCode(), 0);
        // The lock and the socket go with it.
        EXPECT_FALSE(QFileInfo::exists(lockPath()));
        EXPECT_FALSE(listening());
    }
}

TEST_F(SingleInstanceTest, TheCommandLineIsCheckedBeforeADisplayIsNeeded)
{
    struct Case
    {
        QStringList arguments;
        int code;
        QString said; // on stderr
    };
    // Errors name the argument without its dashes and end with code 2. In the second case
    // "offscreen" is taken as the value of -platform, so the first unknown argument is datei.txt.
    // The third shows that a Qt option in front does not hide --version.
    const Case cases[] = {
        {{QStringLiteral("--verison")}, 2, QStringLiteral("kovra: unbekannte Angabe: verison\n")},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("datei.txt")},
         2,
         QStringLiteral("kovra: unbekannte Angabe: datei.txt\n")},
        {{QStringLiteral("-style=fusion"), QStringLiteral("--version")}, 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // start() is not used here because it sets the offscreen platform. An inherited
        // QT_QPA_PLATFORM has to go as well, or the client could start without a display after
        // all.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("KOVRA_HOME"), home());
        client.setProcessEnvironment(env);
        client.start(QStringLiteral(KOVRA_BINARY), c.arguments);
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, kStartMs);
        EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(client.exitCode(), c.code);
        const QString said = QString::fromUtf8(client.readAllStandardError());
        // Every text starts with the empty string, so silence needs its own check. For the errors
        // only the beginning is compared, and more text may follow.
        if (c.said.isEmpty())
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
        else
            EXPECT_TRUE(said.startsWith(c.said)) << said.toStdString();
    }
}
