// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ChatFixtures.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "chat/VexButton.h"
#include "chat/VexRichText.h"
#include "chat/WindowCommands.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "common/WebOpen.h"
#include "common/nStatus.h"
#include "core/chat/CommandTable.h"
#include "core/chat/TaskTable.h"
#include "core/protocol/AwayMode.h"
#include "mainwin/Program.h"

#include <QLineEdit>
#include <QPointer>
#include <functional>

// The channel window's command lines, checked on the wire.
class ChannelCommandsTest : public ChannelFixture
{
};

// One typed line and the lines it must put on the wire, in order. An empty list means that nothing
// may be sent.
struct WireCase
{
    const char *typed;
    std::vector<const char *> sent;
};

// Runs the whole table in one window, so the cases share its state, and sentLines() has to return
// just what was sent since its last call.
TEST_F(ChannelCommandsTest, EachCommandSendsItsLine)
{
    // Besides plain commands, the table fixes some edge cases: "/join" and "/kick" without an
    // argument fall back to the channel's own name, "/KICK   anna  " ignores case and extra
    // blanks, and "/kickban" sends the ban before the kick. Unknown words such as "/wort und
    // mehr", and a lone "/", go out unchanged as chat text.
    const WireCase cases[] = {
        {"/join", {"cjLobby"}},
        {"/join Keller", {"cjKeller"}},
        {"/kick", {"ckLobby#Lobby"}},
        {"/kick anna", {"ckLobby#anna"}},
        {".kick anna", {"ckLobby#anna"}},
        {"/KICK   anna  ", {"ckLobby#anna"}},
        {"/open", {"cTLobby#"}},
        {"/key geheim", {"cTLobby#geheim"}},
        {"/kennwort 1", {"cTLobby#1"}},
        {"/visible", {"cILobby"}},
        {"/show", {"cILobby"}},
        {"/invisible", {"ciLobby"}},
        {"/hide", {"ciLobby"}},
        {"/demute anna", {"cvLobby#anna"}},
        {"/op anna", {"coLobby#anna"}},
        {"/deop anna", {"cOLobby#anna"}},
        {"/mute anna", {"cVLobby#anna"}},
        {"/talk Keller hallo du", {"csKeller# hallo du"}},
        {"/msg anna hallo", {"usanna# hallo"}},
        {"/dia anna hallo", {"usanna# hallo"}},
        {"/ignore anna", {"uianna"}},
        {"/unignore anna", {"uIanna"}},
        {"/warn anna", {}}, // no operator rights here
        {"/banliste", {"clLobby"}},
        {"/ban anna", {"cbLobby#anna"}},
        {"/kickban anna", {"cbLobby#anna", "ckLobby#anna"}},
        {"/unban 1.2.3.4", {"cBLobby#1.2.3.4"}},
        {"/deban alle", {"cBLobby#*"}},
        {"/perm anna", {"cpLobby#anna"}},
        {"/deperm anna", {"cPLobby#anna"}},
        {"/sk anna", {"ukanna"}},
        {"/sb anna", {"ubanna", "ukanna"}},
        {"/sm anna", {"umanna"}},
        {"/dnsprint kein.name", {}}, // no address: shown in the channel, nothing sent
        {"/s 2", {}},
        {"/p a0", {}},
        {"/wort und mehr", {"csLobby#/wort und mehr"}},
        {".wort", {"csLobby#.wort"}},
        {"/", {"csLobby#/"}},
    };
    for (const WireCase &c : cases) {
        type(QString::fromUtf8(c.typed));
        QStringList expected;
        for (const char *line : c.sent)
            expected << QString::fromUtf8(line);
        // Comparing whole lists also catches a surplus line. The typed text in the message tells
        // which case failed, and the loop goes on with the rest.
        EXPECT_EQ(sentLines(), expected) << c.typed;
    }
}

// The counterpart to the "/warn anna" case above, which sends nothing: with OwnLevel at 1 the same
// line goes out, and the text of PersonalsTable entry 6 is appended as the reason.
TEST_F(ChannelCommandsTest, WarnNeedsOwnOperatorRights)
{
    prog().tables().PersonalsTable[6].Text = QStringLiteral("Bitte ruhig");
    slot().OwnLevel = 1;
    type(QStringLiteral("/warn anna"));
    EXPECT_EQ(sentLines(), QStringList{QStringLiteral("cwLobby#anna#Bitte ruhig")});
}

