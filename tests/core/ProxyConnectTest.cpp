// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/platform/SystemProbes.h"
#include "core/protocol/ServerConnection.h"

#include <QRegularExpression>
#include <QTcpServer>

// Drives a connection through a SOCKS4 proxy and checks both the bytes on the wire and the console
// lines. A scripted server plays the proxy: the client sends a ten-byte request, gets eight bytes
// back, and only a granted reply lets the login follow on the same socket. The other tests cover
// the ways this ends early: a bad or short reply, a host the request cannot carry, and a port
// where nobody listens. connectThroughProxy() returns once the client is connected, so tests wait
// for the request themselves.
class ProxyConnectTest : public SessionFixture
{
protected:
    // Connects to the scripted server as the proxy and waits for the whole request.
    void connectThroughProxy(ScriptedServer &server, const QString &serverHost = QStringLiteral("10.0.0.5"))
    {
        ProxySettings proxy;
        proxy.Host = QStringLiteral("127.0.0.1");
        // The cast keeps the sixteen bits, but ports above 32767 turn negative: 40000 becomes
        // -25536.
        proxy.Port = qint16(server.port());
        proxy.ID = QStringLiteral("0");
        proxy.Verwenden = true;
        useLoginFields(LoginFields{QStringLiteral("Tester"), QStringLiteral("pw")});
        srv().connection().GoConnect(serverHost, 6667, proxy);
        ASSERT_TRUE(server.waitForClient());
    }
    // Version 4, command 1 (connect), then port and address with the high byte first: 0x1a0b is
    // 6667, and 0a 00 00 05 is 10.0.0.5. The length is given because the zero bytes would
    // otherwise end the string early.
    static QByteArray request() { return QByteArray("\x04\x01\x1a\x0b\x0a\x00\x00\x05\x00\x00", 10); }
};

