// SPDX-License-Identifier: GPL-2.0-or-later
#include "protocol/ProtocolFixture.h"

#include "chat/ChatSlots.h"
#include "core/chat/TaskTable.h"
#include "core/platform/TickCount.h"
#include "core/protocol/AwayMode.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"
#include "tools/Vormeldung.h"

#include <QListWidget>
#include <QPushButton>

namespace {

struct Printed
{
    int dialog;
    QString speaker;
    QString text;
    bool operator==(const Printed &) const = default;
};

void PrintTo(const Printed &p, std::ostream *os)
{
    *os << p.dialog << " " << p.speaker.toStdString() << ": " << p.text.toStdString();
}

} // namespace

class VormeldungTest : public ProtocolFixture
{
protected:
    void SetUp() override
    {
        ProtocolFixture::SetUp();
        srv().account().setNickname(QStringLiteral("Tester"));
        // The dialog opener asks the queue to print into the new window, as the real one does.
        queue().openDialog = [this](const QString &nick, bool activate) {
            opened.append(nick + (activate ? QStringLiteral(" +") : QStringLiteral(" -")));
            if (openerPrints)
                queue().PrintText(nick, 4);
        };
        queue().printToDialog = [this](int dialog, const QString &speaker, const QString &text) {
            printed.push_back({dialog, speaker, text});
        };
    }

    Vormeldung &queue() { return vormeldung(); }
    QStringList lines()
    {
        QStringList l;
        for (int i = 0; i < queue().List1->count(); ++i)
            l.append(queue().List1->item(i)->text());
        return l;
    }
    QString selectedNick()
    {
        const int i = queue().SelectedLine();
        return i < 0 ? QString() : queue().entry(i).Nick;
    }
    void selectNick(const QString &nick)
    {
        for (int i = 0; i < queue().ListCount(); ++i) {
            if (queue().entry(i).Nick == nick)
                queue().List1->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
        }
    }

    QStringList opened;
    bool openerPrints = true;
    std::vector<Printed> printed;
};

// The list line of a message: actions, echoes and plain lines, all shown as plain text.
TEST_F(VormeldungTest, ListLineShowsTheNewestMessage)
{
    struct Row
    {
        const char *text;
        const char *line;
    };
    const Row rows[] = {
        {"hallo", "Anna: hallo"},
        {"/me winkt", "Anna winkt"},
        {".me   winkt", "Anna winkt"},
        {"/ME winkt", "Anna: /ME winkt"},
        {"/echo sagt hallo zu /me", "sagt hallo zu Anna"},
        {"/ECHO   hallo /mein Freund", "hallo /mein Freund"},
        {"<b>fett</b> & #mehr#", "Anna: <b>fett</b> & #mehr#"},
        {"/me", "Anna "},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        queue().Adding(QStringLiteral("Anna"), QString::fromUtf8(r.text), 0);
        EXPECT_EQ(lines(), QStringList{QString::fromUtf8(r.line)});
    }
    EXPECT_EQ(queue().windowTitle(), QStringLiteral("Vormeldungs Assistent"));
}

// Messages of one sender join one entry, the nick compared as the server compares it.
TEST_F(VormeldungTest, MessagesOfOneSenderMerge)
{
    queue().hide();
    queue().Adding(QStringLiteral("Anna"), QStringLiteral("a#b"), 0);
    EXPECT_TRUE(queue().isVisible());
    queue().Adding(QStringLiteral("Bert"), QStringLiteral("hi"), 0);
    queue().List1->clearSelection();
    queue().hide();
    queue().Adding(QStringLiteral("ANNA "), QStringLiteral("c"), 0);
    EXPECT_EQ(lines(), (QStringList{"ANNA : c", "Bert: hi"}));
    EXPECT_EQ(queue().entry(0).Text.size(), 2);
    // An existing sender neither shows the window nor moves the selection.
    EXPECT_FALSE(queue().isVisible());
    EXPECT_EQ(queue().SelectedLine(), -1);
    EXPECT_TRUE(queue().isEntry(QStringLiteral("anna")));
    EXPECT_FALSE(queue().isEntry(QStringLiteral("Carl")));

    srv().account().setCaseSensitive(true);
    queue().Adding(QStringLiteral("bert"), QStringLiteral("zweiter"), 0);
    EXPECT_EQ(queue().ListCount(), 3);
    EXPECT_FALSE(queue().isEntry(QStringLiteral("BERT")));
}

