// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ChatFixtures.h"
#include "support/PageServer.h"

#include "chat/ChatSlots.h"
#include "chat/VexRichText.h"
#include "chat/mDialog.h"
#include "core/chat/TaskTable.h"
#include "core/protocol/AwayMode.h"
#include "mainwin/Program.h"
#include "mainwin/WidgetSessionUi.h"

#include <QPointer>
#include <QUrl>

namespace {

// Both expectations are compared whole, so a missing, extra or reordered line fails the row just
// as a wrong one does.
struct WireRow
{
    const char *typed;
    QStringList wire;  // the lines that go out, in order
    const char *shown; // the notice printed into the window, "" for none
};

} // namespace

// The dialog command interpreter, seen from the wire and the window.
class DialogCommandsTest : public DialogFixture
{
protected:
    // LocationPage is static and the look-up tests point it at a page server that lives only
    // inside the test body. Without this step later tests would ask an address where nothing
    // answers.
    void TearDown() override
    {
        mDialog::LocationPage = m_locationPage;
        DialogFixture::TearDown();
    }

    // The page address inside the redirect address that was opened.
    QString openedPage(int i) const
    {
        const QString address = m_opened.value(i);
        const qsizetype at = address.indexOf(QStringLiteral("url="));
        // Takes off one layer of encoding only: %25C3 in the redirect becomes %C3, so the page's
        // own escapes stay visible to the test. The plus signs are turned into spaces first,
        // because a real plus arrives as %2B and must survive.
        return QUrl::fromPercentEncoding(address.mid(at + 4).replace(u'+', u' ').toLatin1());
    }

    // Read while the fixture is being built, before a test body can change the static.
    const QString m_locationPage = mDialog::LocationPage;
};

// One row per command: what goes to the server and what the window shows.
TEST_F(DialogCommandsTest, CommandTableAgainstTheWire)
{
    // The rows share one window and one session. Together they show that slash and dot both start
    // a command, that case is ignored, that a missing nick means the partner anna, and that an
    // unknown word goes to the partner as ordinary text, prefix included. For two-step commands
    // the order counts: leave before join, ban before kick.
    const std::vector<WireRow> rows = {
        {"/join Lobby", {"cjLobby"}, ""},
        {".REJOIN Lobby", {"cJLobby", "cjLobby"}, ""},
        {"/talk Lobby hallo /uu", {"csLobby# hallo anna"}, ""},
        {"/msg bert wie geht's", {"usbert# wie geht's"}, ""},
        {"/dia bert x", {"usbert# x"}, ""},
        {"/ignore bert", {"uibert"}, ""},
        {"/ignore", {"uianna"}, ""},
        {"/unignore bert", {"uIbert"}, ""},
        {"/sk bert", {"ukbert"}, "Serverkick: bert"},
        {"/sb bert", {"ubbert", "ukbert"}, "Kickban Nickname: bert"},
        {"/sm bert", {"umbert"}, "Mute Nickname: bert"},
        {"/wort mit text", {"usanna#/wort mit text"}, ""},
        {". hallo", {"usanna#. hallo"}, ""},
        {".", {"usanna#."}, ""},
        {"/diaignore bert", {}, ""},
        {"/console /cls", {}, ""},
    };
    for (const WireRow &row : rows) {
        SCOPED_TRACE(row.typed);
        // Notices pile up in the window, so the one from the row before would otherwise be read
        // again.
        m_window->CLSs();
        m_window->AllroundCommand(QString::fromUtf8(row.typed));
        EXPECT_EQ(sent(), row.wire);
        const QString notice = QString::fromUtf8(row.shown);
        // An empty notice has to become an empty list; a list holding one empty string would not
        // compare equal to a window without lines.
        EXPECT_EQ(shown(), notice.isEmpty() ? QStringList{} : QStringList{notice});
    }
    // The /diaignore row sends nothing, so its effect can be seen only in the session's own list.
    EXPECT_TRUE(srv().people().isDiaIgnore(QStringLiteral("bert")));
    // Entry 1 is the newest input, which ties this check to the last row of the table: a row added
    // at the end changes the expected text.
    EXPECT_EQ(m_window->InputHistory()[1], QStringLiteral("/console /cls"));
}

