// SPDX-License-Identifier: GPL-2.0-or-later
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Real clients, started as a user would, on one program folder.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void start(QProcess &client)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KOVRA_HOME"), home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        client.setProcessEnvironment(env);
        client.start(QStringLiteral(KOVRA_BINARY), {});
    }

    QString home() const { return m_dir.filePath(QStringLiteral("kovra")); }

    // The process named in the folder's lock; 0 when there is none.
    qint64 lockHolder() const
    {
        QFile lock(home() + QStringLiteral("/.kovra.lock"));
        if (!lock.open(QIODevice::ReadOnly))
            return 0;
        return lock.readLine().trimmed().toLongLong();
    }

    static void stop(QProcess &client)
    {
        client.kill();
        client.waitForFinished();
    }

    QTemporaryDir m_dir;
};

constexpr int kStartMs = 120000;

} // namespace

TEST_F(SingleInstanceTest, ASecondStartWakesTheFirstAndEndsAndAKilledClientsLockDoesNotBlock)
{
    QProcess first;
    start(first);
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
    ASSERT_NE(lockHolder(), 0);
    QProcess third;
    start(third);
    QTRY_VERIFY_WITH_TIMEOUT(lockHolder() == third.processId(), kStartMs);
    EXPECT_EQ(third.state(), QProcess::Running);
    stop(third);
}
