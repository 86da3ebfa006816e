// SPDX-License-Identifier: GPL-2.0-or-later
#include "protocol/ProtocolFixture.h"

#include "chat/ChatSlots.h"
#include "chat/mChannel.h"
#include "common/SystemServices.h"
#include "core/platform/Ansi.h"
#include "mainwin/Program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

// A channel window that closes writes its automatic log when the option asks for it.
class AutoLogTest : public ProtocolFixture
{
protected:
    void SetUp() override
    {
        ProtocolFixture::SetUp();
        ASSERT_TRUE(connectLoggedIn());
        srv().account().setNickname(QStringLiteral("Tester"));
        prog().tables().AutoLogPfad = m_dir->filePath(QStringLiteral("logs"));
        receive(QStringLiteral("cqLobby#Thema#anna#0#\ncsLobby#anna#Gr\u00fc\u00dfe {aus} \\Berlin\n"));
        m_window = ChannelWindow(program().session().ChannelIndexOf(QStringLiteral("Lobby")));
        ASSERT_NE(m_window, nullptr);
    }

    QStringList logs() const
    {
        return QDir(m_dir->filePath(QStringLiteral("logs/Lobby"))).entryList(QDir::Files);
    }

    QPointer<mChannel> m_window;
};

TEST_F(AutoLogTest, ClosingWritesTheChatWhenTheOptionIsOn)
{
    prog().tables().OptionFlags[29] = true;
    m_window->close();
    const QStringList files = logs();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.constFirst().endsWith(QStringLiteral(" - Lobby - 1.doc")));
    QFile f(m_dir->filePath(QStringLiteral("logs/Lobby/")) + files.constFirst());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf"));
    // Remote text is escaped, not taken for RTF.
    EXPECT_TRUE(rtf.contains("\\{aus\\} \\\\Berlin"));
}

TEST_F(AutoLogTest, ClosingWritesNothingWhenTheOptionIsOff)
{
    prog().tables().OptionFlags[29] = false;
    m_window->close();
    EXPECT_TRUE(logs().isEmpty());
    // Not even the log folder is made while no log is written.
    EXPECT_FALSE(QFileInfo::exists(m_dir->filePath(QStringLiteral("logs"))));
}