TEST_F(ChannelCommandsTest, LockAsksForAMissingPasswordAndCancelSendsNothing)
{
    // The answers are used up in this order, one for each "/key" typed below: cancelled, accepted
    // but empty, then "1".
    answerNext({BtnCancel, false, {}});
    answerText(QString());
    answerText(QStringLiteral("1"));
    for (int i = 0; i < 3; ++i)
        type(QStringLiteral("/key"));
    // An assertion, because the lines below index into m_boxes.
    ASSERT_EQ(m_boxes.size(), 3u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Raum abschließen"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Kennwort:"));
    EXPECT_EQ(m_boxes[0].kind, KindInput);
    // A typed "1" is a password like any other.
    EXPECT_EQ(sentLines(), QStringList{QStringLiteral("cTLobby#1")});
}

TEST_F(ChannelCommandsTest, ClosedRoomPasswordNeverGoesOutAsChatText)
{
    // With the greeting on, the join with the password is followed by the greeting for the
    // channel alone.
    prog().tables().PersonalsTable[0] = {true, QStringLiteral("Hallo zusammen")};
    // The answer has to be queued before the box is shown. The "cXKeller#4" line leads to the
    // password question, and showPendingBoxes() lets it appear.
    answerText(QStringLiteral("geheim"));
    receive(QStringLiteral("cXKeller#4\n"));
    showPendingBoxes();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(sentLines(),
              (QStringList{QStringLiteral("cjKeller#geheim"), QStringLiteral("csKeller#Hallo zusammen")}));

    // The same password typed directly with "/join" must give the same two lines, with "geheim" in
    // the join and not in the greeting.
    type(QStringLiteral("/join Keller#geheim"));
    EXPECT_EQ(sentLines(),
              (QStringList{QStringLiteral("cjKeller#geheim"), QStringLiteral("csKeller#Hallo zusammen")}));
}

// A value a macro puts in from outside (a newcomer's nick, the marked nicks) is never asked for
// as "/input": not in the greeting of newcomers, not in a typed line.
TEST_F(ChannelCommandsTest, MacroValuesFromOutsideAreNeverAskedFor)
{
    // "/last" stands for the newcomer's nick. A nick that itself reads "/input" would open an
    // input box if the text were scanned for macros again after the replacement.
    prog().tables().PersonalsTable[1].Text = QStringLiteral("Hallo /last, willkommen!");
    slot().Greet = true;
    receive(QStringLiteral("cjLobby#/input#0\n"));
    // Switched off again so that the second half tests the typed line alone.
    slot().Greet = false;
    EXPECT_EQ(sentLines(), QStringList{QStringLiteral("csLobby#Hallo /input, willkommen!")});
    // Marks the nick that the join above added to the user list; "/select" and "/uu" in the next
    // line are both replaced by it.
    m_window->Userliste()->SelectItem(QStringLiteral("/input"));
    type(QStringLiteral("an /select und /uu"));
    EXPECT_EQ(sentLines(), QStringList{QStringLiteral("csLobby#an /input und /input")});
    // A box might be opened from a queued event, so the queue is run first; otherwise the check
    // could pass too early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty());
}