// Accepting opens the dialog, which replays every held line in order with "#" intact.
TEST_F(VormeldungTest, AcceptOpensDialogAndReplaysLines)
{
    queue().Adding(QStringLiteral("Anna"), QStringLiteral("a#b"), 0);
    queue().Adding(QStringLiteral("Bert"), QStringLiteral("hi"), 0);
    queue().Adding(QStringLiteral("anna"), QStringLiteral("c#"), 0);
    selectNick(QStringLiteral("Anna"));
    queue().Command1->click();

    EXPECT_EQ(opened, QStringList{"Anna +"});
    const std::vector<Printed> expected = {{4, "Anna", "a#b"}, {4, "Anna", "c#"}};
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(lines(), QStringList{"Bert: hi"});
    EXPECT_FALSE(queue().isVisible());

    // With the console's pre-dialog switch on, the queue stays in sight.
    prog().consoleState().PreDiaFlag = true;
    queue().show();
    selectNick(QStringLiteral("Bert"));
    QTest::keyClick(queue().List1, Qt::Key_Return);
    EXPECT_EQ(opened.last(), QStringLiteral("Bert +"));
    EXPECT_EQ(queue().ListCount(), 0);
    EXPECT_TRUE(queue().isVisible());
}

// A dialog that is open already is only activated by the opener; the queue prints into it.
TEST_F(VormeldungTest, AcceptIntoOpenDialogStillReplays)
{
    openerPrints = false;
    prog().tasks().AddTaskEntry(1, TaskDialog, QStringLiteral("Anna"), TaskDialog, 7);
    queue().Adding(QStringLiteral("Anna"), QStringLiteral("eins"), 0);
    queue().List1->setCurrentRow(0);
    emit queue().List1->itemDoubleClicked(queue().List1->item(0));
    const std::vector<Printed> expected = {{7, "Anna", "eins"}};
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(queue().ListCount(), 0);
}

// With the real dialog opener the new window's slot receives the held lines.
TEST_F(VormeldungTest, RealOpenerReplaysIntoTheNewDialog)
{
    queue().openDialog = [](const QString &nick, bool activate) {
        OpenDialog(program().session(), nick, activate);
    };
    queue().Adding(QStringLiteral("Anna"), QStringLiteral("a#b"), 0);
    queue().List1->setCurrentRow(0);
    queue().Command1->click();
    const int slot = prog().tasks().FindTaskByName(QStringLiteral("Anna"), TaskDialog);
    ASSERT_GE(slot, 0);
    const std::vector<Printed> expected = {{slot, "Anna", "a#b"}};
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(queue().ListCount(), 0);
}

// The queue holds 120 senders; the 121st is refused on the console, never with a box.
TEST_F(VormeldungTest, HoldsAtMost120Senders)
{
    for (int i = 0; i < Vormeldung::kMaxSenders; ++i)
        queue().Adding(QStringLiteral("User%1").arg(i), QStringLiteral("hallo"), 0);
    ASSERT_EQ(queue().ListCount(), 120);
    queue().Adding(QStringLiteral("Neu"), QStringLiteral("hallo"), 0);
    EXPECT_EQ(queue().ListCount(), 120);
    EXPECT_FALSE(queue().isEntry(QStringLiteral("Neu")));
    EXPECT_TRUE(consoleText().contains(QStringLiteral("---Zu viele nicht bearbeitete Vormeldungen")));
    EXPECT_TRUE(m_boxes.empty());
    // Senders already queued still get their lines added.
    queue().Adding(QStringLiteral("User7"), QStringLiteral("noch was"), 0);
    EXPECT_EQ(queue().List1->item(7)->text(), QStringLiteral("User7: noch was"));
}

// While away, each message also records the away notice, replayed as an own line; a partner's
// line that starts with "away" stays the partner's.
TEST_F(VormeldungTest, AwayNoticeIsOwnLineAndPartnersAwayLineStaysHis)
{
    prog().tables().PersonalsTable[4].Text = QStringLiteral("Bin # weg");
    program().session().away().set(true);
    TickCount::advanceForTest(3723000);
    queue().Adding(QStringLiteral("Anna"), QStringLiteral("away bis gleich"), 0);
    program().session().away().set(false);
    TickCount::resetForTest();
    queue().Adding(QStringLiteral("Anna"), QStringLiteral("AWAY"), 0);
    queue().List1->setCurrentRow(0);
    queue().Command1->click();

    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0], (Printed{4, "Anna", "away bis gleich"}));
    EXPECT_EQ(printed[1].speaker, QStringLiteral("Tester"));
    EXPECT_TRUE(printed[1].text.startsWith(QStringLiteral("seit 1 std. 2 min. ")))
        << printed[1].text.toStdString();
    EXPECT_TRUE(printed[1].text.endsWith(QStringLiteral(" - Bin # weg")));
    EXPECT_EQ(printed[2], (Printed{4, "Anna", "AWAY"}));
}

