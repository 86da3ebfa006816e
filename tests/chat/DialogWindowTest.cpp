// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ChatFixtures.h"

#include "chat/ChatSlots.h"
#include "chat/ShortTexte.h"
#include "chat/VexRichText.h"
#include "chat/mDialog.h"
#include "core/chat/TaskTable.h"
#include "core/protocol/ServerConnection.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "mainwin/WidgetSessionUi.h"

#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>

namespace {

// The style code a stored line begins with.
int styleOf(const QString &stored)
{
    // A stored line starts with its style number between two \x01 characters, so \x01 7 \x01
    // written without the blanks gives 7. A line without that start gives -1.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\x01(\\d+)\\x01")).match(stored);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The name only labels the row in a failure message; nick and text go in, shown and style are what
// must come out.
struct PrintRow
{
    const char *name;
    const char *nick;
    const char *text;
    const char *shown;
    int style;
};

} // namespace

// The dialog window: printed lines, typed lines, quick texts, closing.
class DialogWindowTest : public DialogFixture
{
};

TEST_F(DialogWindowTest, PrintedLinesTakeTheirFormsAndStyles)
{
    // The session's own nick is recognised whatever its case, so TESTER takes the own colour. An
    // action needs lower-case /me and loses the extra blanks after it. In the echo row the inner
    // /me becomes the nick anna. The reply colour needs a further word after the opening one:
    // "Note bin weg" has it, a lone "note" does not.
    const std::vector<PrintRow> rows = {
        {"partner", "anna", "hallo du", "anna: hallo du", ColourDiaPartner},
        {"own", "TESTER", "hallo", "TESTER: hallo", ColourDiaOwn},
        {"partner action", "anna", "/me   winkt", "anna winkt", ColourDiaPartnerAction},
        {"dot action", "anna", ".me winkt", "anna winkt", ColourDiaPartnerAction},
        {"own action", "Tester", "/me lacht", "Tester lacht", ColourDiaOwnAction},
        {"upper case is no action", "anna", "/ME winkt", "anna: /ME winkt", ColourDiaPartner},
        {"echo without author", "anna", "/ECHO  sagt /me hallo", "[>>] sagt anna hallo",
         ColourDiaPartnerAction},
        {"away reply", "anna", "AWAY: seit 1 std.", "anna: AWAY: seit 1 std.", ColourDiaReply},
        {"note reply", "anna", "Note bin weg", "anna: Note bin weg", ColourDiaReply},
        {"one word keeps its colour", "anna", "Notiz", "anna: Notiz", ColourDiaPartner},
        {"note of one word too", "anna", "note", "anna: note", ColourDiaPartner},
    };
    for (const PrintRow &row : rows) {
        SCOPED_TRACE(row.name);
        m_window->CLSs();
        QString text = QString::fromUtf8(row.text);
        m_window->PrintText(QString::fromUtf8(row.nick), text);
        EXPECT_EQ(shown(), QStringList{QString::fromUtf8(row.shown)});
        // The window was cleared for this row, so the printed line is number 0.
        EXPECT_EQ(styleOf(m_window->VexRTF()->storedLine(0)), row.style);
    }
}

TEST_F(DialogWindowTest, TypedTextGoesToThePartnerThroughTheMacros)
{
    // The # within the text is sent as it stands, although the same sign separates the partner
    // from the text; /version is replaced by major and minor number.
    type(QStringLiteral("hallo # /version"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("usanna#hallo # ") + QString::number(KOVRA_VERSION_MAJOR) +
                                    u'.' + QString::number(KOVRA_VERSION_MINOR)));
    // Blanks alone are neither sent nor remembered: the history below goes straight from "zwei" to
    // the first line.
    type(QStringLiteral("   "));
    type(QStringLiteral("zwei"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("usanna#zwei")));
    EXPECT_TRUE(m_window->Text1()->text().isEmpty());
    EXPECT_EQ(m_window->InputHistory()[1], QStringLiteral("zwei"));
    // The history holds the line as typed, with /version still in it, so calling it up again
    // expands the macro afresh.
    EXPECT_EQ(m_window->InputHistory()[2], QStringLiteral("hallo # /version"));
    EXPECT_TRUE(m_window->InputHistory()[3].isEmpty());
}

TEST_F(DialogWindowTest, HistoryKeepsThirtyLines)
{
    QLineEdit *input = m_window->Text1();
    // One line more than the history holds: z1 drops out, z31 sits at entry 1 and z2 at entry 30.
    for (int i = 1; i <= 31; ++i)
        m_window->AllroundCommand(QStringLiteral("z") + QString::number(i));
    EXPECT_EQ(m_window->InputHistory()[1], QStringLiteral("z31"));
    EXPECT_EQ(m_window->InputHistory()[30], QStringLiteral("z2"));
    // The first Up brings z31, the second z30.
    QTest::keyClick(input, Qt::Key_Up);
    QTest::keyClick(input, Qt::Key_Up);
    EXPECT_EQ(input->text(), QStringLiteral("z30"));
    // The way back passes z31 and then leaves the newest line for an empty input.
    QTest::keyClick(input, Qt::Key_Down);
    QTest::keyClick(input, Qt::Key_Down);
    EXPECT_TRUE(input->text().isEmpty());
}

TEST_F(DialogWindowTest, QuickTextsUseTheSecondPair)
{
    auto &table = prog().tables().ShortTextTable;
    // Empties the whole table first, so that the tab count below depends only on the entries set
    // here.
    for (auto &category : table)
        for (auto &entry : category)
            entry = {};
    // Each entry holds two pairs of caption and text; the dialog takes the second. Entry 0 names
    // the category, so its third field is the tab's caption.
    table[1][0] = {QStringLiteral("Kanal"), QString(), QStringLiteral("Gruß"), QString()};
    table[1][1] = {QStringLiteral("c"), QStringLiteral("/me kanal"), QStringLiteral("Hi"),
                   QStringLiteral("Hallo /uu")};
    table[1][2] = {QString(), QString(), QStringLiteral("Info"), QStringLiteral("/info")};
    table[2][0] = {QString(), QString(), QStringLiteral("Zwei"), QString()};
    // Changing the table alone does not reach the widgets; this call fills the tabs and buttons
    // from it.
    m_window->SetNewAreas();
    ASSERT_EQ(m_window->ShortWahl()->count(), 2);
    EXPECT_EQ(m_window->ShortWahl()->tabText(0), QStringLiteral("Gruß"));
    // Captions start with entry 1, because entry 0 is the tab's name.
    EXPECT_EQ(m_window->ShortTexte()->Captions()[0], QStringLiteral("Hi"));

    // Button 0 is the action button, so button 1 matches entry 1. The expected line also proves
    // the right pair was used, since the first pair would have sent "/me kanal".
    emit m_window->ShortTexte()->MouseClick(1);
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("usanna#Hallo anna")));
    QSignalSpy info(&program().widgetUi().events(), &SessionEvents::userInfoRequested);
    // A quick text that is a command runs as one: /info raises the request for the partner instead
    // of being sent to him.
    emit m_window->ShortTexte()->MouseClick(2);
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0][0].toString(), QStringLiteral("anna"));

    // The action button asks for the text; cancel sends nothing, "1" is a text.
    answerButton(BtnCancel);
    emit m_window->ShortTexte()->MouseClick(0);
    // The answer is set up ahead of the click that opens the box. The text is put behind /me and a
    // blank, which gives "/me 1" on the wire.
    answerText(QStringLiteral("1"));
    emit m_window->ShortTexte()->MouseClick(0);
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("usanna#/me 1")));
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Emote Text"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Bitte Emote eingeben"));
}

