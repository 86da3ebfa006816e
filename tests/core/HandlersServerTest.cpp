// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/common/UnixTime.h"
#include "core/protocol/Handshake.h"
#include "core/protocol/ServerConnection.h"

#include <QTime>

// Checks how a session reacts to the server's login and status lines: password request,
// acceptance, refusals, version and time notices, login messages and a hang-up. A test opens a
// connection with connectDirect() or connectLoggedIn(), or works without one, and then feeds lines
// in over the wire with m_server.sendLine() or straight into the session with receive(). The
// effects are read from the calls and events recorded in m_ui, from m_boxes and from
// srv().account(). Boxes are queued, so tests that use receive() call showPendingBoxes() before
// they read m_boxes. Several tests run a table of rows against one session, where the state left
// by one row is the starting point of the next.
class HandlersServerTest : public SessionFixture
{
};

TEST_F(HandlersServerTest, WithoutANickTheLoginEndsWithSeAndABlankPasswordIsNotSent)
{
    ASSERT_TRUE(connectDirect(QString(), QStringLiteral("   ")));
    // The wait that follows is needed because the request arrives over the socket: GetServerName()
    // called too early could put its line on the wire before the request was handled.
    m_server.sendLine(QStringLiteral("sp"));
    // Nothing answers the request; the next line on the wire is the one sent after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return srv().account().passwordSent(); }, 3000));
    // (A line of the login itself: before the login is accepted no other leaves.)
    srv().GetServerName();
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("sn")));
}

// The absence of a line cannot be waited for, so the test reads the lines that follow the accepted
// login in order and then sends one of its own. If that "st" comes next, no request for the list
// was sent in between.
TEST_F(HandlersServerTest, WithOption30TheChannelListIsNotAskedFor)
{
    // Set before connecting, so that the option already holds when "sl0" is handled.
    session().tables().OptionFlags[30] = true;
    ASSERT_TRUE(connectDirect());
    m_server.sendLine(QStringLiteral("sl0"));
    for (const char *line : {"bx", "sw", "sv", "sz"})
        EXPECT_TRUE(m_server.expectLine(QString::fromLatin1(line)));
    srv().Ping();
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("st")));
}

// The rows build on each other: "-4" is stored although it has no line of its own, and the two
// unreadable kinds after it must leave that -4 in place. Reordering the rows changes the expected
// values.
TEST_F(HandlersServerTest, TheAccountKindLine)
{
    struct Row
    {
        const char *kind;
        QString line; // "" for none
        qint32 stored;
    };
    const Row rows[] = {
        {"0", QStringLiteral("...Unregistrierter Benutzer"), 0},
        {"1", QStringLiteral("...Registrierter Benutzer"), 1},
        {"2", QString(), 2},
        {"3", QStringLiteral("...Besondere Serverrechte"), 3},
        {"-4", QString(), -4},
        {"abc", QString(), -4}, // no number: the kind stays as it was
        {"9999999999", QString(), -4},
    };
    for (const Row &row : rows) {
        m_ui->calls.clear();
        receive(QStringLiteral("sl") + QLatin1String(row.kind) + QStringLiteral("#x#id\n"));
        const QStringList lines = consoleLines();
        const qsizetype caseLine = lines.indexOf(QStringLiteral("...Case Insensitive"));
        const qsizetype accepted = lines.indexOf(QStringLiteral("...Login bestätigt und akzeptiert"));
        // A missing line gives -1, and an accepted line at position 0 would then pass the check
        // for caseLine + 1. The test therefore stops here.
        ASSERT_GE(caseLine, 0) << row.kind;
        // The kind's line, if any, stands right between the two.
        if (row.line.isEmpty()) {
            EXPECT_EQ(accepted, caseLine + 1) << row.kind;
        } else {
            // The position is compared first: only when the accepted line was found two places
            // further on is caseLine + 1 sure to be a valid index for at().
            EXPECT_TRUE(accepted == caseLine + 2 && lines.at(caseLine + 1) == row.line) << row.kind;
        }
        EXPECT_EQ(srv().account().accountKind(), row.stored) << row.kind;
    }
}

