// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ProgramFixture.h"

#include "core/platform/NoWait.h"
#include "core/protocol/Srv.h"
#include "tools/nMsgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The open box with that title, nullptr when there is none.
nMsgbox *openBox(const QString &title = QString())
{
    // A box has no parent window that could be asked for it, so it is looked up among the
    // top-level widgets. An empty title accepts the first visible box.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<nMsgbox *>(w);
        if (box && box->isVisible() && (title.isEmpty() || box->titleLabel()->text() == title))
            return box;
    }
    return nullptr;
}

// Counts hidden boxes too, unlike openBox, so a box that was closed but not destroyed is noticed.
int boxCount()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<nMsgbox *>(w) != nullptr;
    return n;
}

void click(nMsgbox *box, int index)
{
    // A failed ASSERT leaves only this helper; the calling test goes on behind the click.
    ASSERT_TRUE(box->button(index)) << index;
    QTest::mouseClick(box->button(index), Qt::LeftButton);
}

} // namespace

// The answers callers see from the real box, driven by its buttons and keys while MsgBoxY waits.
class MsgBoxTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        prog().msgBoxHandler = nullptr;
    }

    // Runs `act` on the box once it is shown, then returns what MsgBoxY returned.
    MsgResult ask(int kind, int bar, const std::function<void(nMsgbox *)> &act,
                  const QString &defaultText = {}, const QString &list = {})
    {
        // Stays false if no box with the title was up when the timer fired. Without this check the
        // expectations inside act could be skipped unnoticed.
        bool acted = false;
        // MsgBoxY does not return before the box is answered, so the action has to be queued ahead
        // of the call. The timer then fires from the events handled during the wait.
        QTimer::singleShot(0, [&] {
            nMsgbox *box = openBox(QStringLiteral("Titel"));
            if (box) {
                acted = true;
                act(box);
            }
            // Never leave a test waiting.
            if (nMsgbox *left = openBox(QStringLiteral("Titel")))
                left->reject();
        });
        const MsgResult r =
            MsgBoxY(kind, Icon0, bar, QStringLiteral("Titel"), QStringLiteral("Text"), defaultText, list);
        EXPECT_TRUE(acted);
        // The box must be destroyed, not just hidden, by the time the caller has its answer.
        EXPECT_EQ(boxCount(), 0);
        return r;
    }
};

TEST_F(MsgBoxTest, MessageButtonsAnswerTheirIndexes)
{
    struct Case
    {
        int bar;
        int button;
    };
    // The index belongs to a button of one bar and not to its meaning or position: Yes is 4 in
    // BarYesNoCancel but 7 in BarYesNo.
    const Case cases[] = {{BarOkCancel, 0},    {BarOkCancel, 1},    {BarOk, 3},    {BarYesNoCancel, 4},
                          {BarYesNoCancel, 2}, {BarYesNoCancel, 5}, {BarYesNo, 7}, {BarYesNo, 6}};
    for (const Case &c : cases) {
        const MsgResult r = ask(KindMessage, c.bar, [&](nMsgbox *box) { click(box, c.button); });
        EXPECT_EQ(r.button, c.button) << c.bar;
        EXPECT_EQ(r.accepted, isAcceptingButton(c.button));
        // A plain message has no field to type in, so the text is empty even after an accepting
        // button.
        EXPECT_TRUE(r.text.isEmpty());
    }
}