TEST_F(DialogWindowTest, ButtonsFollowTheirOption)
{
    prog().tables().OptionFlags[13] = false;
    m_window->resize(500, 400);
    // Flipping the flag does not move anything by itself, so the layout is run by hand after each
    // change.
    m_window->FormResize(1);
    EXPECT_TRUE(m_window->ShortWahl()->isHidden());
    EXPECT_TRUE(m_window->ShortTexte()->isHidden());
    const int bottomWithout = m_window->Text1()->geometry().bottom();
    prog().tables().OptionFlags[13] = true;
    m_window->FormResize(1);
    EXPECT_FALSE(m_window->ShortWahl()->isHidden());
    // Coordinates grow downwards, so a smaller bottom means that the input line moved up to make
    // room for the buttons.
    EXPECT_LT(m_window->Text1()->geometry().bottom(), bottomWithout);
}

TEST_F(DialogWindowTest, ClosingFreesTheSlotOnceAndDropsAWaitingLookup)
{
    // Kept before closing, because the slot is looked up by this number afterwards.
    const int index = m_window->DialogIndex;
    slot().RequestTag = QStringLiteral("area");
    m_window->close();
    const ChatSlot &s = prog().chatSlots().DialogSlot[size_t(index)];
    // Closing frees the slot at once, while the window object lives on until its deferred
    // deletion. The name stays in the freed slot, so Busy, not Name, tells whether it is in use.
    EXPECT_FALSE(s.Busy);
    EXPECT_TRUE(s.RequestTag.isEmpty());
    EXPECT_EQ(s.Name, QStringLiteral("anna"));
    EXPECT_EQ(prog().tasks().FindTaskByIndex(TaskDialog, index), -1);

    // Another dialog takes the slot; the old window going away must not free it again.
    OpenDialog(program().session(), QStringLiteral("bert"), true);
    const int bert = prog().tasks().FindTaskByName(QStringLiteral("bert"), TaskDialog);
    // The rest of the test makes sense only if bert really got anna's old slot.
    ASSERT_EQ(bert, index);
    // Carries out the pending deletions now instead of waiting for the event loop, so the old
    // window's destructor runs while bert holds the slot.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_window.isNull());
    EXPECT_TRUE(prog().chatSlots().DialogSlot[size_t(bert)].Busy);

    // A user-information answer for the closed partner no longer runs the look-up.
    receive(QStringLiteral("uwanna#x#y#10.1.2.3#Kovra\n"));
    // With no look-up waiting, the answer is printed to the console like that of any other user
    // information request.
    EXPECT_TRUE(consoleText().contains(QStringLiteral("(Client) anna: Kovra (10.1.2.3)")));
    // The address must not land in the slot's new owner, or bert's dialog would hold anna's
    // address.
    EXPECT_TRUE(prog().chatSlots().DialogSlot[size_t(bert)].RequestTag.isEmpty());
}