// Removing a line keeps the selection on the same sender; a removed selected line hands the
// selection to the line taking its place, or to the new last line.
TEST_F(VormeldungTest, RemovingKeepsSelectionOnSameSender)
{
    struct Row
    {
        const char *selected;
        const char *removed;
        const char *after;
    };
    const Row rows[] = {
        {"Carl", "Anna", "Carl"}, {"Bert", "Bert", "Carl"}, {"Carl", "Carl", "Bert"},
        {"Anna", "Carl", "Anna"}, {"", "Bert", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.selected) + " / " + r.removed);
        for (const char *n : {"Anna", "Bert", "Carl"})
            queue().Adding(QString::fromUtf8(n), QStringLiteral("x"), 0);
        queue().List1->clearSelection();
        selectNick(QString::fromUtf8(r.selected));
        // Printing into a dialog removes any line, selected or not.
        queue().PrintText(QString::fromUtf8(r.removed), 0);
        EXPECT_EQ(selectedNick(), QString::fromUtf8(r.after));
        EXPECT_EQ(queue().ListCount(), 2);
        queue().PrintText(QStringLiteral("Anna"), 0);
        queue().PrintText(QStringLiteral("Bert"), 0);
        queue().PrintText(QStringLiteral("Carl"), 0);
    }
    queue().Adding(QStringLiteral("Solo"), QStringLiteral("x"), 0);
    QTest::keyClick(queue().List1, Qt::Key_Delete);
    EXPECT_EQ(queue().ListCount(), 0);
    EXPECT_EQ(queue().SelectedLine(), -1);
}

// Without a dialog printer nothing is lost: the entry stays queued.
TEST_F(VormeldungTest, NothingIsDroppedWithoutADialogPrinter)
{
    queue().printToDialog = nullptr;
    queue().Adding(QStringLiteral("Anna"), QStringLiteral("eins"), 0);
    queue().PrintText(QStringLiteral("Anna"), 0);
    EXPECT_TRUE(queue().isEntry(QStringLiteral("Anna")));
}

// The buttons: "&Ignore" sends the ignore line, "&Ablehnen" refuses dialogs locally,
// "I&nfo" asks for the user information; without a selected line none of them acts.
TEST_F(VormeldungTest, ButtonsSendTheirExactLines)
{
    ASSERT_TRUE(connectLoggedIn());
    QSignalSpy info(&program().widgetUi().events(), &SessionEvents::userInfoRequested);
    queue().Adding(QStringLiteral("Anna"), QStringLiteral("hi"), 0);
    queue().Adding(QStringLiteral("Bert"), QStringLiteral("hi"), 0);
    queue().Adding(QStringLiteral("Carl"), QStringLiteral("hi"), 0);

    queue().List1->clearSelection();
    for (QPushButton *b :
         {queue().Command1, queue().Command2, queue().Command3, queue().Command4, queue().Command6})
        b->click();
    EXPECT_EQ(queue().ListCount(), 3);
    EXPECT_EQ(info.count(), 0);

    selectNick(QStringLiteral("Bert"));
    queue().Command3->click();
    ASSERT_EQ(info.count(), 1);
    EXPECT_EQ(info.at(0).at(0).toString(), QStringLiteral("Bert"));

    queue().Command4->click();
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("uiBert")));
    EXPECT_EQ(lines(), (QStringList{"Anna: hi", "Carl: hi"}));
    EXPECT_FALSE(queue().isVisible());

    selectNick(QStringLiteral("Anna"));
    queue().Command6->click();
    EXPECT_TRUE(srv().people().isDiaIgnore(QStringLiteral("anna")));
    EXPECT_EQ(lines(), QStringList{"Carl: hi"});
    EXPECT_EQ(selectedNick(), QStringLiteral("Carl"));
    queue().Command2->click();
    EXPECT_EQ(queue().ListCount(), 0);

    // Refusing and removing sent nothing: the next line on the wire is this one.
    srv().AddFriend(QStringLiteral("Marker"));
    EXPECT_TRUE(m_server.expectLine(QStringLiteral("byMarker")));
}

// The list takes the dialog view's background, font and the text colour of style 22.
TEST_F(VormeldungTest, TakesTheDialogViewsLook)
{
    aOptionen &o = prog().options();
    o.LayfrmBackColor[3] = qint32(RGB(10, 20, 30));
    o.Style[22].ForeColor = qint32(RGB(200, 0, 5));
    o.Style[20].FontName = QStringLiteral("Courier New");
    o.Style[20].FontSize = 14;
    o.ApplyDesign();
    EXPECT_EQ(queue().List1->palette().color(QPalette::Base), QColor(10, 20, 30));
    EXPECT_EQ(queue().List1->palette().color(QPalette::Text), QColor(200, 0, 5));
    EXPECT_EQ(queue().List1->font().pointSize(), 14);
}

// Closing only hides the queue; its entries stay.
TEST_F(VormeldungTest, ClosingOnlyHides)
{
    queue().Adding(QStringLiteral("Anna"), QStringLiteral("hi"), 0);
    QPointer<Vormeldung> w = &queue();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->isEntry(QStringLiteral("Anna")));
    queue().Command5->click();
    EXPECT_FALSE(w->isVisible());
}

class VormeldungStartupTest : public ProgramFixture
{
};

// Start-up loads the queue without showing it.
TEST_F(VormeldungStartupTest, StartUpLoadsItHidden)
{
    ASSERT_FALSE(hasVormeldung());
    ASSERT_TRUE(prog().mainMdi().MDIForm_Load());
    ASSERT_TRUE(hasVormeldung());
    EXPECT_FALSE(vormeldung().isVisible());
    EXPECT_EQ(vormeldung().parentWidget(), &prog().mainMdi());
}
