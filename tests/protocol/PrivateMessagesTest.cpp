// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ChatFixtures.h"

#include "chat/ChatSlots.h"
#include "chat/VexRichText.h"
#include "chat/mDialog.h"
#include "common/StatusHistory.h"
#include "core/chat/TaskTable.h"
#include "core/platform/TickCount.h"
#include "core/protocol/AwayMode.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"
#include "tools/Vormeldung.h"

#include <QRegularExpression>

namespace {

// Tests private lines from the server: whether a request opens a dialog, waits in the queue or is
// refused, and what later lines do to an open dialog. Each test sets the options it needs, feeds
// raw lines with line(), and then looks at the dialog's text, the queue, the console and the lines
// sent back. Requests and away replies are run from tables, with one named test per row. The away
// tests move a test clock instead of waiting; that clock is shared by all tests, so the fixture
// resets it before and after each one.
enum class Outcome { Open, Queue, Refuse };

// The style code a stored line begins with.
int styleOf(const QString &stored)
{
    // A stored line starts with its style number between two characters of code 1: \x01, 7, \x01,
    // text gives 7. A line without such a start gives -1.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\x01(\\d+)\\x01")).match(stored);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

// Private lines from the server: requests, replies, the dialog window they reach.
class PrivateMessagesTest : public LoggedInFixture
{
protected:
    void SetUp() override
    {
        LoggedInFixture::SetUp();
        // A failed ASSERT in the base SetUp() only leaves that function, so without this check the
        // set-up would go on without a login.
        if (HasFatalFailure())
            return;
        // A private line from a sender of this name counts as a notice from the server, not as a
        // request from a user.
        srv().account().setServerName(QStringLiteral("Talkoria"));
        TickCount::resetForTest();
    }
    void TearDown() override
    {
        TickCount::resetForTest();
        LoggedInFixture::TearDown();
    }

    void line(const QString &text) { receive(text + u'\n'); }

    // Gives the dialog's index, or -1 when no dialog has this name.
    int dialogOf(const QString &nick) { return prog().tasks().FindTaskByName(nick, TaskDialog); }
    mDialog *dialog(const QString &nick)
    {
        const int i = dialogOf(nick);
        // Keeps the -1 for "no dialog" from being used as a window index.
        return i < 0 ? nullptr : DialogWindow(i);
    }
    QStringList shown(const QString &nick)
    {
        mDialog *w = dialog(nick);
        // Without a dialog the result is an empty list, so a comparison fails with a readable
        // message instead of crashing on a null window.
        return w ? w->VexRTF()->plainText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts) : QStringList();
    }
    void acceptAll(bool confirm = false)
    {
        auto &f = prog().tables().OptionFlags;
        // 15 accepts users from a shared channel, 16 friends, 17 all others. 18 puts a
        // confirmation in front, so an accepted request is queued instead of opening a dialog.
        f[15] = f[16] = f[17] = true;
        f[18] = confirm;
    }
};

// The settings, the request and the expected result of one case. The sender's name chooses the
// group: "Freund" is on the friend list, "anna" shares Lobby with us, "fremd" is neither.
struct RequestRow
{
    const char *name;
    bool sameChannel, friends, others, confirm; // the menu "Dialoge annehmen"
    const char *sender;                         // "Freund" (friend), "anna" (in Lobby) or "fremd"
    const char *text;
    // Puts "kaufe" into the table of reject words.
    bool rejectWord;
    // Puts "fremd" on the list of users whose dialogs are ignored.
    bool diaIgnored;
    bool noteOn;
    // With this on, the console line about a refusal also carries the text of the request.
    bool textMode;
    Outcome outcome;
    // Whether the refused sender gets the note back; a note that is switched on is not enough, see
    // the row "note_text_gets_no_note".
    bool noteReply;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in failures;
// without it the message would show the struct as raw bytes.
void PrintTo(const RequestRow &row, std::ostream *os)
{
    *os << row.name;
}

// Each sender is judged by its own group only: a friend is refused when just "others" is on, and
// anna when just "friends" is on. Reject words apply to strangers, not to friends, and ignore case
// ("KAUFE" matches "kaufe"). A refused text that is itself a note gets no note back; otherwise two
// programs with notes switched on could answer each other without end.
const RequestRow kRequestRows[] = {
    {"friend_accepted_from_friends", false, true, false, false, "Freund", "hallo", false, false, true, false,
     Outcome::Open, false},
    {"friend_passes_reject_words", false, true, false, false, "Freund", "kaufe billig", true, false, true,
     false, Outcome::Open, false},
    {"friend_not_accepted_as_other", false, false, true, false, "Freund", "hallo", false, false, false, false,
     Outcome::Refuse, false},
    {"shared_channel_accepted", true, false, false, false, "anna", "hallo", false, false, true, false,
     Outcome::Open, false},
    {"shared_channel_not_by_friends", false, true, false, false, "anna", "hallo", false, false, false, false,
     Outcome::Refuse, false},
    {"stranger_accepted", false, false, true, false, "fremd", "hallo", false, false, true, false,
     Outcome::Open, false},
    {"stranger_with_reject_word", false, false, true, false, "fremd", "KAUFE billig", true, false, true,
     false, Outcome::Refuse, true},
    {"stranger_refused_gets_note", true, true, false, false, "fremd", "hallo", false, false, true, false,
     Outcome::Refuse, true},
    {"note_text_gets_no_note", false, false, false, false, "fremd", "Note: weg", false, false, true, false,
     Outcome::Refuse, false},
    {"refused_dialogs_list", true, true, true, false, "fremd", "hallo", false, true, false, false,
     Outcome::Refuse, false},
    {"refusal_line_with_text", false, false, false, false, "fremd", "hallo du", false, false, false, true,
     Outcome::Refuse, false},
    {"confirmation_queues", false, false, true, true, "fremd", "hallo", false, false, true, false,
     Outcome::Queue, false},
    {"confirmation_friend_queues", false, true, false, true, "Freund", "hallo", false, false, true, false,
     Outcome::Queue, false},
};

// Adds the row parameter that TEST_P needs, while PrivateMessagesTest itself stays usable for the
// plain TEST_F tests.
class RequestDecisionTest : public PrivateMessagesTest, public ::testing::WithParamInterface<RequestRow>
{
};

// One row per way a request can go; every row checks window, queue, console and wire.
TEST_P(RequestDecisionTest, OpensQueuesOrRefuses)
{
    const RequestRow &row = GetParam();
    auto &f = prog().tables().OptionFlags;
    f[15] = row.sameChannel;
    f[16] = row.friends;
    f[17] = row.others;
    f[18] = row.confirm;
    srv().people().setFriendList(QStringLiteral("#Freund#"));
    if (row.rejectWord)
        prog().tables().Reject = {QStringLiteral("kaufe")};
    if (row.diaIgnored)
        srv().people().DiaIgnoreSet(QStringLiteral("fremd"));
    // Entry 5 is the note for refused senders, sent after the prefix "NOTE: ".
    prog().tables().PersonalsTable[5] = {row.noteOn, QStringLiteral("bin beschäftigt")};
    prog().consoleState().TextMode = row.textMode;
    // Puts anna into Lobby, which makes her the sender from a shared channel. "Freund" and "fremd"
    // are left out on purpose, so that flag 15 cannot let them in.
    line(QStringLiteral("cqLobby#Thema#anna#0#bert#0#"));
    const QString sender = QString::fromUtf8(row.sender);
    const QString text = QString::fromUtf8(row.text);
    // Taken after all preparations, so that only what this request adds to the console is counted.
    const QString before = consoleText();

    line(QStringLiteral("us") + sender + u'#' + text);

    EXPECT_EQ(dialogOf(sender) >= 0, row.outcome == Outcome::Open);
    // vormeldung() is only asked when the window exists; in rows that queue nothing there may be
    // none.
    EXPECT_EQ(hasVormeldung() && vormeldung().isEntry(sender), row.outcome == Outcome::Queue);
    if (row.outcome == Outcome::Open) {
        EXPECT_EQ(shown(sender), QStringList{sender + QStringLiteral(": ") + text});
    }
    // For the row "refusal_line_with_text" this is "(Dia) User fremd abgewiesen. - hallo du";
    // without text mode it ends after "abgewiesen."
    const QString refusal = QStringLiteral("(Dia) User ") + sender + QStringLiteral(" abgewiesen.") +
                            (row.textMode ? QStringLiteral(" - ") + text : QString());
    // Compares counts instead of searching for the text, so a refusal reported twice fails as
    // well.
    EXPECT_EQ(consoleText().count(refusal),
              row.outcome == Outcome::Refuse ? before.count(refusal) + 1 : before.count(refusal));
    const QStringList expected =
        row.noteReply ? QStringList{QStringLiteral("us") + sender + QStringLiteral("#NOTE: bin beschäftigt")}
                      : QStringList{};
    // Looks only at private lines, so other requests the program sends do not disturb the
    // comparison.
    EXPECT_EQ(sent().filter(QRegularExpression(QStringLiteral("^us"))), expected);
}

// The row's name becomes part of the test name, so it must be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, RequestDecisionTest, ::testing::ValuesIn(kRequestRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrivateMessagesTest, QueuedSenderKeepsQueuingAndReplaysIntoTheDialog)
{
    acceptAll(true);
    line(QStringLiteral("usfremd#eins"));
    // Differs in case from the first sender but has to join the same entry, so the queue holds one
    // sender with two lines. Only the first '#' separates nick and text.
    line(QStringLiteral("usFREMD#zwei # drei"));
    EXPECT_EQ(dialogOf(QStringLiteral("fremd")), -1);
    ASSERT_EQ(vormeldung().ListCount(), 1);
    EXPECT_EQ(vormeldung().entry(0).Text.size(), 2);

    // Accepting the sender opens the dialog, which takes the held lines.
    OpenDialog(program().session(), QStringLiteral("fremd"), true);
    // Both lines carry the spelling of the first one, although the second came from "FREMD".
    EXPECT_EQ(shown(QStringLiteral("fremd")),
              (QStringList{QStringLiteral("fremd: eins"), QStringLiteral("fremd: zwei # drei")}));
    EXPECT_FALSE(vormeldung().isEntry(QStringLiteral("fremd")));
    // Confirmation is still switched on, but with the dialog open the line goes straight there
    // instead of into the queue.
    line(QStringLiteral("usfremd#vier"));
    EXPECT_EQ(shown(QStringLiteral("fremd")).last(), QStringLiteral("fremd: vier"));
}

TEST_F(PrivateMessagesTest, TheQueueRefusesThe121stSenderWithAConsoleLine)
{
    acceptAll(true);
    // 121 different nicks, one more than the queue holds. Each sends one line, so the limit is
    // reached by senders and not by lines.
    for (int i = 1; i <= 121; ++i)
        line(QStringLiteral("usnick") + QString::number(i) + QStringLiteral("#hallo"));
    EXPECT_EQ(vormeldung().ListCount(), 120);
    EXPECT_FALSE(vormeldung().isEntry(QStringLiteral("nick121")));
    EXPECT_TRUE(consoleText().contains(QStringLiteral("Zu viele nicht bearbeitete Vormeldungen")));
    // The full queue is reported on the console only. A message box for each refused sender would
    // let a flood of requests bury the user in boxes.
    EXPECT_TRUE(m_boxes.empty());
}

// Two equal lines from anna, waitMs apart on the test clock, and how many away replies they bring.
struct AwayRow
{
    const char *name;
    const char *text;
    bool dialogOpen;
    qint64 waitMs;     // before the second line
    int replies;       // for two lines
    bool slow = false; // option 25: replies held back longer
};

void PrintTo(const AwayRow &row, std::ostream *os)
{
    *os << row.name;
}

// The rows enclose both gaps. Normally 500 ms is too short and 2000 ms is enough; with option 25
// on, 2000 ms is too short and 10000 ms is enough. Texts that start with "AWAY" or "note" are
// automatic replies themselves and are not answered, whatever the case and even without a colon.
const AwayRow kAwayRows[] = {
    {"ordinary_line", "hallo", false, 2000, 2},
    {"ordinary_line_dialog_open", "hallo", true, 2000, 2},
    {"lines_faster_than_the_gap", "hallo", true, 500, 1},
    {"away_text", "AWAY: seit 5 min.", true, 2000, 0},
    {"note_text", "note bin weg", false, 2000, 0},
    {"held_back_under_option_25", "hallo", true, 2000, 1, true},
    {"option_25_after_its_gap", "hallo", true, 10000, 2, true},
};

class AwayReplyTest : public PrivateMessagesTest, public ::testing::WithParamInterface<AwayRow>
{
};

// While away, each line is answered once, never a reply and never faster than the partner's gap.
TEST_P(AwayReplyTest, AnswersOncePerLine)
{
    const AwayRow &row = GetParam();
    // Needed for the rows without an open dialog: the first line has to open one, as a refused
    // request would not show the two lines checked at the end.
    acceptAll();
    prog().tables().OptionFlags[25] = row.slow;
    // Entry 4 is the reason for being away; it stands at the end of every reply.
    prog().tables().PersonalsTable[4] = {true, QStringLiteral("Essen")};
    program().session().away().set(true);
    if (row.dialogOpen)
        OpenDialog(program().session(), QStringLiteral("anna"), false);
    const QString text = QString::fromUtf8(row.text);
    line(QStringLiteral("usanna#") + text);
    // Moves the clock without sleeping, so a gap of ten seconds costs no test time.
    TickCount::advanceForTest(row.waitMs);
    line(QStringLiteral("usanna#") + text);
    const QStringList replies = sent().filter(QRegularExpression(QStringLiteral("^usanna#")));
    EXPECT_EQ(replies.size(), row.replies) << replies.join(u'|').toStdString();
    for (const QString &r : replies)
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^usanna#AWAY: seit 0 std\\. 0 min\\. \\d+ sek\\.  - Essen$"))
                .match(r)
                .hasMatch())
            << r.toStdString();
    // Holding back a reply must not hold back the line: both appear in the dialog in every row.
    EXPECT_EQ(shown(QStringLiteral("anna")).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Rows, AwayReplyTest, ::testing::ValuesIn(kAwayRows),
                         [](const auto &info) { return std::string(info.param.name); });

// A reply inside the gap is dropped, not held back: a burst gets one reply, and only a line after
// the gap gets the next.
TEST_F(PrivateMessagesTest, RepliesInsideTheGapAreDroppedNotSentLater)
{
    acceptAll();
    prog().tables().PersonalsTable[4] = {true, QStringLiteral("Essen")};
    program().session().away().set(true);
    // The clock is not moved between the three lines, so all of them fall within one gap.
    for (int i = 0; i < 3; ++i)
        line(QStringLiteral("usanna#hallo"));
    EXPECT_EQ(sent().filter(QRegularExpression(QStringLiteral("^usanna#"))).size(), 1);
    TickCount::advanceForTest(2000);
    // The call above already took the first reply, so this sees only what came later. A reply that
    // had been kept for the end of the gap would show up here.
    EXPECT_TRUE(sent().isEmpty());
    line(QStringLiteral("usanna#noch da?"));
    EXPECT_EQ(sent().filter(QRegularExpression(QStringLiteral("^usanna#"))).size(), 1);
}

TEST_F(PrivateMessagesTest, ServerNoticeIsABoxOnlyWhenNoWindowHasItsName)
{
    acceptAll();
    // Written in lower case on purpose: the comparison with the server name "Talkoria" ignores
    // case, while the box title keeps the spelling received.
    line(QStringLiteral("ustalkoria#Wartung um 3 Uhr"));
    EXPECT_TRUE(m_boxes.empty()) << "the box waits until the line is handled";
    // The box is posted to the event loop, so it appears only when the loop runs.
    QCoreApplication::processEvents();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("talkoria"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Wartung um 3 Uhr"));
    EXPECT_EQ(m_boxes[0].bar, int(BarOk));
    EXPECT_EQ(dialogOf(QStringLiteral("talkoria")), -1);

    OpenDialog(program().session(), QStringLiteral("Talkoria"), true);
    line(QStringLiteral("usTalkoria#noch da"));
    // Gives a wrongly posted box the chance to appear; without it the unchanged count below would
    // prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(shown(QStringLiteral("Talkoria")), QStringList{QStringLiteral("Talkoria: noch da")});
}

TEST_F(PrivateMessagesTest, FourthUnreadLineMarksTheButtonStickily)
{
    acceptAll();
    OpenDialog(program().session(), QStringLiteral("anna"), false);
    // The position in the task list is not the dialog's index. at() and the active window w take
    // the position, DialogSlot takes the index.
    const int position = prog().tasks().FindTaskByIndex(TaskDialog, dialogOf(QStringLiteral("anna")));
    // Lines only count as unread while another window is active.
    prog().mainMdi().w = qint16(position + 1); // another window is the active one
    for (int i = 1; i <= 3; ++i) {
        line(QStringLiteral("usanna#z") + QString::number(i));
        // The first three lines leave level 4 and no mark; the fourth switches to level 2 and sets
        // the mark to -1.
        EXPECT_EQ(prog().tasks().at(position).ActivityLevel, 4);
        EXPECT_EQ(prog().tasks().at(position).ActivityMark, 0);
    }
    line(QStringLiteral("usanna#z4"));
    EXPECT_EQ(prog().tasks().at(position).ActivityLevel, 2);
    EXPECT_EQ(prog().tasks().at(position).ActivityMark, -1);
    EXPECT_EQ(prog().chatSlots().DialogSlot[size_t(dialogOf(QStringLiteral("anna")))].LineCount, 4);
}

TEST_F(PrivateMessagesTest, OwnLinesAndServerRequestsOpenDialogs)
{
    // "uS" brings a line we wrote ourselves, with the partner's nick in front. An automatic away
    // reply must not open a dialog with everyone who was answered.
    line(QStringLiteral("uSanna#AWAY: seit 1 std."));
    EXPECT_EQ(dialogOf(QStringLiteral("anna")), -1);
    line(QStringLiteral("uSanna#hallo #1"));
    ASSERT_NE(dialog(QStringLiteral("anna")), nullptr);
    // Shown under our own nick although the line names anna, and the '#' in the text survives.
    EXPECT_EQ(shown(QStringLiteral("anna")), QStringList{QStringLiteral("Tester: hallo #1")});
    EXPECT_EQ(styleOf(dialog(QStringLiteral("anna"))->VexRTF()->storedLine(0)), ColourDiaOwn);

    // The server can ask for a dialog directly; no text comes with it.
    line(QStringLiteral("!dbert"));
    EXPECT_NE(dialogOf(QStringLiteral("bert")), -1);
}

TEST_F(PrivateMessagesTest, PartnerLeavingIsShownInTheDialogOrOnTheConsole)
{
    OpenDialog(program().session(), QStringLiteral("anna"), true);
    // Finds anna's dialog whatever the case, while the message shows the nick as received.
    line(QStringLiteral("uxANNA"));
    EXPECT_EQ(shown(QStringLiteral("anna")),
              QStringList{QStringLiteral("[Der User ANNA befindet sich nicht mehr im Chat]")});
    EXPECT_EQ(styleOf(dialog(QStringLiteral("anna"))->VexRTF()->storedLine(0)), ColourDiaSystem);
    line(QStringLiteral("uxbert"));
    EXPECT_TRUE(consoleText().contains(QStringLiteral("(User) bert offline!")));
}

TEST_F(PrivateMessagesTest, UserInfoFillsTheRequestTagThenReports)
{
    prog().tables().OptionFlags[11] = true;
    // The fields are nick, two values that do not show up in the report, address and client.
    line(QStringLiteral("uwkarl#x#y#10.0.0.7#Kovra 1.0"));
    EXPECT_TRUE(consoleText().contains(QStringLiteral("(Client) karl: Kovra 1.0 (10.0.0.7)")));
    EXPECT_EQ(prog().statusHistory().text(prog().statusHistory().latest()),
              QStringLiteral("karl - Client: Kovra 1.0 - Ip-Adresse: 10.0.0.7"));
    // Compared through clip() because the tag may show a shortened form of the address.
    EXPECT_EQ(prog().statusHistory().shownTag(), StatusTag::clip(QStringLiteral("10.0.0.7")));

    // Without a window the address is not remembered; karl was seen with it before.
    EXPECT_TRUE(program().session().addresses().nickFor(QStringLiteral("10.0.0.7")).isEmpty());
    // Puts karl's address in place for the hint below: anna will answer from the same one.
    program().session().addresses().remember(QStringLiteral("karl"), QStringLiteral("10.0.0.7"));
    OpenDialog(program().session(), QStringLiteral("anna"), true);
    const QString before = consoleText();
    line(QStringLiteral("uwanna#x#y#10.0.0.7#Kovra 1.0"));
    // The first answer for an open dialog only fills the tag and the caption.
    EXPECT_EQ(consoleText(), before);
    mDialog *w = dialog(QStringLiteral("anna"));
    EXPECT_EQ(prog().chatSlots().DialogSlot[size_t(w->DialogIndex)].RequestTag, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("anna - 10.0.0.7"));
    // The address is already known under another nick, so the dialog says who this might be.
    EXPECT_EQ(shown(QStringLiteral("anna")),
              QStringList{QStringLiteral("Hierbei könnte es sich um den Benutzer karl handeln.")});

    // The same line again, but now the dialog's tag is filled, so the answer is reported on the
    // console.
    line(QStringLiteral("uwanna#x#y#10.0.0.7#Kovra 1.0"));
    EXPECT_TRUE(consoleText().contains(QStringLiteral("(Client) anna: Kovra 1.0 (10.0.0.7)")));

    line(QStringLiteral("uwlocal#x#y#127.0.0.1#Kovra 1.0"));
    EXPECT_TRUE(program().session().addresses().nickFor(QStringLiteral("127.0.0.1")).isEmpty());
}

TEST_F(PrivateMessagesTest, RemoteTextStaysPlainText)
{
    acceptAll();
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow:
    // written in one piece, the "16" would become part of the character code.
    line(QStringLiteral("usanna#<b>fett</b> \x01") + QStringLiteral("16\x01 rot"));
    EXPECT_EQ(shown(QStringLiteral("anna")), QStringList{QStringLiteral("anna: <b>fett</b> 16 rot")});
}

// A dialog that a partner's first line opens comes up behind the window the user is in: that
// window is put back in front once the new one has been shown, never by letting the event loop
// run inside the line's handler.
TEST_F(PrivateMessagesTest, ADialogOpenedByAPartnerLeavesTheUsersWindowInFront)
{
    acceptAll();
    prog().tables().OptionFlags[14] = false;
    line(QStringLiteral("cqLobby#Thema#anna#0#"));
    // setForeGround() and w work with the position in the task list, so the channel's index has to
    // be translated first.
    const int lobby = prog().tasks().FindTaskByIndex(
        TaskChannel, program().session().ChannelIndexOf(QStringLiteral("Lobby")));
    ASSERT_GE(lobby, 0);
    prog().mainMdi().setForeGround(lobby, true, false, TaskChannel,
                                   program().session().ChannelIndexOf(QStringLiteral("Lobby")));
    line(QStringLiteral("usfremd#hallo"));
    ASSERT_NE(dialog(QStringLiteral("fremd")), nullptr);
    // Lets the event loop run until Lobby is in front again. The switch back happens only after
    // the line's handler has returned, so checking w directly after line() would be too early.
    EXPECT_TRUE(QTest::qWaitFor([&] { return prog().mainMdi().w == lobby; }, 5000));
    EXPECT_EQ(shown(QStringLiteral("fremd")), QStringList{QStringLiteral("fremd: hallo")});
}
