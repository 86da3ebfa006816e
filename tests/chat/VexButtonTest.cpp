// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/QtPrinters.h"

#include "chat/VexButton.h"

#include <QImage>
#include <QKeySequence>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <variant>

namespace {

// Repeats the colours the bar itself uses for usable and greyed buttons; a change there has to be
// made here too. The usable outline is the value at which a faded glow ends, (40, 40, 40).
const QColor kUsableOutline(40, 40, 40);
const QColor kUsableCaption(30, 40, 30);
const QColor kGreyOutline(135, 135, 135);
const QColor kGreyCaption(140, 150, 140);

// The order is the index into Buttons() and the number OperatorClick sends, so it must match the
// bar's own order.
enum { Kickban, Banliste, Mute, DeMute, Kick, Verwarnen, Op, Deop, Ignore, Info };

// States of buttons 0..9 written as a string: "1" greyed, "0" usable.
QString states(const VexButton &bar)
{
    // One digit per button in index order, so a single comparison covers the bar and a failure
    // shows which button differs.
    QString s;
    for (const VexButtonEntry &b : bar.Buttons())
        s += QString::number(b.State);
    return s;
}

} // namespace

// Shows a bar at its preferred size and presses its buttons by index, taking the points from the
// bar's own layout. Press and release are separate calls because many rules concern what happens
// between them.
class VexButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bar = std::make_unique<VexButton>();
        // The button boxes are at fixed places, so the bar needs its full size before the mouse
        // can reach the last row.
        bar->resize(bar->sizeHint());
        bar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    }

    QPoint centre(int i) const
    {
        const VexButtonEntry &b = bar->Buttons()[i];
        return QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    }
    void press(int i) { QTest::mousePress(bar.get(), Qt::LeftButton, {}, centre(i)); }
    void release(int i) { QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, centre(i)); }
    void click(int i) { QTest::mouseClick(bar.get(), Qt::LeftButton, {}, centre(i)); }
    void send(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
    {
        // Sent directly, so a test can give the exact sequence of a double click. The left button
        // is named as the changed one in each event.
        QMouseEvent event(type, pos, bar->mapToGlobal(pos), Qt::LeftButton, buttons, {});
        QCoreApplication::sendEvent(bar.get(), &event);
    }

    std::unique_ptr<VexButton> bar;
};

TEST_F(VexButtonTest, StartsWithOnlyIgnoreAndInfoUsable)
{
    const char *captions[] = {"Kickban",   "Banliste", "Mute", "DeMute", "Kick",
                              "Verwarnen", "Op",       "Deop", "Ignore", "Info"};
    // Left, top, right and bottom of each box. The columns begin at 2 and 69, with x = 68 between
    // them belonging to no button; the release and hover tests use that gap.
    const int boxes[][4] = {{2, 2, 67, 18},  {69, 2, 134, 18},  {2, 20, 67, 36}, {69, 20, 134, 36},
                            {2, 40, 67, 56}, {69, 40, 134, 56}, {2, 58, 67, 74}, {69, 58, 134, 74},
                            {2, 78, 67, 94}, {69, 78, 134, 94}};
    for (int i = 0; i < VexButton::kButtonCount; ++i) {
        SCOPED_TRACE(i);
        const VexButtonEntry &b = bar->Buttons()[i];
        EXPECT_EQ(b.Caption, QString::fromLatin1(captions[i]));
        EXPECT_EQ(QRect(QPoint(b.Left, b.Top), QPoint(b.Right, b.Bottom)),
                  QRect(QPoint(boxes[i][0], boxes[i][1]), QPoint(boxes[i][2], boxes[i][3])));
    }
    // The bar starts as if Disable(1) had been called: eight operator buttons greyed, the last two
    // usable.
    EXPECT_EQ(states(*bar), QStringLiteral("1111111100"));
    EXPECT_EQ(bar->outlineColour(Kick), kGreyOutline);
    EXPECT_EQ(bar->captionColour(Kick), kGreyCaption);
    EXPECT_EQ(bar->outlineColour(Info), kUsableOutline);
    EXPECT_EQ(bar->captionColour(Info), kUsableCaption);
}

