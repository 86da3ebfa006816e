// SPDX-License-Identifier: GPL-2.0-or-later
#include "ProtocolFixture.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Checks how lines leave the client: calls such as SendUser, JoinChannel or Ping hand over a line,
// which is queued, paced, cleaned of line breaks, cut to length or dropped before login. Most
// tests read the result at the fixture's scripted server; others open no connection, set LoggedIn
// by hand and look at what the call leaves behind in signals, fields or console text. Pacing is
// measured twice, once by a stopwatch on the test's own thread and once by ArrivalServer, which
// keeps kernel arrival times. Tests that go through a server must wait for the expected line
// before they check what its departure caused.
class SendPathTest : public ProtocolFixture
{
};

TEST_F(SendPathTest, LinesLeaveInCallOrderAtLeast60MsApartWithoutBlockingTheCaller)
{
    ASSERT_TRUE(connectLoggedIn());
    // Longer than the 60 ms gap, so no earlier line holds back the first one below. It can leave
    // at once, which is why five of the six lines remain queued.
    QTest::qWait(100);
    std::vector<qint64> arrivals;
    QElapsedTimer call;
    QObject::connect(&m_server, &ScriptedServer::lineReceived, &m_server,
                     [&](const QString &) { arrivals.push_back(call.nsecsElapsed()); });

    call.start();
    for (int i = 0; i < 6; ++i)
        srv().SendUser(QStringLiteral("Anna"), QString::number(i));
    // Nobody waits in Senddata: the lines are queued and the caller goes on.
    EXPECT_LT(call.elapsed(), 50);
    // The loop took under 50 ms, so the second line was not yet due: six handed over, one gone,
    // five waiting.
    EXPECT_EQ(srv().queuedLines(), 5);

    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(m_server.expectLine(QStringLiteral("usAnna#") + QString::number(i)));
    ASSERT_EQ(arrivals.size(), 6u);
    for (size_t i = 1; i < arrivals.size(); ++i) {
        // A line cannot arrive before it left, and line i leaves no earlier than i gaps after the
        // first. Measured from the call, so a late delivery of one line cannot shrink the next gap.
        EXPECT_GE(arrivals[i], qint64(i) * 60'000'000) << "line " << i;
    }
    EXPECT_EQ(srv().LastSentCode.left(2), QStringLiteral("us"));
}

// A loopback server on a thread of its own that answers the login and takes each line's arrival
// time from the kernel: the test's own thread may be busy, and a server that reads late would see
// two lines arrive at once.
class ArrivalServer
{
public:
    // The port stays zero from the empty initialiser, so the kernel picks a free one and
    // getsockname reads it back. The socket already listens when the constructor returns, so a
    // client may connect before run() reaches accept.
    ArrivalServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_listen, 1);
        socklen_t n = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &n);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    // The flag alone would not end the thread, which may be blocked in accept or recv; the
    // shutdowns wake it. The descriptors are closed only after the join, so that their numbers
    // cannot be reused while run() still works with them.
    ~ArrivalServer()
    {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_client >= 0)
            ::shutdown(m_client, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
        if (m_client >= 0)
            ::close(m_client);
    }
    quint16 port() const { return m_port; }
    // The lines so far, each with its arrival in nanoseconds.
    std::vector<std::pair<qint64, std::string>> lines()
    {
        // Hands out a copy made under the lock, so the caller can walk it while run() goes on
        // appending.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    void run()
    {
        m_client = ::accept(m_listen, nullptr, nullptr);
        if (m_client < 0)
            return;
        // The kernel stamps each segment when it arrives; reading line by line hands us the stamp
        // of the segment that ended the line, however late this thread gets to it.
        const int on = 1;
        ::setsockopt(m_client, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        // All the login answers go out in one write, before anything has been read from the
        // client.
        const std::string answers = "shchallenge\nsp\nsl1##sid\n";
        (void)::write(m_client, answers.data(), answers.size());
        char buffer[4096];
        while (!m_stop) {
            // Peeking leaves the bytes in the socket, so the read below can stop right after the
            // first LF. A plain read could swallow several lines and leave them with one stamp
            // between them.
            const ssize_t peeked = ::recv(m_client, buffer, sizeof buffer, MSG_PEEK);
            if (peeked <= 0)
                return;
            const void *lf = std::memchr(buffer, '\n', size_t(peeked));
            // With "st\nsw" waiting, the LF is at index 2, so 3 bytes are read and "sw" stays for
            // the next round. Without an LF the whole piece is taken.
            const size_t length = lf ? size_t(static_cast<const char *>(lf) - buffer) + 1 : size_t(peeked);
            iovec io{buffer, length};
            char control[CMSG_SPACE(sizeof(timespec))];
            msghdr msg{};
            msg.msg_iov = &io;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            const ssize_t got = ::recvmsg(m_client, &msg, 0);
            if (got <= 0)
                return;
            // Fallback for a read that brings no stamp. The system clock counts from the same
            // epoch as the kernel's stamps, so both kinds can be compared.
            qint64 stamp = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
            for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec ts;
                    // Copied instead of cast, because the control data need not be aligned for a
                    // timespec.
                    std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
                    stamp = qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
                }
            }
            m_pending.append(buffer, size_t(got));
            // An unfinished line stays in m_pending and this piece's stamp is dropped; the piece
            // that brings the LF sets the arrival time.
            if (!lf)
                continue;
            // Taken only now, so lines() never has to wait while this thread blocks in recv.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.emplace_back(stamp, m_pending.substr(0, m_pending.size() - 1));
            m_pending.clear();
        }
    }

    std::string m_pending;
    int m_listen = -1;
    int m_client = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    // Started in the constructor's body and not in an initialiser, so the mutex and the list
    // declared below it already exist when run() begins.
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::pair<qint64, std::string>> m_lines;
};