TEST_F(MsgBoxTest, BarsShowTheirButtonsLeftToRight)
{
    // The position in the outer list is the number of the bar, and the inner lists run from left
    // to right.
    const std::vector<std::vector<std::pair<int, QString>>> bars = {
        {{0, "&OK"}, {1, "&Abbrechen"}},
        {{3, "&OK"}},
        {{4, "&Ja"}, {2, "&Nein"}, {5, "&Abbrechen"}},
        {{7, "&Ja"}, {6, "&Nein"}},
    };
    for (int bar = 0; bar < 4; ++bar) {
        ask(KindMessage, bar, [&](nMsgbox *box) {
            // Starts below 0, so a first button placed at x 0 still passes the comparison.
            int left = -1;
            int shown = 0;
            for (const auto &[index, caption] : bars[bar]) {
                ASSERT_TRUE(box->button(index));
                EXPECT_EQ(box->button(index)->text(), caption);
                EXPECT_GT(box->button(index)->x(), left);
                left = box->button(index)->x();
                ++shown;
            }
            // Takes one off for each button that exists. For the bar with three buttons 3 - 3
            // leaves 0, while an unexpected fourth one would give -1.
            for (int i = 0; i < 8; ++i)
                shown -= box->button(i) != nullptr;
            EXPECT_EQ(shown, 0);
            // Enter presses the accepting button, the first of the bar.
            EXPECT_TRUE(box->button(bars[bar].front().first)->isDefault());
        });
    }
}

TEST_F(MsgBoxTest, EnterPressesTheAcceptingButtonAndEscTheCancelButton)
{
    struct Case
    {
        int kind;
        int bar;
        Qt::Key key;
        int button;
    };
    // With BarOk both keys give 3, because its only button is also the one that Esc presses.
    const Case cases[] = {
        {KindMessage, BarOk, Qt::Key_Return, 3},          {KindMessage, BarOk, Qt::Key_Escape, 3},
        {KindMessage, BarOkCancel, Qt::Key_Enter, 0},     {KindMessage, BarOkCancel, Qt::Key_Escape, 1},
        {KindMessage, BarYesNoCancel, Qt::Key_Return, 4}, {KindMessage, BarYesNoCancel, Qt::Key_Escape, 5},
        {KindMessage, BarYesNo, Qt::Key_Return, 7},       {KindMessage, BarYesNo, Qt::Key_Escape, 6},
        {KindInput, BarOkCancel, Qt::Key_Return, 0},      {KindInput, BarOkCancel, Qt::Key_Escape, 1},
        {KindList, BarOkCancel, Qt::Key_Return, 0},       {KindList, BarYesNoCancel, Qt::Key_Escape, 5},
    };
    for (const Case &c : cases) {
        const MsgResult r = ask(c.kind, c.bar, [&](nMsgbox *box) {
            // Keys go where the box put the focus: the input field, the choice box or the box itself.
            QWidget *target = box->input()   ? static_cast<QWidget *>(box->input())
                              : box->combo() ? static_cast<QWidget *>(box->combo()->lineEdit())
                                             : static_cast<QWidget *>(box);
            QTest::keyClick(target, c.key);
        });
        EXPECT_EQ(r.button, c.button) << c.kind << " " << c.bar << " " << c.key;
    }
}

TEST_F(MsgBoxTest, ClosingTheBoxGivesTheCancelIndex)
{
    // Indexed by the number of the bar. For BarOk closing gives 3, the same index as a click on
    // OK, so only the accepted flag tells the two apart.
    const int cancel[] = {1, 3, 5, 6};
    for (int bar = 0; bar < 4; ++bar) {
        for (int kind : {KindMessage, KindInput}) {
            const MsgResult r = ask(kind, bar, [](nMsgbox *box) { box->close(); });
            EXPECT_EQ(r.button, cancel[bar]);
            EXPECT_FALSE(r.accepted);
            EXPECT_TRUE(r.text.isEmpty());
        }
    }
    // Hidden or destroyed by someone else: the caller still gets its answer.
    EXPECT_EQ(ask(KindMessage, BarYesNo, [](nMsgbox *box) { box->hide(); }).button, 6);
    // The box no longer exists when MsgBoxY goes on, so the answer cannot be read from it. For the
    // same reason ask looks the box up again after the action instead of using its old pointer.
    EXPECT_EQ(ask(KindMessage, BarYesNo, [](nMsgbox *box) { delete box; }).button, 6);
}