TEST_F(VexButtonTest, DisableSetsTheStatesOfTheOperatorButtons)
{
    struct Case
    {
        const char *name;
        // Disable takes a number or a text, and the variant keeps both kinds in one table.
        std::variant<int, QString> mode;
        const char *expected; // from the all-usable bar
    };
    // A text is read as a number first, so "3.0" acts like 3, while "2.5" and "1e30" match no mode
    // and change nothing. Mode 3 greys the first four buttons, Kickban to DeMute.
    const Case cases[] = {
        {"no rights (level 0 + 1)", 1, "1111111100"},
        {"permanent operator (level 1 + 1)", 2, "0000000000"},
        {"temporary operator (level 2 + 1)", 3, "1111000000"},
        {"any other mode keeps the states", 4, "0000000000"},
        {"0 keeps the states", 0, "0000000000"},
        {"a numeric text", QStringLiteral("3"), "1111000000"},
        {"a numeric text with blanks", QStringLiteral(" 1 "), "1111111100"},
        {"a text that is no number", QStringLiteral("op"), "0000000000"},
        {"an empty text", QString(), "0000000000"},
        {"a fraction", QStringLiteral("2.5"), "0000000000"},
        {"a number far out of range", QStringLiteral("1e30"), "0000000000"},
        {"a decimal form of a mode", QStringLiteral("3.0"), "1111000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Makes every button usable before each case. A mode that keeps the states then shows ten
        // zeros and cannot be mistaken for one that greys.
        bar->Disable(2);
        // visit calls the lambda with the type actually held, which selects the matching overload
        // of Disable.
        std::visit([&](const auto &mode) { bar->Disable(mode); }, c.mode);
        EXPECT_EQ(states(*bar), QString::fromLatin1(c.expected));
    }
}

TEST_F(VexButtonTest, UsableButtonsClickAndGreyedOnesNeitherGlowNorAct)
{
    QSignalSpy clicks(bar.get(), &VexButton::OperatorClick);
    bar->Disable(3);
    for (int i = 0; i < VexButton::kButtonCount; ++i) {
        SCOPED_TRACE(i);
        clicks.clear();
        // A glow left over from the previous button would keep the timer active and spoil the
        // check after this release. Mode 3 is already set, so calling it again changes no state.
        if (bar->glowTimer()->isActive())
            bar->Disable(3); // stops the glow of the previous button
        // Mode 3 greys indexes 0 to 3, so the usable ones begin at Kick, index 4.
        const bool usable = i >= Kick;
        press(i);
        // The full glow shows while the button is down; the timer that fades it is checked after
        // the release.
        EXPECT_EQ(bar->outlineColour(i), usable ? VexButton::groupColour(i, 255) : kGreyOutline);
        EXPECT_EQ(bar->captionColour(i), usable ? VexButton::groupColour(i, 255) : kGreyCaption);
        release(i);
        EXPECT_EQ(bar->glowTimer()->isActive(), usable);
        ASSERT_EQ(clicks.size(), usable ? 1 : 0);
        if (usable) {
            EXPECT_EQ(clicks.at(0).at(0).toInt(), i);
        }
    }
    // The glow colours by group.
    EXPECT_EQ(VexButton::groupColour(Banliste, 255), QColor(255, 40, 40));
    EXPECT_EQ(VexButton::groupColour(Verwarnen, 255), QColor(40, 255, 255));
    EXPECT_EQ(VexButton::groupColour(Info, 255), QColor(40, 255, 40));
}

// The keyboard walks the buttons in reading order; Space and Enter press the one it is on, as a
// click does: usable ones glow and act, greyed ones do nothing.
TEST_F(VexButtonTest, KeysWalkTheButtonsAndSpaceOrEnterPressesThem)
{
    QSignalSpy clicks(bar.get(), &VexButton::OperatorClick);
    bar->Disable(3);
    // The bar takes the keyboard through Tab and not through a click.
    EXPECT_EQ(bar->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(bar->keyButton(), 0);
    QTest::keyClick(bar.get(), Qt::Key_Space); // "Kickban" is greyed
    EXPECT_EQ(clicks.size(), 0);
    EXPECT_FALSE(bar->glowTimer()->isActive());
    // Down goes from 1 to 2, the next button in order, and not to the one below it, so Up and Down
    // act like Left and Right. At both ends the position stays put.
    const struct
    {
        Qt::Key key;
        int to;
    } steps[] = {{Qt::Key_Left, 0},     {Qt::Key_Right, 1},   {Qt::Key_Down, 2},       {Qt::Key_End, Info},
                 {Qt::Key_Right, Info}, {Qt::Key_Up, Ignore}, {Qt::Key_Home, Kickban}, {Qt::Key_End, Info}};
    for (const auto &step : steps) {
        QTest::keyClick(bar.get(), step.key);
        EXPECT_EQ(bar->keyButton(), step.to) << QKeySequence(step.key).toString().toStdString();
    }
    QTest::keyClick(bar.get(), Qt::Key_Return);
    QTest::keyClick(bar.get(), Qt::Key_Left);
    QTest::keyClick(bar.get(), Qt::Key_Space);
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), int(Info));
    EXPECT_EQ(clicks.at(1).at(0).toInt(), int(Ignore));
    EXPECT_TRUE(bar->glowTimer()->isActive());
    // The second press took the glow over from Info: Ignore has the full colour although the first
    // glow had not run out.
    EXPECT_EQ(bar->outlineColour(Ignore), VexButton::groupColour(Ignore, 255));
}