TEST_F(DialogCommandsTest, InfoAndMsgDefaultToThePartner)
{
    QSignalSpy info(&program().widgetUi().events(), &SessionEvents::userInfoRequested);
    m_window->AllroundCommand(QStringLiteral("/info"));
    m_window->AllroundCommand(QStringLiteral("/whois bert"));
    ASSERT_EQ(info.size(), 2);
    EXPECT_EQ(info[0][0].toString(), QStringLiteral("anna"));
    EXPECT_EQ(info[1][0].toString(), QStringLiteral("bert"));

    // "msg" with a nick only opens that dialog; without any, the partner's (already open).
    m_window->AllroundCommand(QStringLiteral("/msg bert"));
    EXPECT_NE(prog().tasks().FindTaskByName(QStringLiteral("bert"), TaskDialog), -1);
    m_window->AllroundCommand(QStringLiteral("/msg"));
    // Nothing read sent() earlier in this test, so the single line covers all four commands: one
    // line for bert and none for anna.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("uwbert#test")});
}

TEST_F(DialogCommandsTest, AwayShowsTheStoredMessage)
{
    // The notice quotes this stored text; the words typed after /away do not appear in it.
    prog().tables().PersonalsTable[4] = {true, QStringLiteral("beim Essen")};
    m_window->AllroundCommand(QStringLiteral("/away gleich zurück"));
    EXPECT_TRUE(program().session().away().isAway());
    m_window->AllroundCommand(QStringLiteral("/re"));
    EXPECT_FALSE(program().session().away().isAway());
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("(Kovra) Awaymodus wurde aktiviert. (beim Essen)"),
                                    QStringLiteral("(Kovra) Awaymodus wurde deaktiviert.")}));
    // Going away and coming back stays within the client.
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(DialogCommandsTest, WebSearchesEncodeTheirQuery)
{
    // The query holds what would break an address: ß becomes its two UTF-8 bytes %C3%9F, the space
    // %20, and & becomes %26 so that it does not end the q parameter.
    m_window->AllroundCommand(QStringLiteral("/google Straße & Co?"));
    // Without a word the search takes the partner's nick, hence search=anna below.
    m_window->AllroundCommand(QStringLiteral("/leo"));
    m_window->AllroundCommand(QStringLiteral("/translate de|en"));
    ASSERT_EQ(m_opened.size(), 3);
    EXPECT_EQ(openedPage(0), QStringLiteral("https://www.google.de/search?q=Stra%C3%9Fe%20%26%20Co%3F"));
    EXPECT_EQ(openedPage(1), QStringLiteral("https://dict.leo.org/german-english/"
                                            "?searchLoc=0&relink=on&deStem=standard&lang=de&search=anna"));
    EXPECT_EQ(openedPage(2),
              QStringLiteral("https://translate.google.de/translate_t?hl=de&langpair=de%7Cen&text="));
}

TEST_F(DialogCommandsTest, AreaWaitsForTheAddressThenPrintsTheAnswerWhenItArrives)
{
    PageServer location;
    ASSERT_TRUE(location.start());
    location.answer = PageServer::okPage("<body>Berlin, Deutschland\n</body>");
    mDialog::LocationPage = location.url(QStringLiteral("/area/localizer2.php?ip="));

    // No address is known yet, so the first call only marks the slot as waiting. The second must
    // not start another look-up; the request count below proves it.
    m_window->AllroundCommand(QStringLiteral("/area"));
    m_window->AllroundCommand(QStringLiteral("/area"));
    EXPECT_EQ(slot().RequestTag, QStringLiteral("area"));
    EXPECT_TRUE(shown().isEmpty());

    // The address in this answer replaces the waiting mark in the slot and starts the page
    // request.
    receive(QStringLiteral("uwanna#x#y#80.1.*.*#Kovra\n"));
    EXPECT_EQ(slot().RequestTag, QStringLiteral("80.1.*.*"));
    EXPECT_TRUE(shown().isEmpty()) << "the answer comes later";
    // The wait runs the event loop, without which the page's reply could not be delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown().isEmpty(); }, 5000));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Wahrscheinlich: Berlin, Deutschland")});
    ASSERT_EQ(location.requests.size(), 1);
    // The tag keeps the stars as received, while the request puts a 1 for each: 80.1.*.* is asked
    // as 80.1.1.1.
    EXPECT_EQ(location.requests[0], QStringLiteral("GET /area/localizer2.php?ip=80.1.1.1 HTTP/1.1"));

    // An empty answer says so.
    location.answer = PageServer::okPage(QByteArray());
    // The slot already holds an address, so this asks the page at once, with no new answer from
    // the server needed.
    m_window->AllroundCommand(QStringLiteral(".area"));
    // The window was not cleared, so the first answer counts as line one and the new one as line
    // two.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown().size() == 2; }, 5000));
    EXPECT_EQ(shown().last(), QStringLiteral("Keine Traceroute ermittelbar."));
}