TEST_F(MsgBoxTest, InputBoxAnswersWithTheTextOrTheCancelIndex)
{
    struct Case
    {
        const char *name;
        int bar;
        QString defaultText;
        QString typed;
        int button;
        MsgResult expected;
    };
    // Typed text is put behind the default, so "ab" and "c" give "abc". The text comes back only
    // with an accepting button; after No or Cancel it is empty even if something was typed. An
    // empty text after OK is still an answer, which the accepted flag shows.
    const Case cases[] = {
        {"typed one", BarOkCancel, "", "1", 0, {0, true, "1"}},
        {"empty", BarOkCancel, "", "", 0, {0, true, ""}},
        {"default kept", BarOkCancel, "Vorgabe", "", 0, {0, true, "Vorgabe"}},
        {"typed behind default", BarOkCancel, "ab", "c", 0, {0, true, "abc"}},
        {"cancel", BarOkCancel, "Vorgabe", "x", 1, {1, false, ""}},
        {"yes of bar 2", BarYesNoCancel, "", "0", 4, {4, true, "0"}},
        {"no of bar 2", BarYesNoCancel, "", "0", 2, {2, false, ""}},
        {"cancel of bar 2", BarYesNoCancel, "", "0", 5, {5, false, ""}},
        {"no of bar 3", BarYesNo, "", "7", 6, {6, false, ""}},
        {"ok of bar 1", BarOk, "", "3", 3, {3, true, "3"}},
    };
    for (const Case &c : cases) {
        // The default text goes in as the second last parameter of ask; the list stays empty for
        // this kind.
        const MsgResult r = ask(
            KindInput, c.bar,
            [&](nMsgbox *box) {
                // The caret stands behind the default text.
                EXPECT_EQ(box->input()->cursorPosition(), c.defaultText.size());
                QTest::keyClicks(box->input(), c.typed);
                click(box, c.button);
            },
            c.defaultText);
        EXPECT_EQ(r.button, c.expected.button) << c.name;
        EXPECT_EQ(r.accepted, c.expected.accepted) << c.name;
        EXPECT_EQ(r.text, c.expected.text) << c.name;
    }
}

TEST_F(MsgBoxTest, ListBoxOffersTheNonEmptyItemsAndPreselects)
{
    struct Case
    {
        QString list;
        QString defaultText;
        QStringList items;
        QString answer;
    };
    // The list is split at "#" and empty parts are dropped, so "#a##b c#" offers "a" and "b c".
    // Without a default the first item is the answer. A default that is not in the list, such as
    // "frei", is returned as it stands but not added to the items.
    const Case cases[] = {
        {"#a##b c#", "", {"a", "b c"}, "a"},
        {"a#b", "b", {"a", "b"}, "b"},
        {"a#b", "frei", {"a", "b"}, "frei"},
        {"", "", {}, ""},
        {"###", "", {}, ""},
    };
    for (const Case &c : cases) {
        const MsgResult r = ask(
            KindList, BarOkCancel,
            [&](nMsgbox *box) {
                QStringList items;
                // Reads the items from the open box, since they are gone with it once ask has
                // returned.
                for (int i = 0; i < box->combo()->count(); ++i)
                    items << box->combo()->itemText(i);
                EXPECT_EQ(items, c.items) << c.list.toStdString();
                click(box, 0);
            },
            c.defaultText, c.list);
        EXPECT_EQ(r.button, 0);
        EXPECT_EQ(r.text, c.answer) << c.list.toStdString();
    }
    // A pick from the list.
    const MsgResult r = ask(
        KindList, BarYesNo,
        [](nMsgbox *box) {
            // Index 1 of "x#y" is "y". The pick replaces the first item, which would be the answer
            // otherwise.
            box->combo()->setCurrentIndex(1);
            click(box, 7);
        },
        {}, QStringLiteral("x#y"));
    EXPECT_EQ(r.text, QStringLiteral("y"));
}