TEST_F(SendPathTest, LinesReachTheServerAtLeast60MsApartDuringLoginAndInABurst)
{
    ArrivalServer server;
    srv().loginFields = [] { return Srv::LoginFields{QStringLiteral("Tester"), QStringLiteral("geheim")}; };
    srv().GoConnect(QStringLiteral("127.0.0.1"), server.port(), ProxySettings{});
    ASSERT_TRUE(QTest::qWaitFor([this] { return srv().LoggedIn; }, 10000));
    for (int i = 0; i < 20; ++i)
        srv().SendUser(QStringLiteral("Anna"), QString::number(i));
    // Waits for the last text and not for a count, because login lines come first in the list. As
    // order is kept, its arrival means the whole burst is there.
    const auto burstArrived = [&server] {
        const auto lines = server.lines();
        return !lines.empty() && lines.back().second == "usAnna#19";
    };
    ASSERT_TRUE(QTest::qWaitFor(burstArrived, 10000));
    const auto lines = server.lines();
    // The 20 texts and at least four lines before them, so the gaps during login are measured too.
    ASSERT_GE(lines.size(), 24u);
    for (size_t i = 1; i < lines.size(); ++i) {
        // Neighbours can be compared directly here, since a kernel stamp does not depend on when
        // the reader wakes up.
        EXPECT_GE(lines[i].first - lines[i - 1].first, 60'000'000)
            << lines[i - 1].second << " -> " << lines[i].second;
    }
}

TEST_F(SendPathTest, LongLinesAreCutTo999CharactersAndLineBreaksInFieldsBecomeBlanks)
{
    ASSERT_TRUE(connectLoggedIn());
    srv().SendUser(QStringLiteral("Anna"), QString(1200, u'x'));
    srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("eins\r\nzwei\rdrei\nvier"));
    srv().SetChannelTopic(QStringLiteral("Lo\nbby"), QStringLiteral("T"));
    const std::optional<QString> cut = m_server.nextLine();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 999);
    // The limit covers the whole line without its LF: "usAnna#" takes 7 characters, so 992 of the
    // 1200 x remain.
    EXPECT_EQ(*cut, QStringLiteral("usAnna#") + QString(999 - 7, u'x'));
    // CR and LF are replaced one by one, so "\r\n" becomes two blanks. Left in, a break would
    // split the text into two protocol lines.
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#eins  zwei drei vier")));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("ctLo bby#T")));
    // Every line on the wire ended with exactly one LF and held no CR.
    EXPECT_FALSE(m_server.received().contains('\r'));
}