// Codes 2 to 18 each have a text. Codes 1 and 19, just outside that range, have none, but still
// end the session and leave a bare "---" on the console.
TEST_F(HandlersServerTest, EveryRefusalCodeItsLineItsBoxAndTheEndOfTheSession)
{
    const QString support = Srv::SupportAddress;
    struct Row
    {
        int code;
        QString text;
        bool box;
    };
    const Row rows[] = {
        {2, QStringLiteral("Der Floodschutz vom Server hat dich automatisch vom Server entfernt"), false},
        {3, QStringLiteral("TimeOut: Der Client hat dem Sever zu lange nicht geantwortet"), false},
        {4, QStringLiteral("Ein Nutzer loggt mit diesem Nicknamen ein"), false},
        {5, QStringLiteral("Admin: Du wurdest vom Server gekickt."), true},
        {6, QStringLiteral("Der Server wird neu gestartet."), false},
        {7, QStringLiteral("Nickname zu lang. Max. Admin"), true},
        {8, QStringLiteral("Nickname zu kurz. Min. Admin"), true},
        {9, QStringLiteral("Verbotene Zeichen im Nicknamen: Admin"), true},
        {10, QStringLiteral("Falsches Kennwort"), true},
        {11, QStringLiteral("Nickname gebannt"), false},
        {12, QStringLiteral("Nickname verboten"), false},
        {13, QStringLiteral("Der Nickname wird bereits verwendet. Wähle einen anderen Namen"), true},
        {14, QStringLiteral("Server voll. Versuch es später nochmal"), true},
        {15, QStringLiteral("Über deine IP-Adresse sind zu viele Nutzer eingeloggt"), false},
        {16,
         QStringLiteral("Der Client ist nicht bekannt. Diese Fehlerbeschreibung bitte an ") + support +
             QStringLiteral(" senden."),
         false},
        {17,
         QStringLiteral("Der Handshake ist nicht korrekt. Diese Fehlerbeschreibung bitte an ") + support +
             QStringLiteral(" senden"),
         false},
        {18,
         QStringLiteral(
             "Dieser Client ist veraltet. Der Download zu der aktuellen Version wird jetzt gestartet."),
         true},
        {1, QString(), false},
        {19, QString(), false},
    };
    QStringList opened;
    bool textShownBeforeOpening = false;
    // The hook runs at the moment of the event, so it can tell whether the text for code 18 was
    // already on the console when the page was requested. Checking after the loop could not show
    // that order.
    m_ui->onEvent = [&](const QString &event) {
        static const QString kOpen = QStringLiteral("urlOpenRequested ");
        if (!event.startsWith(kOpen))
            return;
        opened << event.mid(kOpen.size());
        textShownBeforeOpening = consoleHas(QStringLiteral("Dieser Client ist veraltet"));
    };
    for (const Row &row : rows) {
        const QString name = QString::number(row.code);
        // A refusal closes the connection, so each row needs a new one.
        ASSERT_TRUE(connectDirect()) << row.code;
        m_ui->calls.clear();
        // m_boxes keeps the boxes of earlier rows, so only the growth since this point says
        // whether this code brought a box.
        const size_t boxes = m_boxes.size();
        // The second field supplies the name in the texts, as in "gekickt" for code 5 or the
        // limits in codes 7 and 8. The third field, "egal", must not turn up in any of them.
        m_server.sendLine(QStringLiteral("se") + name + QStringLiteral("#Admin#egal"));
        // The session ends with the log-off line and a closed socket.
        EXPECT_TRUE(m_server.expectLine(QStringLiteral("se"))) << row.code;
        EXPECT_TRUE(m_server.waitForDisconnect()) << row.code;
        EXPECT_EQ(srv().connection().socket().State(), 0) << row.code;
        EXPECT_TRUE(consoleLines().contains(QStringLiteral("---") + row.text)) << row.code;
        // Ends the test on a wrong count, because back() below would otherwise look at an earlier
        // row's box or at an empty list.
        ASSERT_EQ(m_boxes.size(), boxes + (row.box ? 1 : 0)) << row.code;
        if (row.box) {
            const MsgRequest &box = m_boxes.back();
            EXPECT_EQ(box.title, QStringLiteral("Login")) << row.code;
            EXPECT_EQ(box.text, row.text) << row.code;
            EXPECT_EQ(box.icon, Icon3) << row.code;
            EXPECT_EQ(box.bar, BarOk) << row.code;
            EXPECT_EQ(box.kind, KindMessage) << row.code;
        }
        // Only the restart leaves the way open for the automatic reconnect.
        EXPECT_EQ(srv().account().endRequested(), row.code != 6) << row.code;
    }
    // The list was collected over all rows, so this also shows that the page was requested just
    // once in the whole run.
    EXPECT_EQ(opened, QStringList{Srv::UpdatePage});
    EXPECT_FALSE(textShownBeforeOpening);
}