TEST_F(MsgBoxTest, KindOutsideTheThreeShowsNothing)
{
    for (int kind : {-1, 3, 99}) {
        // Called without a timer to answer it: no box opens, so the call has to come back by
        // itself.
        const MsgResult r = MsgBoxY(kind, Icon0, BarOk, QStringLiteral("Titel"), QStringLiteral("Text"));
        // The buttons are numbered from 0, so -1 cannot be mistaken for one of them.
        EXPECT_EQ(r.button, -1);
        EXPECT_FALSE(r.shown());
        EXPECT_FALSE(r.accepted);
        EXPECT_EQ(boxCount(), 0);
    }
}

TEST_F(MsgBoxTest, BadIconOrBarStillGivesABoxThatCanBeAnswered)
{
    bool shown = false;
    // Sets up its own timer, because ask passes a fixed valid icon and this test needs a bad one.
    QTimer::singleShot(0, [&] {
        nMsgbox *box = openBox();
        ASSERT_TRUE(box);
        shown = true;
        // A bar of -4 is treated as the bar with the single OK button, whose index 3 is also the
        // answer to Esc.
        EXPECT_TRUE(box->button(3));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    const MsgResult r = MsgBoxY(KindMessage, 17, -4, QStringLiteral("Titel"), QStringLiteral("Text"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(r.button, 3);
}

// A path in a box's text is wrapped as a whole, never at one of its "/".
TEST_F(MsgBoxTest, APathInTheTextStaysOnOneLine)
{
    const QString path =
        QStringLiteral("/home/anna/.local/share/kovra/Logs/Lobby/2026-12-14 - Lobby - 1.doc");
    const QString text = QStringLiteral("Chatlog konnte nicht gespeichert werden: ") + path;
    QTimer::singleShot(0, [&] {
        nMsgbox *box = openBox();
        ASSERT_TRUE(box);
        QLabel *label = box->textLabel();
        // Repeats the label's layout with its own text, font and width, because the label gives no
        // access to the places where it breaks its lines.
        QTextLayout layout(label->text(), label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text falls on this line, so it must be set before the
            // start and length are read.
            line.setLineWidth(label->width());
            // U+2060 is the word joiner, an invisible character that forbids a line break. It is
            // taken out so that the line can be compared with the plain path.
            lines << label->text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).trimmed();
        }
        layout.endLayout();
        // The path's first word (up to its blank) is whole on one line.
        const QString word = path.left(path.indexOf(u' '));
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) {
            return l.contains(word);
        })) << lines.join(u'|').toStdString();
        // Ends the wait of MsgBoxY below, which would not return otherwise.
        box->reject();
    });
    MsgBoxY(KindMessage, Icon2, BarOk, QStringLiteral("ERROR"), text);
}

TEST_F(MsgBoxTest, RemoteTextIsShownAsPlainText)
{
    const QString title = QStringLiteral("<b>Anna</b>");
    // Holds a tag, an entity and a CR LF, so both the rendering of markup and the handling of line
    // ends would show.
    const QString text = QStringLiteral("<img src=x>&amp;\r\nzweite Zeile");
    QTimer::singleShot(0, [&] {
        nMsgbox *box = openBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->titleLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->textLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->titleLabel()->text(), title);
        // The tag and the entity stay as written; only the CR LF has become a single LF.
        EXPECT_EQ(box->textLabel()->text(), QStringLiteral("<img src=x>&amp;\nzweite Zeile"));
        box->reject();
    });
    MsgBoxY(KindMessage, Icon1, BarOk, title, text);
}

TEST_F(MsgBoxTest, BoxIsFramelessOnTopAndNotModal)
{
    ask(KindMessage, BarOk, [](nMsgbox *box) {
        EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
        // MsgBoxY waits for its answer, yet the other windows of the program must remain usable
        // meanwhile.
        EXPECT_FALSE(box->isModal());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        click(box, 3);
    });
}