TEST_F(DialogWindowTest, ALostAndRebuiltConnectionIsNoticedInEveryDialog)
{
    OpenDialog(program().session(), QStringLiteral("bert"), true);
    QPointer<mDialog> bert = DialogWindow(prog().tasks().FindTaskByName(QStringLiteral("bert"), TaskDialog));
    ASSERT_NE(bert, nullptr);
    const QString lost = QStringLiteral("[Verbindung zum Server wurde getrennt]");
    const QString again = QStringLiteral("[Du wirst in 15 Sekunden wiederverbunden]");
    // The second line, about reconnecting, is due only when the server hung up and the option is
    // on; a connection ended on request is not built again by itself.
    struct Row
    {
        const char *name;
        bool reconnect;
        bool serverHangsUp;
        QStringList shown;
    };
    const std::vector<Row> rows = {
        {"server hangs up, reconnect on", true, true, {lost, again}},
        {"server hangs up, reconnect off", false, true, {lost}},
        {"asked for, reconnect on", true, false, {lost}},
        {"asked for, reconnect off", false, false, {lost}},
    };
    // The fixture starts logged in, and each row ends the connection, so every row but the first
    // has to log in again.
    bool connected = true;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (!connected) {
            ASSERT_TRUE(connectLoggedIn());
        }
        connected = false;
        prog().tables().OptionFlags[2] = row.reconnect;
        // Cleared after the login and before the break, because the login prints its own line into
        // both windows.
        for (mDialog *window : {m_window.data(), bert.data()})
            window->CLSs();
        if (row.serverHangsUp) {
            m_server.dropConnection();
            // A hang-up by the server is noticed only once the event loop delivers it. Ende() in
            // the other branch needs no such wait.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !srv().account().isConnected(); }, 5000));
        } else {
            srv().connection().Ende();
        }
        for (mDialog *window : {m_window.data(), bert.data()}) {
            // The stored text separates lines with CR LF, and the empty piece a closing separator
            // leaves must not count as a line.
            EXPECT_EQ(window->VexRTF()->plainText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
                      row.shown);
            for (int i = 0; i < row.shown.size(); ++i)
                EXPECT_EQ(styleOf(window->VexRTF()->storedLine(i)), ColourDiaResult);
        }
    }
    // The connection built again is noticed too.
    for (mDialog *window : {m_window.data(), bert.data()})
        window->CLSs();
    // The last row left the connection down and the reconnect option off, so the notice checked
    // below comes from this login alone.
    ASSERT_TRUE(connectLoggedIn());
    for (mDialog *window : {m_window.data(), bert.data()}) {
        EXPECT_EQ(window->VexRTF()->plainText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
                  QStringList{QStringLiteral("[Verbindung zum Server wurde wieder aufgebaut]")});
        EXPECT_EQ(styleOf(window->VexRTF()->storedLine(0)), ColourDiaResult);
    }
}

TEST_F(DialogWindowTest, AClosedDialogPrintsNothingWhenTheConnectionEnds)
{
    // The window is closed but not yet deleted, since the event loop has not run. That gap is what
    // is tested here: the object still exists when the connection ends.
    m_window->close();
    srv().connection().Ende();
    // An empty window proves something only if it is still there to be read.
    ASSERT_FALSE(m_window.isNull());
    EXPECT_TRUE(shown().isEmpty());
}