// 4294967301 is 2^32 + 5. Cut down to 32 bits it would become code 5 and bring the "gekickt" text
// with its box, so the unchanged box count and the bare "---" show that the number is rejected,
// not wrapped.
TEST_F(HandlersServerTest, ACodeThatIsNoNumberStillEndsTheSession)
{
    for (const char *code : {"", "x5", "99999999999", "4294967301"}) {
        ASSERT_TRUE(connectDirect()) << code;
        const size_t boxes = m_boxes.size();
        m_server.sendLine(QStringLiteral("se") + QLatin1String(code) + QStringLiteral("#Admin"));
        EXPECT_TRUE(m_server.expectLine(QStringLiteral("se"))) << code;
        EXPECT_TRUE(m_server.waitForDisconnect()) << code;
        EXPECT_EQ(m_boxes.size(), boxes) << code;
        EXPECT_TRUE(consoleLines().contains(QStringLiteral("---"))) << code;
    }
}

TEST_F(HandlersServerTest, TheVersionNoticeOnlyForAnotherVersion)
{
    qsizetype from = m_ui->calls.size();
    // toInt() drops leading zeros: digits "095" are sent as "95". The loop below puts a zero back
    // in front to get a text that differs while the number is the same.
    const QString own = QString::number(versionDigits().toInt());
    receive(QStringLiteral("sy") + own + u'\n');
    EXPECT_EQ(statusMessages(from).size(), 0);
    // Any other text counts, also a lower number or the same number with a leading zero.
    for (const QString &other : {QStringLiteral("9999"), QStringLiteral("0"), QStringLiteral("0") + own}) {
        receive(QStringLiteral("sy") + other + u'\n');
        const QStringList status = statusMessages(from);
        ASSERT_FALSE(status.isEmpty()) << other.toStdString();
        EXPECT_EQ(status.last().section(u'|', 0, 0),
                  QStringLiteral("Es ist eine neue Version von Kovra verfügbar. Hier klicken..."));
        // Takes everything after the first separator, so the address is compared whole.
        EXPECT_EQ(status.last().section(u'|', 1), Srv::UpdatePage);
        // Moves the start past this row's calls. Otherwise a notice from an earlier row could
        // satisfy the check for a later one that brought none.
        from = m_ui->calls.size();
    }
}

TEST_F(HandlersServerTest, TheUserCountAndThisClientsShare)
{
    struct Row
    {
        const char *line;
        QString panel; // "" when the panel is left alone
        qint32 share;
    };
    const Row rows[] = {
        {"sw200#50", QStringLiteral("200 User 25% Kovra"), 25},
        {"sw7#3", QStringLiteral("7 User ") + QLocale().toString(42.9) + QStringLiteral("% Kovra"), 43},
        {"sw0#3", QString(), 43},
        {"swviele#3", QString(), 43},
        {"sw200#wenige", QString(), 43},
        {"sw200#inf", QString(), 43},
        {"sw200#nan", QString(), 43},
    };
    for (const Row &row : rows) {
        m_ui->events.clear();
        receive(QLatin1String(row.line) + u'\n');
        QStringList texts;
        for (const QString &args : m_ui->eventsOf(QStringLiteral("panelText"))) {
            if (args.startsWith(QStringLiteral("4 ")))
                texts << args.mid(2);
        }
        // An empty panel field stands for no event at all, which is not the same as one event with
        // an empty text.
        EXPECT_EQ(texts, row.panel.isEmpty() ? QStringList() : QStringList{row.panel}) << row.line;
        EXPECT_EQ(srv().account().clientShare(), row.share) << row.line;
    }
}

TEST_F(HandlersServerTest, TheServerTimeCorrectsTheTimeStamps)
{
    // The server's clock runs an hour ahead of ours.
    const QDateTime now = QDateTime::currentDateTime();
    // The year is counted from 1900, so 2024 is passed as 124, while the month goes in as 1 to 12.
    UnixTimeRecord r;
    r.seconds = now.time().second();
    r.minutes = now.time().minute();
    r.hours = now.time().hour();
    r.day = now.date().day();
    r.month = now.date().month();
    r.year = now.date().year() - 1900;
    receive(QStringLiteral("sz") + QString::number(UnixFromDate(r) + 3600) + u'\n');
    const QTime shown = QTime::fromString(srv().sTime(true), QStringLiteral("hh:mm:ss"));
    // secsTo() returns 0 for an invalid time, which would hide a wrong format behind a misleading
    // difference.
    ASSERT_TRUE(shown.isValid());
    // Times of day wrap at midnight. At 23:30 the shown time is 00:30 and secsTo() gives -82800;
    // adding 86400 and taking the remainder brings it back to 3600.
    const int ahead = (QTime::currentTime().secsTo(shown) + 86400) % 86400;
    // Two seconds of slack either way, since the clock runs on between the readings and the record
    // holds whole seconds.
    EXPECT_GE(ahead, 3600 - 2);
    EXPECT_LE(ahead, 3600 + 2);
    // A time that is no number, or one far out of range, changes nothing and harms nothing.
    receive(QStringLiteral("szbald\nsz-9223372036854775807\nsz9223372036854775807\n"));
    EXPECT_EQ(srv().sTime(true).size(), 8);
}

