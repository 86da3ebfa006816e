// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"
#include "support/PageServer.h"

#include "core/platform/Inet.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/WebPage.h"

// Checks what a page fetch hands to its callback, with a test server that sends back raw bytes set
// by the test. SetUp() starts that server on top of the session, and fetch() makes the
// asynchronous call a waiting one by running the event loop until the callback fires. No value
// then means no callback within ten seconds, while an empty string means a fetch that ended with
// nothing. The last tests call the text helpers directly, without server or session.
class WebPageTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        ASSERT_TRUE(m_web.start());
    }

    // Fetches the page and waits for its text.
    std::optional<QString> fetch(const QString &path)
    {
        std::optional<QString> text;
        GetPage(session(), m_web.url(path), [&text](const QString &page) { text = page; });
        if (!QTest::qWaitFor([&] { return text.has_value(); }, 10000))
            return std::nullopt;
        return text;
    }

    PageServer m_web;
};

TEST_F(WebPageTest, OnlyTheBodyOfTheAnswerComesBack)
{
    // The body has 19 bytes: 10 + 2 for the first line and its CR LF, 5 for "Zwei " and one each
    // for 0xE4 and 0xF6, which must come out as one letter each although no charset is named.
    m_web.answer =
        QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-Test: ja\r\nContent-Length: 19\r\n"
                   "Connection: close\r\n\r\nZeile eins\r\nZwei \xe4\xf6");
    EXPECT_EQ(fetch(QStringLiteral("/seite.php?a=1")), QStringLiteral("Zeile eins\r\nZwei \u00e4\u00f6"));
    ASSERT_EQ(m_web.requests.size(), 1);
    EXPECT_EQ(m_web.requests[0], QStringLiteral("GET /seite.php?a=1 HTTP/1.1"));
}

TEST_F(WebPageTest, ABodyThatItselfBeginsWithHttpLosesItsFirstPart)
{
    // With the real headers gone, the body still looks like a status line, so it is cut again at
    // its own empty line. The second body has no empty line and stays whole.
    m_web.answer = QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nHTTP und so\r\n\r\nRest");
    EXPECT_EQ(fetch(QStringLiteral("/")), QStringLiteral("Rest"));
    m_web.answer = QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nHTTP ohne Leerzeile");
    EXPECT_EQ(fetch(QStringLiteral("/")), QStringLiteral("HTTP ohne Leerzeile"));
}

TEST_F(WebPageTest, AnErrorPageOrARefusedConnectionGiveWhatArrived)
{
    m_web.answer = QByteArray("HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\nweg");
    EXPECT_EQ(fetch(QStringLiteral("/fehlt")), QStringLiteral("weg"));

    // Nobody listens on this port.
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Its number must be read before close(), as a closed
    // server reports 0.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString url = QStringLiteral("http://127.0.0.1:") + QString::number(closed.serverPort()) + u'/';
    closed.close();
    std::optional<QString> text;
    GetPage(session(), url, [&text](const QString &page) { text = page; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return text.has_value(); }, 10000));
    EXPECT_EQ(*text, QString());
}

TEST_F(WebPageTest, AServerThatNeverAnswersRunsIntoTheTimeOut)
{
    // Without an answer the fetch can end only by the time-out. 300 ms lies far below the wait in
    // fetch(), so an empty text cannot be mistaken for a missing callback.
    m_web.answer.reset();
    srv().connection().inet().timeoutMs = 300;
    EXPECT_EQ(fetch(QStringLiteral("/langsam")), QString());
    EXPECT_FALSE(srv().connection().inet().busy());
}

TEST_F(WebPageTest, ANewFetchCancelsTheRunningOne)
{
    m_web.answer.reset();
    std::optional<QString> first;
    GetPage(session(), m_web.url(QStringLiteral("/eins")), [&first](const QString &page) { first = page; });
    // The first request must have reached the server before the answer is set, or "/eins" could be
    // served with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_web.requests.size() == 1; }, 5000));
    m_web.answer = QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nzwei");
    std::optional<QString> second;
    GetPage(session(), m_web.url(QStringLiteral("/zwei")), [&second](const QString &page) { second = page; });
    // The first caller hears at once that its fetch ended, with nothing.
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.has_value(); }, 10000));
    EXPECT_EQ(*second, QStringLiteral("zwei"));
}

TEST(WebPageTextTest, HeaderCutsAtTheFirstEmptyLine)
{
    struct Row
    {
        const char *name;
        QString in;
        QString out;
    };
    const Row rows[] = {
        {"status, headers, body", QStringLiteral("HTTP/1.0 200 OK\r\nA: b\r\n\r\nKörper\r\n\r\nmehr"),
         QStringLiteral("Körper\r\n\r\nmehr")},
        {"no empty line", QStringLiteral("HTTP/1.0 200 OK\r\nA: b"),
         QStringLiteral("HTTP/1.0 200 OK\r\nA: b")},
        {"empty body", QStringLiteral("HTTP\r\n\r\n"), QString()},
        {"three characters", QStringLiteral("HTT"), QString()},
        {"four characters", QStringLiteral("HTTP"), QStringLiteral("HTTP")},
        {"LF only is no separator", QStringLiteral("HTTP\n\nx"), QStringLiteral("HTTP\n\nx")},
    };
    for (const Row &row : rows)
        EXPECT_EQ(Header(row.in), row.out) << row.name;
}

TEST(WebPageTextTest, SeTimeSubtractsClockTextsAsNumbers)
{
    EXPECT_EQ(SeTime(QStringLiteral("12:30:15"), QStringLiteral("12:30:15")), 0);
    // The digits are read as one number: 123015 - 122915 = 100, although the clocks are 60 seconds
    // apart.
    EXPECT_EQ(SeTime(QStringLiteral("12:30:15"), QStringLiteral("12:29:15")), 100);
    EXPECT_EQ(SeTime(QStringLiteral("00:00:05"), QStringLiteral("23:59:59")), 5 - 235959);
    // An empty or unreadable text on either side gives 0, the same as two equal times.
    EXPECT_EQ(SeTime(QString(), QStringLiteral("12:00:00")), 0);
    EXPECT_EQ(SeTime(QStringLiteral("12:00:00"), QString()), 0);
    EXPECT_EQ(SeTime(QStringLiteral("zwölf"), QStringLiteral("12:00:00")), 0);
}

// A page in a character set other than the code page may carry any character, but not the
// noncharacters that stand for filled-in values.
TEST(WebPageTextTest, APageCannotPoseAsFilledInValues)
{
    // Both characters are dropped without a replacement, so the spaces around the first one meet
    // and the expected text has two in a row.
    const QByteArray body = QString::fromUtf16(u"Titel \uFDD0 und \uFDEF Ende").toUtf8();
    EXPECT_EQ(Inet::pageText(QStringLiteral("text/html; charset=utf-8"), body),
              QStringLiteral("Titel  und  Ende"));
}