// Every way to join takes "room#password" apart the same way: the password goes into the join
// line alone, and an open room is found by its name.
TEST_F(ChannelCommandsTest, EveryJoinKeepsTheRoomPasswordInTheJoinLine)
{
    // With the greeting on, a join also sends a chat line, which is where a password left in the
    // room name would show up.
    prog().tables().PersonalsTable[0] = {true, QStringLiteral("Hallo zusammen!")};
    OpenDialog(program().session(), QStringLiteral("anna"), false);
    mDialog *dialog = DialogWindow(prog().tasks().FindTaskByName(QStringLiteral("anna"), TaskDialog));
    ASSERT_NE(dialog, nullptr);
    // Throws away what the setup sent, so that the first path is compared with its own lines
    // alone.
    sentLines();
    const QString typed = QStringLiteral("Geheimraum#passwort123");
    const QStringList joined = {QStringLiteral("cjGeheimraum#passwort123"),
                                QStringLiteral("csGeheimraum#Hallo zusammen!")};
    // One way to join: a name for the failure message, the action, and the lines it must send.
    struct Path
    {
        const char *name;
        std::function<void()> join;
        QStringList sent;
    };
    // No server reply arrives between the paths, so "Geheimraum" does not become an open room and
    // each path has to send its join again. "Lobby" is open already and therefore sends nothing,
    // password or not. The rejoin first sends "cJ" with the bare room name, then the usual two
    // lines.
    const Path paths[] = {
        {"menu and channel list", [&] { JoinChannelWin(program().session(), typed); }, joined},
        {"an open room by its name",
         [&] { JoinChannelWin(program().session(), QStringLiteral("Lobby#passwort123")); },
         {}},
        {"channel command", [&] { type(QStringLiteral("/join ") + typed); }, joined},
        {"dialog command", [&] { dialog->AllroundCommand(QStringLiteral("/join ") + typed); }, joined},
        {"dialog rejoin", [&] { dialog->AllroundCommand(QStringLiteral("/rejoin ") + typed); },
         QStringList{QStringLiteral("cJGeheimraum")} + joined},
        {"console", [&] { console().Verarbeite(QStringLiteral("join ") + typed); }, joined},
    };
    for (const Path &path : paths) {
        SCOPED_TRACE(path.name);
        path.join();
        EXPECT_EQ(sentLines(), path.sent);
    }
    // The console path was given the password in its command line, so this also checks that the
    // console does not echo it.
    EXPECT_FALSE(consoleText().contains(QStringLiteral("passwort123")));
}

TEST_F(ChannelCommandsTest, NoticesGoIntoTheWindow)
{
    // The stored text serves as the reason when "/away" has no argument. "/away Kaffee holen"
    // overwrites it, which the check of the table further down confirms.
    prog().tables().PersonalsTable[4].Text = QStringLiteral("Essen");
    type(QStringLiteral("/away"));
    EXPECT_TRUE(program().session().away().isAway());
    type(QStringLiteral("/away Kaffee holen"));
    type(QStringLiteral("/re"));
    EXPECT_FALSE(program().session().away().isAway());
    // Gives "/max" a known number to report, the 7 after "Kovrauser:" in the expected lines.
    srv().account().setClientShare(7);
    type(QStringLiteral("/max"));
    type(QStringLiteral("/sk anna"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("(Kovra) Awaymodus wurde aktiviert. (Essen)"),
                                    QStringLiteral("(Kovra) Awaymodus wurde aktiviert. (Kaffee holen)"),
                                    QStringLiteral("(Kovra) Awaymodus wurde deaktiviert."),
                                    QStringLiteral("3 User im Channel. Kovrauser: 7"),
                                    QStringLiteral("Serverkick: anna")}));
    EXPECT_EQ(prog().tables().PersonalsTable[4].Text, QStringLiteral("Kaffee holen"));
    type(QStringLiteral("/cls"));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(ChannelCommandsTest, AFailedLookupIsShownInTheChannelThatAskedAndNeverSent)
{
    // Neither argument is an IP address: "kein.name" is a host name and "1.2.3" has three parts
    // instead of four. The notice must be the same for both commands.
    type(QStringLiteral("/dns kein.name"));
    type(QStringLiteral("/dnsprint 1.2.3"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("(DNS): \"kein.name\" ist keine gültige IP-Adresse."),
                                    QStringLiteral("(DNS): \"1.2.3\" ist keine gültige IP-Adresse.")}));
    // "/dnsprint" is included on purpose: its failure must stay in the window and not go to the
    // channel.
    EXPECT_EQ(sentLines(), QStringList());
}

TEST_F(ChannelCommandsTest, OperatorBarModeAndScrollByCommand)
{
    // Starting with "/s 2" makes the later change of the first button to 1 visible, whatever its
    // state was before.
    type(QStringLiteral("/s 2"));
    EXPECT_EQ(m_window->ShortButton()->Buttons()[0].State, 0);
    type(QStringLiteral("/s 1"));
    EXPECT_EQ(m_window->ShortButton()->Buttons()[0].State, 1);
    EXPECT_EQ(m_window->ShortButton()->Buttons()[8].State, 0);
}