TEST_F(HandlersServerTest, TheServerInfoIsAConsoleLineFollowedByAnEmptyOne)
{
    // Only the first field is shown; "mehr" after the "#" does not reach the console.
    receive(QStringLiteral("svLokaler Testserver#mehr\n"));
    // The line brings its own line break: the console shows an empty line after it.
    EXPECT_EQ(consoleLines(), QStringList{QStringLiteral("...Lokaler Testserver\r\n")});
}

TEST_F(HandlersServerTest, TheLoginNoticeBox)
{
    // The text after the title keeps its own "#" characters. The title is put in front of the
    // whole rest, which begins with the title again, so "Wartung" appears twice in the box.
    receive(QStringLiteral("sb1#Wartung#heute # um 20 Uhr\n"));
    showPendingBoxes();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Login"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Wartung: Wartung#heute # um 20 Uhr"));
    EXPECT_EQ(m_boxes[0].icon, Icon3);
    EXPECT_EQ(m_boxes[0].bar, BarOk);
}

TEST_F(HandlersServerTest, AServerThatHangsUpIsReconnectedWhenTheOptionIsOn)
{
    for (const bool reconnect : {true, false}) {
        session().tables().OptionFlags[2] = reconnect;
        ASSERT_TRUE(connectLoggedIn());
        m_ui->events.clear();
        const qsizetype callsBefore = m_ui->calls.size();
        const qsizetype before = consoleLines().size();
        m_server.dropConnection();
        // The hang-up is noticed only when events are processed, so everything below has to wait
        // until the account counts as disconnected.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !srv().account().isConnected(); }, 5000)) << reconnect;
        EXPECT_EQ(m_ui->eventsOf(QStringLiteral("reconnectRequested")).size(), reconnect ? 1 : 0);
        const QStringList history = statusMessages(callsBefore);
        ASSERT_FALSE(history.isEmpty());
        EXPECT_TRUE(history.at(0).startsWith(QStringLiteral("Der Server hat die Verbindung getrennt. ")));
        const QStringList lines = consoleLines().mid(before - 1);
        EXPECT_EQ(lines.contains(QStringLiteral(":::Automatisches wiederverbinden eingeleitet (15 sek.)")),
                  reconnect);
        // The two console lines exclude each other: the plain log-off line appears only when no
        // reconnect is started.
        EXPECT_EQ(lines.contains(QStringLiteral("---Verbindung getrennt")), !reconnect);
        // The login ends with its connection, also when a reconnect follows: the next connection
        // has a login of its own to pass before anything else leaves.
        EXPECT_FALSE(srv().account().isLoggedIn());
    }
}