TEST_F(MsgBoxTest, DraggedByTitleAndFrameButNotByItsText)
{
    struct Case
    {
        const char *name;
        // A function and not a pointer, because the widget exists only once the box of that row is
        // open.
        std::function<QWidget *(nMsgbox *)> target;
        bool moves;
    };
    const Case cases[] = {
        {"title", [](nMsgbox *b) -> QWidget * { return b->titleLabel(); }, true},
        {"frame", [](nMsgbox *b) -> QWidget * { return b->frame(); }, true},
        {"text", [](nMsgbox *b) -> QWidget * { return b->textLabel(); }, false},
    };
    for (const Case &c : cases) {
        ask(KindMessage, BarOk, [&](nMsgbox *box) {
            QWidget *w = c.target(box);
            const QPoint start = box->pos();
            const QPointF local(1, 1);
            auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
                // The global position is worked out at the moment of sending, so it follows the
                // widget if the box has moved in between.
                QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
                QApplication::sendEvent(w, &e);
            };
            send(QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton);
            // A move is caused by no button, so the held one is given only in the set of pressed
            // buttons.
            send(QEvent::MouseMove, local + QPointF(30, 20), Qt::NoButton, Qt::LeftButton);
            // The box has moved by now, so the same local point lies another 30, 20 further on the
            // screen. The position expected below therefore also shows that the release itself
            // moves nothing.
            send(QEvent::MouseButtonRelease, local + QPointF(30, 20), Qt::LeftButton, Qt::NoButton);
            EXPECT_EQ(box->pos(), c.moves ? start + QPoint(30, 20) : start) << c.name;
            click(box, 3);
        });
    }
}

TEST_F(MsgBoxTest, TwoOpenBoxesAnswerTheirOwnCallers)
{
    // Both orders are tried because the calls are nested: B waits inside the wait of A. If A is
    // answered first, its call still cannot return before that of B has ended.
    for (bool firstAnsweredFirst : {true, false}) {
        // Filled by the nested call, which is over before the outer MsgBoxY returns, so it can be
        // read after that.
        MsgResult inner;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(openBox(QStringLiteral("A")));
            // While A waits, an event asks a second question.
            QTimer::singleShot(0, [&] {
                nMsgbox *a = openBox(QStringLiteral("A"));
                nMsgbox *b = openBox(QStringLiteral("B"));
                ASSERT_TRUE(a && b);
                ASSERT_NE(a, b);
                // The second box does not cover the first one's title line.
                EXPECT_FALSE(b->geometry().contains(a->geometry().topLeft() + QPoint(4, 4)));
                QTest::keyClicks(b->input(), QStringLiteral("1"));
                if (firstAnsweredFirst) {
                    // 6 is No on the bar of A and 0 is OK on the bar of B, so mixed-up answers
                    // would be seen at once.
                    click(a, 6);
                    click(b, 0);
                } else {
                    click(b, 0);
                    click(a, 6);
                }
            });
            inner = MsgBoxY(KindInput, Icon4, BarOkCancel, QStringLiteral("B"), QStringLiteral("Eingabe"));
        });
        const MsgResult outer =
            MsgBoxY(KindMessage, Icon0, BarYesNo, QStringLiteral("A"), QStringLiteral("Frage"));
        EXPECT_EQ(outer.button, 6);
        EXPECT_EQ(inner.button, 0);
        EXPECT_TRUE(inner.accepted);
        EXPECT_EQ(inner.text, QStringLiteral("1"));
        EXPECT_EQ(boxCount(), 0);
    }
}

TEST_F(MsgBoxTest, FocusGoesToTheInputOrTheBox)
{
    ask(
        KindInput, BarOkCancel,
        [](nMsgbox *box) {
            // hasFocus is true only in an active window, which a test run may not have.
            // focusWidget names the child that would get the focus then.
            EXPECT_TRUE(box->input()->hasFocus() || box->focusWidget() == box->input());
            // The caret stands behind the three characters of "abc".
            EXPECT_EQ(box->input()->cursorPosition(), 3);
            click(box, 1);
        },
        QStringLiteral("abc"));
    ask(
        KindList, BarOkCancel,
        [](nMsgbox *box) {
            // An editable combo box can hold the focus itself or pass it to its line edit, so both
            // are accepted.
            EXPECT_TRUE(box->focusWidget() == box->combo() || box->focusWidget() == box->combo()->lineEdit());
            // The first item "eins" is preselected, and the caret stands behind its four letters.
            EXPECT_EQ(box->combo()->lineEdit()->cursorPosition(), 4);
            click(box, 1);
        },
        {}, QStringLiteral("eins#zwei"));
}

