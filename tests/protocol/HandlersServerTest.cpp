// SPDX-License-Identifier: GPL-2.0-or-later
#include "ProtocolFixture.h"

#include "chat/ChatSlots.h"
#include "core/protocol/Handshake.h"
#include "tools/Channelliste.h"
#include "tools/nChannelliste.h"

#include <QComboBox>

namespace {

// Whether `wanted` appear in `lines` in this order (other lines may stand between them).
::testing::AssertionResult inOrder(const QStringList &lines, const QStringList &wanted)
{
    // The position where the next search starts. For the lines a, b, a and the wanted b, a, the
    // first match is at 1, the search goes on at 2 and finds the second a there.
    qsizetype at = 0;
    for (const QString &w : wanted) {
        at = lines.indexOf(w, at);
        if (at < 0)
            return ::testing::AssertionFailure()
                   << "\"" << w.toStdString() << "\" missing or out of order in\n"
                   << lines.join(u'\n').toStdString();
        // Stepping past the match keeps one line from satisfying two equal entries of `wanted`.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// The server's lines with the channel-list window they fill or read.
class HandlersServerTest : public ProtocolFixture
{
protected:
    QStringList consoleLines() { return consoleText().split(QStringLiteral("\r\n")); }
};

TEST_F(HandlersServerTest, TheLoginRoadFromConnectToThePostLoginRequests)
{
    OpenChannelList(program().session());
    // The name typed here before the login comes back below as the request "cuQuiz".
    ChannelListWindow()->Channelname()->setEditText(QStringLiteral("Quiz"));
    // The spy counts only signals sent after it is created, so it has to stand before the
    // connection.
    QSignalSpy accepted(&program().widgetUi().events(), &SessionEvents::loginAccepted);
    // The greeting, the client information, "sn" and "su" with the nick, in this order.
    ASSERT_TRUE(connectDirect(QStringLiteral("Tester"), QStringLiteral("geheim")));
    // Connecting must not send the password yet; it goes out only when the server asks with "sp".
    EXPECT_FALSE(srv().account().passwordSent());

    m_server.sendLine(QStringLiteral("shAbC12"));
    // The answer is the digest of the text behind "sh", made with the client's key.
    EXPECT_TRUE(
        m_server.expectLine(QStringLiteral("sh") + HandshakeDigest(QStringLiteral("AbC12"), ClientKey)));
    m_server.sendLine(QStringLiteral("sp"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("spgeheim")));
    EXPECT_TRUE(srv().account().passwordSent());
    EXPECT_FALSE(srv().account().isLoggedIn());

    // The first field, 1, becomes the account kind and the third the session id.
    m_server.sendLine(QStringLiteral("sl1#x#S3ss10n"));
    for (const char *line : {"cuQuiz", "bx", "sw", "sv", "sz", "sd1"})
        EXPECT_TRUE(m_server.expectLine(QString::fromLatin1(line)));
    EXPECT_TRUE(srv().account().isLoggedIn());
    EXPECT_EQ(srv().account().sessionId(), QStringLiteral("S3ss10n"));
    EXPECT_EQ(srv().account().accountKind(), 1);
    EXPECT_FALSE(srv().account().isCaseSensitive());
    EXPECT_EQ(accepted.size(), 1);
    EXPECT_TRUE(
        inOrder(consoleLines(),
                {QStringLiteral("...Verbindung aufgebaut"), QStringLiteral("...Userlisten vorbereitet"),
                 QStringLiteral("...Handshake senden"), QStringLiteral("...Sende Kennwort"),
                 QStringLiteral("...Case Insensitive"), QStringLiteral("...Registrierter Benutzer"),
                 QStringLiteral("...Login bestätigt und akzeptiert")}));
}

TEST_F(HandlersServerTest, TheChannelListAnswerFillsTheListAndRefreshesTheSelectedChannel)
{
    ASSERT_TRUE(connectLoggedIn());
    // Each channel takes five fields: the name comes first, the user count third and the topic
    // fourth. The last field of Quiz is empty, and its closing "#" must still be counted.
    receive(QStringLiteral("sd2#Lobby#1#5#Thema eins#http://x#Quiz#0#12#Fragen#\n"));
    nChannelliste *window = ChannelListWindow();
    ASSERT_NE(window, nullptr);
    ChannelListModel &list = window->Channelliste()->model();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.row(0).Name, QStringLiteral("Lobby"));
    EXPECT_EQ(list.row(0).Topic, QStringLiteral("Thema eins"));

    list.SelectByMouse(1);
    receive(QStringLiteral("sd1#Lobby#1#6#Thema#http://x\n"));
    // The user count is kept as text filled up to three digits, so 6 reads "006".
    EXPECT_EQ(list.row(0).Users, QStringLiteral("006"));
    // The ping sends "st", which gives the test a known line to wait for after the "cu" request.
    srv().Ping();
    // Nothing was selected the first time: the only "cu" is the one for the second answer.
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("cuLobby")));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("st")));
}