TEST_F(ProxyConnectTest, TheRequestGoesOutWithoutLfAndAGrantedTunnelStartsTheLogin)
{
    connectThroughProxy(m_server);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.received().size() >= 10; }, 3000));
    // Compares everything received so far, so an LF sent along as an eleventh byte would show up.
    // Hex keeps a failure readable.
    EXPECT_EQ(m_server.received().toHex(' '), request().toHex(' '));
    EXPECT_TRUE(srv().connection().ProxyReplyPending());
    // A reply with LF bytes inside it is still exactly eight bytes.
    m_server.sendRaw(QByteArray("\x00\x5a\x0a\x0a\x0a\x0a\x0a\x0a", 8) + "snEcht\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.received().contains("suTester\n"); }, 3000));
    // The request is followed directly by the login lines, in this order and with nothing between
    // them.
    EXPECT_EQ(m_server.received(), request() + "s#1\n" + clientInfoLine().toLatin1() + "\nsn\nsuTester\n");
    EXPECT_TRUE(waitForConsole(QStringLiteral(":::Verbindung zum Proxy erfolgreich")));
    EXPECT_TRUE(consoleHas(QStringLiteral(":::Zum ProxyServer verbinden")));
    EXPECT_FALSE(srv().connection().ProxyReplyPending());
    EXPECT_EQ(srv().account().serverHost(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(srv().account().serverPort(), 6667);
    // The line after the reply in the same packet reached its handler.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return srv().account().serverName() == QStringLiteral("Echt"); }, 2000));
}

TEST_F(ProxyConnectTest, EveryFailedReplyEndsTheSessionWithItsConsoleLine)
{
    struct Row
    {
        const char *name;
        QByteArray reply;
        bool hangUp;
        QString line;
    };
    // A valid reply starts with 0, not with the 4 of the request, and 0x5b is a refusal. Seven
    // bytes are no full reply, so that row needs the hang-up to come to an end.
    const Row rows[] = {
        {"refused", QByteArray("\x00\x5b\x00\x00\x00\x00\x00\x00", 8), false,
         QStringLiteral("---[ProxyServer] Anfrage wurde abgewiesen")},
        {"wrong version", QByteArray("\x04\x5a\x00\x00\x00\x00\x00\x00", 8), false,
         QStringLiteral("---[ProxyServer] Fehler im Protokoll")},
        {"seven bytes", QByteArray("\x00\x5a\x00\x00\x00\x00\x00", 7), true,
         QStringLiteral("---Der Proxy arbeitet mit einem ungültigen Protokoll")},
    };
    for (const Row &row : rows) {
        // A new server for each row, so received() holds nothing from the row before.
        ScriptedServer proxy;
        ASSERT_TRUE(proxy.start());
        connectThroughProxy(proxy);
        ASSERT_TRUE(QTest::qWaitFor([&] { return proxy.received().size() >= 10; }, 3000)) << row.name;
        proxy.sendRaw(row.reply);
        if (row.hangUp)
            proxy.dropConnection();
        EXPECT_TRUE(waitForConsole(row.line)) << row.name;
        EXPECT_EQ(srv().connection().socket().State(), 0) << row.name;
        EXPECT_TRUE(srv().account().endRequested()) << row.name;
        EXPECT_TRUE(consoleHas(QStringLiteral("---Verbindung getrennt"))) << row.name;
        // Nothing of the login went out.
        EXPECT_FALSE(proxy.received().contains("s#1")) << row.name;
        // Each row ends with the same "---Verbindung getrennt", which would otherwise count for
        // the next row too.
        m_ui->calls.clear();
    }
}

TEST_F(ProxyConnectTest, AServerHostThatIsNoDottedAddressGivesNoRequest)
{
    // The request has room for four address bytes only, so a name cannot go into it. The client
    // turns it down itself, with the line it also uses for a refusal by the proxy.
    connectThroughProxy(m_server, QStringLiteral("chat.talkoria.example"));
    EXPECT_TRUE(waitForConsole(QStringLiteral("---[ProxyServer] Anfrage wurde abgewiesen")));
    EXPECT_EQ(srv().connection().socket().State(), 0);
    // Whatever the client sent before it let go of the connection.
    EXPECT_TRUE(m_server.waitForDisconnect());
    EXPECT_TRUE(m_server.received().isEmpty() || m_server.received() == "se\n");
}

TEST_F(ProxyConnectTest, ARefusedConnectionWritesItsConsoleLinesInOrderAndTheProxyBoxAfterThem)
{
    // Listening for a moment finds a free port. The probe closes at the end of the block, so
    // connecting there is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    // With reconnecting on, further attempts could add calls to the list compared below.
    session().tables().OptionFlags[OptionReconnect] = false;
    // A machine without a network says so before the connection counts as gone.
    QStringList offline;
    if (!SystemProbes::internetConnected())
        offline << QStringLiteral(
            "consoleLine ---Keine Verbindung in's Netz. Automatische Verbindung wird nicht eingeleitet.");
    struct Row
    {
        const char *name;
        bool proxy;
        QStringList calls;
    };
    const QString refused = QStringLiteral("consoleLine ---Systemerror: Connection refused");
    const QString gone = QStringLiteral("consoleLine ---Verbindung getrennt");
    // The status bar's history tells it too (its time of day as <t>); without a network the end
    // counts as asked for.
    const QString history =
        offline.isEmpty() ? QStringLiteral("statusMessage 0  Der Server hat die Verbindung getrennt. <t>")
                          : QStringLiteral("statusMessage 0  Verbindung getrennt. <t>");
    const Row rows[] = {
        {"direct", false, QStringList{refused} + offline + QStringList{history, gone}},
        {"proxy", true,
         QStringList{QStringLiteral("consoleLine :::Zum ProxyServer verbinden"), refused} + offline +
             QStringList{history, gone,
                         QStringLiteral("askBox 0 1 1 Information: Keine Verbindung zum Proxy. Die "
                                        "Proxyeinstellungen sollten überprüft werden.")}},
    };
    for (const Row &row : rows) {
        FakeSessionUi ui(session());
        // The row before may have left this set, and it changes the text of the status message.
        srv().account().setEndRequested(false);
        ProxySettings proxy;
        proxy.Host = QStringLiteral("127.0.0.1");
        proxy.Port = qint16(closedPort);
        proxy.Verwenden = row.proxy;
        // Server and proxy share the closed port, so both rows are refused in the same way and
        // differ only in proxy.Verwenden.
        srv().connection().GoConnect(QStringLiteral("127.0.0.1"), closedPort, proxy);
        // The proxy box comes after the line in gone, so waiting for that line alone could compare
        // the calls too early.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ui.calls.contains(gone) && srv().pendingBoxes() == 0; }))
            << row.name;
        QStringList calls = ui.calls;
        // Tied to the end of the text, so only the closing time of day is replaced.
        static const QRegularExpression kTime(QStringLiteral("\\d\\d:\\d\\d:\\d\\d$"));
        for (QString &call : calls) {
            if (call.startsWith(QStringLiteral("statusMessage ")))
                call.replace(kTime, QStringLiteral("<t>"));
        }
        // Compares the whole list, so an extra call or a changed order fails as well.
        EXPECT_EQ(calls, row.calls) << row.name;
    }
}