// Every server line that asks the user something. Its box shows after the receive handler has
// returned: lines that arrive meanwhile are handled at once, and the server hanging up while the
// box is open harms nothing. A refusal has ended the session before its box shows, so the
// hang-up behind it starts no reconnect.
TEST_F(HandlersServerTest, BoxesFromServerLinesLetTheSessionGoOnAndSurviveTheHangUp)
{
    struct Row
    {
        const char *line;
        const char *title;
        bool refusal;
    };
    const Row rows[] = {
        {"se5#Admin", "Login", true},
        {"se7#12", "Login", true},
        {"se8#3", "Login", true},
        {"se9#!", "Login", true},
        {"se10", "Login", true},
        {"se13", "Login", true},
        {"se14", "Login", true},
        {"se18", "Login", true},
        {"cXLobby#1", "Kein Login", false},
        {"cXLobby#2", "Kein Login", false},
        {"cXLobby#3", "Kein Login", false},
        {"cXLobby#4", "Geschlossener Raum", false},
        {"sb1#Wartung#heute", "Login", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        ASSERT_TRUE(connectLoggedIn());
        m_ui->events.clear();
        m_ui->calls.clear();
        QStringList titles;
        // Both flags start at the value that fails the later check, so a box hook that never ran
        // cannot pass as a success.
        bool connectedDuringBox = true;
        bool handledMeanwhile = false;
        // The hook stands in for the user while the box is open. Its qWaitFor() calls process
        // events, which lets lines and the hang-up reach the session before the answer is
        // returned. For a refusal the hang-up was already sent behind the line; in the other rows
        // the hook first proves that a new line is handled and then drops the connection itself.
        m_ui->answerBox = [&](const MsgRequest &request) {
            titles << request.title;
            connectedDuringBox = srv().account().isConnected();
            if (!row.refusal) {
                m_server.sendLine(QStringLiteral("svNach der Box"));
                handledMeanwhile =
                    QTest::qWaitFor([&] { return consoleHas(QStringLiteral("...Nach der Box")); });
                m_server.dropConnection();
            }
            // The user answers after the hang-up has come.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return srv().connection().socket().State() == Winsock::sckClosed; }));
            return MsgResult{request.bar == BarOk ? int(BtnOkOnly) : int(BtnOk), true, QStringLiteral("pw")};
        };
        m_server.sendLine(QLatin1String(row.line));
        if (row.refusal)
            m_server.dropConnection();
        // Both conditions are needed: the queue is also empty before the line has arrived, and a
        // title is recorded while its box is still open.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !titles.isEmpty() && srv().pendingBoxes() == 0; }));
        // Brings up any box still queued, so that a second one would show in the titles compared
        // next.
        showPendingBoxes();
        EXPECT_EQ(titles, QStringList{QLatin1String(row.title)});
        EXPECT_EQ(srv().connection().socket().State(), int(Winsock::sckClosed));
        if (row.refusal) {
            EXPECT_FALSE(connectedDuringBox);
            EXPECT_EQ(m_ui->eventsOf(QStringLiteral("reconnectRequested")).size(), 0);
            EXPECT_TRUE(srv().account().endRequested());
        } else {
            EXPECT_TRUE(handledMeanwhile);
        }
    }
}

// The login sends the version as "095", while the server's notice for the same release reads "95".
// The notice is compared as text without the leading zero, so "sy95" must bring no status message.
TEST_F(HandlersServerTest, TheLoginAnnouncesRelease095)
{
    EXPECT_EQ(clientInfoLine(), QStringLiteral("sc4#095#Kovra Version 0.95"));
    ASSERT_TRUE(connectDirect());
    const qsizetype from = m_ui->calls.size();
    // The server's "current version" notice for this release changes nothing.
    receive(QStringLiteral("sy95\n"));
    EXPECT_EQ(statusMessages(from).size(), 0);
}

// The first three notices get boxes of their own and the fourth box only counts: 3000 - 3 = 2997,
// written with the German thousands separator.
TEST_F(HandlersServerTest, ABurstOfLoginNoticesQueuesAFewBoxesAndCountsTheRestIntoOne)
{
    QString burst;
    for (int i = 0; i < 3000; ++i)
        burst += QStringLiteral("sb1#Wartung#Nachricht %1\n").arg(i);
    // The whole burst goes in with one call, so no box is answered in between and the queue really
    // reaches its limit.
    receive(burst);
    EXPECT_EQ(srv().pendingBoxes(), 4);
    showPendingBoxes();
    ASSERT_EQ(m_boxes.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_boxes[size_t(i)].text, QStringLiteral("Wartung: Wartung#Nachricht %1").arg(i));
    EXPECT_EQ(m_boxes[3].title, QStringLiteral("Login"));
    EXPECT_EQ(m_boxes[3].icon, Icon3);
    EXPECT_EQ(m_boxes[3].text, QStringLiteral("… und 2.997 weitere Nachrichten"));
    // The texts not shown in a box stay readable on the console.
    const QStringList lines = consoleLines();
    // Number 3 is the first notice without a box and 2999 the last. Each is on the console exactly
    // once, while number 2, which had its box, is not repeated there.
    EXPECT_EQ(lines.count(QStringLiteral(":::Login: Wartung: Wartung#Nachricht 3")), 1);
    EXPECT_EQ(lines.count(QStringLiteral(":::Login: Wartung: Wartung#Nachricht 2999")), 1);
    EXPECT_FALSE(lines.contains(QStringLiteral(":::Login: Wartung: Wartung#Nachricht 2")));

    // Once they are answered, the next notice has a box of its own again.
    receive(QStringLiteral("sb1#Wartung#Später\n"));
    // m_boxes still holds the four earlier boxes, so the new one is expected at index 4.
    showPendingBoxes();
    ASSERT_EQ(m_boxes.size(), 5u);
    EXPECT_EQ(m_boxes[4].text, QStringLiteral("Wartung: Wartung#Später"));
}