TEST_F(SendPathTest, BeforeLoginOnlyTheSCodesPass)
{
    ASSERT_TRUE(connectDirect());
    QSignalSpy offer(&srv(), &Srv::askConnect);
    srv().JoinChannel(QStringLiteral("Lobby"));
    EXPECT_EQ(offer.size(), 1);
    srv().LeaveChannel(QStringLiteral("Lobby"));
    EXPECT_EQ(offer.size(), 1); // a leave is dropped without the offer
    srv().GetUserNumber();
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("sw")));
    // More than two 60 ms gaps, so a join or leave that had been queued after all would have shown
    // up by now.
    QTest::qWait(150);
    EXPECT_EQ(m_server.unreadCount(), 0);
    // Both dropped lines were still recorded as the last ones handed over.
    srv().LeaveChannel(QStringLiteral("Lobby"));
    // GetUserNumber was called after the first leave, so it takes a fresh leave to show that a
    // dropped line is recorded.
    EXPECT_EQ(srv().LastSentLetter, QStringLiteral("c"));
    EXPECT_TRUE(srv().LastSentCode.startsWith(QStringLiteral("cJ")));
}

TEST_F(SendPathTest, OwnTextsEndAwayModeUnlessTheyAreAwayOrNoteReplies)
{
    srv().LoggedIn = true;
    // Set once for all rows; the channel text still expects its signal after the private text has
    // had one.
    srv().AwayStart = QStringLiteral("12345");
    QSignalSpy away(&srv(), &Srv::awayModeChanged);
    struct Row
    {
        const char *what;
        std::function<void()> send;
        bool endsAway;
    };
    // The first word decides, in any case: "NOTE: bin da" keeps away mode, while "awa y" ends it
    // because the blank breaks the word.
    const Row rows[] = {
        {"away reply", [&] { srv().SendUser(QStringLiteral("Anna"), QStringLiteral("away seit 5 min")); },
         false},
        {"NOTE in capitals",
         [&] { srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("NOTE: bin da")); }, false},
        {"keep-alive", [&] { srv().GetUserNumber(); }, false},
        {"join", [&] { srv().JoinChannel(QStringLiteral("Lobby")); }, false},
        {"private text", [&] { srv().SendUser(QStringLiteral("Anna"), QStringLiteral("hallo")); }, true},
        {"channel text", [&] { srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("awa y")); }, true},
    };
    for (const Row &row : rows) {
        away.clear();
        row.send();
        EXPECT_EQ(away.size(), row.endsAway ? 1 : 0) << row.what;
        if (!away.isEmpty()) {
            EXPECT_FALSE(away.at(0).at(0).toBool()) << row.what;
        }
    }
}

TEST_F(SendPathTest, KeepAliveDoesNotCountAsOwnActivity)
{
    srv().LoggedIn = true;
    srv().GetUserNumber();
    EXPECT_TRUE(srv().LastActivity.isEmpty());
    srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("hi"));
    const QString first = srv().LastActivity;
    EXPECT_FALSE(first.isEmpty());
    srv().GetUserNumber();
    EXPECT_EQ(srv().LastActivity, first);
}

TEST_F(SendPathTest, AClosedSocketSendsNothingAndReportsNothing)
{
    // With no connection made, this gets the texts past the login check, so that the closed socket
    // is what stops them.
    srv().LoggedIn = true;
    srv().SendReal(QStringLiteral("csLobby#hallo"));
    srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("hallo"));
    EXPECT_FALSE(consoleText().contains(QStringLiteral("---")));
}

TEST_F(SendPathTest, TheTraceShowsEachLineAsItLeaves)
{
    ASSERT_TRUE(connectLoggedIn());
    console().MConsole = true;
    srv().Ping();
    // Waiting for the arrival first makes sure the line has left, since the trace is written at
    // that moment and not when Ping is called.
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("st")));
    EXPECT_TRUE(consoleText().contains(QStringLiteral("[Client:] st")));
}

TEST_F(SendPathTest, WithTheAntiFloodSwitchAChannelLineWaits1150Ms)
{
    ASSERT_TRUE(connectLoggedIn());
    console().AntiFlood = true;
    QElapsedTimer clock;
    clock.start();
    srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("langsam"));
    // Handed over at once behind the delayed channel line, so it would arrive first if it could
    // overtake.
    srv().Ping();
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("csLobby#langsam")));
    EXPECT_GE(clock.elapsed(), 1150);
    // The line behind it keeps its place.
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("st")));
}