// The fixture's stand-in for the box records the request and answers from its queue.
class MsgBoxHandlerTest : public ProgramFixture
{
};

TEST_F(MsgBoxHandlerTest, RequestsGoToTheProgramsHandler)
{
    // The answer must be queued before the request, since the handler replies from the queue
    // within the call.
    answerText(QStringLiteral("1"));
    const MsgResult r = MsgBoxY(KindInput, Icon4, BarOkCancel, QStringLiteral("Eingabe"),
                                QStringLiteral("Wie viele?"), QStringLiteral("5"));
    // Stops the test if nothing was recorded, because the first entry is read below.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].kind, int(KindInput));
    EXPECT_EQ(m_boxes[0].icon, int(Icon4));
    EXPECT_EQ(m_boxes[0].defaultText, QStringLiteral("5"));
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.text, QStringLiteral("1"));

    // A kind outside the three does not reach the handler, so the count stays at 1.
    MsgBoxY(7, Icon0, BarOk, QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_EQ(m_boxes.size(), 1u);
}

// Inside the socket handler a box is a fault the check reports; Srv::MsgBoxThen asks there once
// the handler has returned, and at once anywhere else.
TEST_F(MsgBoxHandlerTest, InsideTheSocketHandlerABoxWaitsForItToReturn)
{
    std::vector<std::string> reports;
    // The reporter writes into a local vector through a reference, so it has to be taken out again
    // before the test ends.
    NoWait::setReporter([&](const char *, const char *what) { reports.emplace_back(what); });
    QStringList answers;
    const auto ask = [&] {
        prog().srv().MsgBoxThen(KindInput, Icon4, BarOkCancel, QStringLiteral("Eingabe"),
                                QStringLiteral("Wer?"), [&](const MsgResult &r) { answers << r.text; });
    };
    answerText(QStringLiteral("draußen"));
    // Outside the scope the callback has already run when MsgBoxThen returns.
    ask();
    EXPECT_EQ(answers, QStringList{QStringLiteral("draußen")});
    {
        // Marks the rest of this block as the inside of the handler; the mark ends with the
        // closing brace.
        const NoWait::Scope scope("the socket handler");
        MsgBoxY(KindMessage, Icon0, BarOk, QStringLiteral("x"), QStringLiteral("y"));
        // Queued only after the direct call above, so that this call cannot use up the answer
        // meant for the deferred question.
        answerText(QStringLiteral("drinnen"));
        ask();
    }
    NoWait::setReporter({});
    // Just one report: it comes from the direct MsgBoxY, while the question put through MsgBoxThen
    // causes none.
    EXPECT_EQ(reports, std::vector<std::string>{"a message box"});
    // Leaving the scope alone does not ask the deferred question; it waits until showPendingBoxes.
    EXPECT_EQ(answers.size(), 1);
    showPendingBoxes();
    EXPECT_EQ(answers, (QStringList{QStringLiteral("draußen"), QStringLiteral("drinnen")}));
}

TEST(MsgBoxCancelIndex, EachBarHasItsCancelIndex)
{
    EXPECT_EQ(cancelIndexOfBar(BarOkCancel), 1);
    EXPECT_EQ(cancelIndexOfBar(BarOk), 3);
    EXPECT_EQ(cancelIndexOfBar(BarYesNoCancel), 5);
    EXPECT_EQ(cancelIndexOfBar(BarYesNo), 6);
    // A bar outside the four counts as the one with the single OK button, which agrees with the
    // box shown for -4 above.
    EXPECT_EQ(cancelIndexOfBar(9), 3);
    // Accepting are OK and Yes in their bars. Index 3 is at the same time the cancel index of
    // BarOk, so neither function can be derived from the other.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(isAcceptingButton(i), i == 0 || i == 3 || i == 4 || i == 7) << i;
}