TEST_F(VexButtonTest, DownOnOneButtonAndUpOnAnotherRaisesNoClickButFades)
{
    bar->Disable(2);
    QSignalSpy clicks(bar.get(), &VexButton::OperatorClick);
    press(Op);
    EXPECT_TRUE(bar->Pressed());
    release(Deop);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_FALSE(bar->Pressed());
    EXPECT_TRUE(bar->glowTimer()->isActive());
    // The glow belongs to the button that was pressed, not to the one under the mouse at the
    // release.
    EXPECT_EQ(bar->HotButton(), Op);

    // In the gap between two buttons, or outside the bar: no click either.
    for (const QPoint at : {QPoint(68, 10), QPoint(30, 19), QPoint(-10, 10), QPoint(30, 200)}) {
        press(Kick);
        QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(clicks.isEmpty()) << at.x() << "," << at.y();
    }
}

TEST_F(VexButtonTest, AReleaseWithNoPressDoesNothing)
{
    bar->Disable(2);
    QSignalSpy clicks(bar.get(), &VexButton::OperatorClick);
    release(Kickban);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_FALSE(bar->glowTimer()->isActive());

    // A press on a greyed button is no press for the release that follows.
    bar->Disable(1);
    press(Kickban);
    // Kickban is usable again by the time of the release, so the missing click must come from the
    // press, which was ignored while the button was greyed.
    bar->Disable(2);
    release(Kickban);
    EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(VexButtonTest, AButtonGreyedWhileHeldDownNeitherActsNorGlows)
{
    bar->Disable(2);
    QSignalSpy clicks(bar.get(), &VexButton::OperatorClick);
    press(Kickban);
    // Falls between press and release on purpose: the state has to be looked at again on release,
    // not just when the button goes down.
    bar->Disable(1); // the rights went away meanwhile
    release(Kickban);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_FALSE(bar->glowTimer()->isActive());
    EXPECT_EQ(bar->outlineColour(Kickban), kGreyOutline);
}

TEST_F(VexButtonTest, TheGlowFadesInVisibleSteps)
{
    bar->Disable(2);
    click(Mute);
    const QTimer *glow = bar->glowTimer();
    ASSERT_TRUE(glow->isActive());
    EXPECT_GE(glow->interval(), 15);

    // The middle of the upper outline of Mute, whose box starts at y = 20, so the drawn pixel can
    // be compared with the colour reported.
    const QPoint topEdge((bar->Buttons()[Mute].Left + bar->Buttons()[Mute].Right) / 2, 20);
    EXPECT_EQ(bar->grab().toImage().pixelColor(topEdge), QColor(40, 255, 255));

    int ticks = 0;
    // The limit of 100 ends the loop if the glow never stops by itself.
    while (glow->isActive() && ticks < 100) {
        // Called directly, so the number of steps does not depend on real time.
        bar->Timer1Tick();
        ++ticks;
        // Each step takes 10 off, down to 40: after 21 steps the value is 45, and step 22 would
        // give 35 and is raised to 40, which ends the glow.
        const int g = std::max(255 - 10 * ticks, 40);
        ASSERT_EQ(bar->Glow(), g) << ticks;
        EXPECT_EQ(bar->outlineColour(Mute), QColor(40, g, g)) << ticks;
        // When the glow stops the caption goes straight to its normal (30, 40, 30), which is not
        // the glow's last value. The outline needs no such exception because (40, 40, 40) is both.
        if (glow->isActive()) {
            EXPECT_EQ(bar->captionColour(Mute), QColor(40, g, g)) << ticks;
        }
    }
    // 22 steps at the interval above: a glow the eye can follow, ending in the normal colours.
    EXPECT_EQ(ticks, 22);
    // At the shortest interval allowed above this is 22 * 15 = 330 ms.
    EXPECT_GE(ticks * glow->interval(), 300);
    EXPECT_EQ(bar->outlineColour(Mute), kUsableOutline);
    EXPECT_EQ(bar->captionColour(Mute), kUsableCaption);
    EXPECT_EQ(bar->grab().toImage().pixelColor(topEdge), kUsableOutline);
}

TEST_F(VexButtonTest, ANewPressOrDisableEndsTheRunningGlow)
{
    bar->Disable(2);
    click(Kickban);
    // Brings the glow below 255, so the check after the next press shows that it was set back to
    // full.
    bar->Timer1Tick();
    press(Info);
    EXPECT_FALSE(bar->glowTimer()->isActive());
    EXPECT_EQ(bar->Glow(), 255);
    EXPECT_EQ(bar->outlineColour(Kickban), kUsableOutline);
    EXPECT_EQ(bar->captionColour(Kickban), kUsableCaption);
    EXPECT_EQ(bar->outlineColour(Info), QColor(40, 255, 40));
    release(Info);

    bar->Timer1Tick();
    // Ends the glow even though mode 4 leaves the states as they are.
    bar->Disable(4); // no state changes, but the bar is drawn afresh
    EXPECT_FALSE(bar->glowTimer()->isActive());
    EXPECT_EQ(bar->outlineColour(Info), kUsableOutline);
    EXPECT_EQ(states(*bar), QStringLiteral("0000000000"));
}

TEST_F(VexButtonTest, ADoubleClickActsOnce)
{
    bar->Disable(2);
    QSignalSpy clicks(bar.get(), &VexButton::OperatorClick);
    const QPoint at = centre(Kick);
    // The order Qt uses for a real double click, where the second press arrives as a double-click
    // event. That event must not count as a press, or the second release would raise another
    // click.
    send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), int(Kick));
}