TEST_F(DialogCommandsTest, AreaAnswerForAClosedWindowIsDropped)
{
    PageServer location;
    ASSERT_TRUE(location.start());
    location.answer = PageServer::okPage("<body>Berlin\n</body>");
    mDialog::LocationPage = location.url(QStringLiteral("/area?ip="));
    // With an address already in place, /area starts its request directly and the window can be
    // closed while it is under way.
    slot().RequestTag = QStringLiteral("10.0.0.1");
    m_window->AllroundCommand(QStringLiteral("/area"));
    m_window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window.isNull(); }, 2000));
    // Gives a late reply time to arrive after the window is gone; it must neither touch the
    // deleted window nor open the dialog again.
    QTest::qWait(200);
    EXPECT_TRUE(prog().tasks().FindTaskByName(QStringLiteral("anna"), TaskDialog) == -1);
}

TEST_F(DialogCommandsTest, JoinPasswordGoesInTheJoinNotTheGreeting)
{
    prog().tables().PersonalsTable[0] = {true, QStringLiteral("Hallo")};
    // Only the name before the # may address the greeting. With the whole parameter used there,
    // the password would be said in the channel.
    m_window->AllroundCommand(QStringLiteral("/join Raum#pw"));
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("cjRaum#pw"), QStringLiteral("csRaum#Hallo")}));
    m_window->AllroundCommand(QStringLiteral("/rejoin Raum#pw"));
    // The leave line carries the bare name as well; the password belongs to the join alone.
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("cJRaum"), QStringLiteral("cjRaum#pw"),
                                   QStringLiteral("csRaum#Hallo")}));
}

TEST_F(DialogCommandsTest, QuickTextCodesAndPlayAndCls)
{
    // A code is a letter for the category and a digit for the entry: b3 is table[2][3], in either
    // case.
    auto &table = prog().tables().ShortTextTable;
    table[2][3].Content2 = QStringLiteral("/join Treff");
    table[2][4].Content2 = QStringLiteral("/p b3");
    m_window->AllroundCommand(QStringLiteral("/p B3"));
    m_window->AllroundCommand(QStringLiteral("/p b4"));
    m_window->AllroundCommand(QStringLiteral("/p b"));
    // Three codes give one join: B3 runs its text, b4 only names another code and is not followed,
    // and b lacks its digit.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("cjTreff")});

    // Quick texts naming each other through any prefix end after one step instead of never.
    table[2][5].Content2 = QStringLiteral(".p b6");
    table[2][6].Content2 = QStringLiteral("-p b5");
    m_window->AllroundCommand(QStringLiteral("/p b5"));
    // The unfollowed code must not reach the partner as ordinary text either.
    EXPECT_TRUE(sent().isEmpty());

    m_window->AllroundCommand(QStringLiteral("/play"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("(Winamp) Play: Winamp ist nicht aktiv")});
    m_window->AllroundCommand(QStringLiteral("/CLS"));
    EXPECT_TRUE(shown().isEmpty());
}

// A value from outside never picks the console's command: the dialog refuses it as the channel does.
TEST_F(DialogCommandsTest, ConsoleRefusesACommandWordFromAValue)
{
    ValueText values;
    // The mark stands for the value inside the command line, and the values object travels with it
    // so that the interpreter can tell such text from typed text.
    const QString mark = values.add(QStringLiteral("mcon"));
    m_window->AllroundCommand(QStringLiteral("/console ") + mark, values);
    // The flag shows that the command did not run; the printed refusal alone would not prove that.
    EXPECT_FALSE(prog().consoleState().MConsole);
    EXPECT_TRUE(consoleText().contains(
        QStringLiteral("[Kovra] Sicherheitskonventionen: Ein Befehl wurde deaktiviert.")));

    // The own word with a value as its parameter runs.
    ValueText param;
    // Here the command word itself is typed and only its parameter comes from a value, which is
    // allowed.
    m_window->AllroundCommand(QStringLiteral("/console flood ") + param.add(QStringLiteral("false")), param);
    EXPECT_TRUE(consoleText().contains(QStringLiteral("Set AntiFlood: False")));
}