TEST_F(ChannelCommandsTest, MsgWithoutTextOpensTheDialog)
{
    type(QStringLiteral("/msg anna"));
    bool open = false;
    // A slot counts only if it has a window, so a name left in an unused slot cannot satisfy the
    // test.
    for (int i = 0; i < kDialogSlotCount; ++i)
        open = open || (DialogWindow(i) && prog().chatSlots().DialogSlot[size_t(i)].Name == u"anna");
    EXPECT_TRUE(open);
    // Neither a private nor a channel text goes out.
    for (const QString &line : sentLines())
        EXPECT_FALSE(line.startsWith(u"us") || line.startsWith(u"cs")) << line.toStdString();
}

// A quick text code and the single line it must send.
struct CodeCase
{
    const char *code;
    const char *sent; // nullptr: nothing
};

// The letter picks the first index and the digit the second, both counted from 1: "B3" is
// table[2][3] and "i9" is table[9][9]. Case does not matter. "j1" and "a0" lie outside that range,
// while "a" and "a11" have the wrong length, so none of them sends anything.
TEST_F(ChannelCommandsTest, QuickTextsRunByCode)
{
    auto &table = prog().tables().ShortTextTable;
    table[1][1].Content1 = QStringLiteral("Hallo Leute");
    table[2][3].Content1 = QStringLiteral("/kick anna");
    table[9][9].Content1 = QStringLiteral("letzte");
    // From here on the entries call quick texts themselves. "a2" leads back to itself and "a3"
    // goes to "a4" and back, so running them has to end without sending anything instead of
    // recursing forever.
    table[1][2].Content1 = QStringLiteral("/p a2"); // names itself
    table[1][3].Content1 = QStringLiteral(".p a4");
    table[1][4].Content1 = QStringLiteral(".p a3"); // two that name each other
    table[1][5].Content1 = QStringLiteral("-p a5"); // any first character starts a command
    const CodeCase cases[] = {
        {"a1", "csLobby#Hallo Leute"},
        {"B3", "ckLobby#anna"},
        {"i9", "csLobby#letzte"},
        {"j1", nullptr},
        {"a0", nullptr},
        {"a", nullptr},
        {"a11", nullptr},
        {"a2", nullptr},
        {"a3", nullptr},
        {"a5", nullptr},
    };
    for (const CodeCase &c : cases) {
        type(QStringLiteral("/p ") + QString::fromUtf8(c.code));
        // nullptr becomes an empty list, so those cases require that nothing at all was sent.
        const QStringList expected = c.sent ? QStringList{QString::fromUtf8(c.sent)} : QStringList{};
        EXPECT_EQ(sentLines(), expected) << c.code;
    }
}

TEST_F(ChannelCommandsTest, WebCommandsOpenTheirPages)
{
    // Fixes the option and empties m_opened, so the three addresses below come from these commands
    // alone.
    prog().tables().OptionFlags[26] = false;
    m_opened.clear();
    type(QStringLiteral("/google c# lernen & mehr"));
    type(QStringLiteral("/translate en|de"));
    type(QStringLiteral("/leo"));
    const QStringList opened = m_opened;
    // Stops here on a wrong count, since the checks below index up to opened[2].
    ASSERT_EQ(opened.size(), 3);
    // The text is one query value, whatever characters it holds.
    EXPECT_EQ(opened[0],
              RedirectAddress(QStringLiteral("https://www.google.de/search?q=c%23%20lernen%20%26%20mehr")));
    // The argument fills the language pair, with "|" encoded as %7C, and leaves the text parameter
    // empty.
    EXPECT_EQ(opened[1], RedirectAddress(QStringLiteral(
                             "https://translate.google.de/translate_t?hl=de&langpair=en%7Cde&text=")));
    // Without an argument the channel's name is looked up.
    EXPECT_EQ(opened[2],
              RedirectAddress(QStringLiteral("https://dict.leo.org/german-english/"
                                             "?searchLoc=0&relink=on&deStem=standard&lang=de&search=Lobby")));
    EXPECT_TRUE(sentLines().isEmpty());
}

// Every command the windows run themselves has its handler in each window it applies to.
TEST_F(ChannelCommandsTest, EveryWindowSideCommandHasItsHandler)
{
    // Registration has to come before the check. The result is a list of names, so a failure shows
    // which handlers are absent.
    RegisterWindowCommands();
    EXPECT_EQ(MissingWindowCommands(), QStringList());
}