TEST_F(VexButtonTest, HoverReportsEachNewButtonOnce)
{
    QSignalSpy hovers(bar.get(), &VexButton::OperatorHover);
    QTest::mouseMove(bar.get(), centre(Kickban));
    // Still inside Kickban, so it must not report the button again.
    QTest::mouseMove(bar.get(), centre(Kickban) + QPoint(3, 1));
    QTest::mouseMove(bar.get(), QPoint(68, 10)); // the gap reports nothing
    QTest::mouseMove(bar.get(), centre(Info));
    QTest::mouseMove(bar.get(), centre(Kickban));
    ASSERT_EQ(hovers.size(), 3);
    EXPECT_EQ(hovers.at(0).at(0).toString(), QStringLiteral("Kickban"));
    // The second argument is the button's state: Kickban is greyed at the start, Info is usable.
    // Greyed buttons report a hover too.
    EXPECT_EQ(hovers.at(0).at(1).toInt(), 1);
    EXPECT_EQ(hovers.at(1).at(0).toString(), QStringLiteral("Info"));
    EXPECT_EQ(hovers.at(1).at(1).toInt(), 0);
    EXPECT_EQ(hovers.at(2).at(0).toString(), QStringLiteral("Kickban"));
    EXPECT_EQ(bar->LastHover(), int(Kickban));
}
