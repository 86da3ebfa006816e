// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/QtPrinters.h"

#include "chat/ChatColours.h"
#include "chat/ShortTexte.h"

#include <QCursor>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using Texts = ShortTexte::Texts;

// The nine places with the given ones filled ("t<index>").
Texts filled(std::initializer_list<int> places)
{
    Texts texts;
    for (const int i : places)
        texts[i] = QStringLiteral("t%1").arg(i);
    return texts;
}

Texts allNine()
{
    return filled({0, 1, 2, 3, 4, 5, 6, 7, 8});
}

} // namespace

class ShortTexteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bar = std::make_unique<ShortTexte>();
        bar->resize(903, 24);
        bar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    }

    QPoint centre(int button) const
    {
        return QPoint(button * bar->ButtonWidth() + bar->ButtonWidth() / 2, 10);
    }
    void press(int button) { QTest::mousePress(bar.get(), Qt::LeftButton, {}, centre(button)); }
    void release(int button) { QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, centre(button)); }
    void click(int button) { QTest::mouseClick(bar.get(), Qt::LeftButton, {}, centre(button)); }

    std::unique_ptr<ShortTexte> bar;
};

TEST_F(ShortTexteTest, LaysOutOneButtonPerPlaceUpToTheLastText)
{
    struct Case
    {
        const char *name;
        Texts texts;
        int width;
        int count;
        int buttonWidth;
    };
    const Case cases[] = {
        {"all empty: only Action, at most 300 wide", Texts(), 1000, 1, 300},
        {"all empty on a narrow bar", Texts(), 203, 1, 200},
        {"texts 0..2", filled({0, 1, 2}), 403, 4, 100},
        {"only text 5: the empty places count", filled({5}), 703, 7, 100},
        {"nine texts: the ninth has no room", allNine(), 903, 9, 100},
        {"never narrower than 60", filled({0, 1, 2}), 100, 4, 60},
        {"thirds round to the nearest pixel", filled({0, 1}), 500, 3, 166},
        {"a half goes to the even width (250.5)", filled({0}), 504, 2, 250},
        {"a half goes to the even width (251.5)", filled({0}), 506, 2, 252},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bar->resize(c.width, 24);
        bar->SetButtons(c.texts);
        EXPECT_EQ(bar->ButtonCount(), c.count);
        EXPECT_EQ(bar->ButtonWidth(), c.buttonWidth);
        EXPECT_EQ(bar->Captions(), c.texts);
        // The first and last drawn outlines, as the layout places them.
        EXPECT_EQ(bar->buttonRect(0), QRect(QPoint(2, 0), QPoint(c.buttonWidth - 2, 23)));
        const int last = c.count - 1;
        EXPECT_EQ(bar->buttonRect(last).left(), last * c.buttonWidth + 2);
    }
}

TEST_F(ShortTexteTest, ResizingLaysTheSameCaptionsOutAgain)
{
    bar->SetButtons(filled({0, 1, 2}));
    bar->resize(203, 24);
    EXPECT_EQ(bar->ButtonCount(), 4);
    EXPECT_EQ(bar->ButtonWidth(), 60);
    bar->resize(1203, 24);
    EXPECT_EQ(bar->ButtonWidth(), 300);
    EXPECT_EQ(bar->Captions(), filled({0, 1, 2}));
}

TEST_F(ShortTexteTest, ClicksReportTheButtonAndEmptyPlacesTakeNoPress)
{
    bar->resize(899, 24);
    bar->SetButtons(filled({5}));
    ASSERT_EQ(bar->ButtonWidth(), 128);
    QSignalSpy clicks(bar.get(), &ShortTexte::MouseClick);

    struct Case
    {
        const char *name;
        QPoint at;
        int expected; // -1: no click
    };
    const Case cases[] = {
        {"Action", centre(0), 0},
        {"the only text", centre(6), 6},
        {"an empty place before it", centre(3), -1},
        {"right of the last button", QPoint(7 * 128 + 1, 10), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        bar->Timer1Tick(); // any earlier fade out of the way
        const int pressedBefore = bar->PressedButton();
        QTest::mouseClick(bar.get(), Qt::LeftButton, {}, c.at);
        if (c.expected < 0) {
            EXPECT_TRUE(clicks.isEmpty());
            EXPECT_EQ(bar->PressedButton(), pressedBefore);
        } else {
            ASSERT_EQ(clicks.size(), 1);
            EXPECT_EQ(clicks.at(0).at(0).toInt(), c.expected);
            EXPECT_EQ(bar->PressedButton(), c.expected);
        }
    }
}

TEST_F(ShortTexteTest, NineTextsLeaveThePlaceOfTheNinthDead)
{
    bar->resize(700, 24);
    bar->SetButtons(allNine());
    ASSERT_EQ(bar->ButtonWidth(), 77);
    QSignalSpy clicks(bar.get(), &ShortTexte::MouseClick);
    // Place 9 would show the ninth text, which is kept but not drawn.
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, QPoint(9 * 77 + 5, 10));
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_EQ(bar->Captions()[8], QStringLiteral("t8"));
    EXPECT_FALSE(bar->outlineColour(9).isValid());
    click(8);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 8);
}

TEST_F(ShortTexteTest, PressAndReleaseOnDifferentButtonsRaiseNoClickButFade)
{
    bar->SetButtons(filled({0, 1, 2}));
    QSignalSpy clicks(bar.get(), &ShortTexte::MouseClick);

    press(1);
    EXPECT_EQ(bar->outlineColour(1), QColor(255, 255, 255));
    EXPECT_EQ(bar->captionColour(1), QColor(255, 255, 255));
    EXPECT_FALSE(bar->fadeTimer()->isActive());
    release(2);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_TRUE(bar->fadeTimer()->isActive());

    // Let go outside the bar: no click either, and the button still fades.
    bar->Timer1Tick();
    press(2);
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, QPoint(-30, 10));
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_TRUE(bar->fadeTimer()->isActive());

    // A press on an empty place followed by a release on a real button is no click.
    bar->SetButtons(filled({2}));
    press(1);
    release(3);
    EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(ShortTexteTest, ThePressedButtonFadesInVisibleSteps)
{
    bar->SetButtons(filled({0, 1, 2}));
    click(2);
    const QTimer *fade = bar->fadeTimer();
    ASSERT_TRUE(fade->isActive());
    EXPECT_EQ(fade->interval(), 20);

    const QImage pressed = bar->grab().toImage();
    const QPoint topEdge(bar->buttonRect(2).center().x(), 0);
    EXPECT_EQ(pressed.pixelColor(topEdge), QColor(255, 255, 255));

    // The caption follows the outline one step behind, then takes the normal colour.
    const int outlines[] = {237, 219, 201, 183, 165, 147, 129, 111, 93, 90};
    QColor previous(255, 255, 255);
    for (int step = 0; step < 10; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(fade->isActive());
        bar->Timer1Tick();
        const int f = outlines[step];
        EXPECT_EQ(bar->Fade(), f);
        EXPECT_EQ(bar->outlineColour(2), QColor(f, f, f));
        EXPECT_EQ(bar->captionColour(2), step == 9 ? QColor(40, 50, 40) : previous);
        previous = QColor(f, f, f);
    }
    // Ten steps of 20 ms: a fade the eye can follow.
    EXPECT_FALSE(fade->isActive());
    EXPECT_EQ(bar->outlineColour(2), bar->outlineColour(1));
    EXPECT_EQ(bar->grab().toImage().pixelColor(topEdge), QColor(90, 90, 90));

    // A new press stops a running fade and lights only the new button.
    click(1);
    bar->Timer1Tick();
    press(3);
    EXPECT_FALSE(fade->isActive());
    EXPECT_EQ(bar->Fade(), 255);
    EXPECT_EQ(bar->outlineColour(1), QColor(90, 90, 90));
    EXPECT_EQ(bar->outlineColour(3), QColor(255, 255, 255));
}

TEST_F(ShortTexteTest, AShorterCategoryClearsTheCaptionsOfTheLongerOne)
{
    bar->resize(1500, 24);
    bar->SetButtons(allNine());
    click(6);
    ASSERT_TRUE(bar->fadeTimer()->isActive());

    bar->SetButtons(filled({0, 1}));
    EXPECT_EQ(bar->ButtonCount(), 3);
    EXPECT_EQ(bar->Captions(), filled({0, 1}));
    for (int i = 2; i < ShortTexte::kTextCount; ++i)
        EXPECT_TRUE(bar->Captions()[i].isEmpty()) << i;
    // The button that was fading is gone, and so is its fade.
    EXPECT_FALSE(bar->fadeTimer()->isActive());
    EXPECT_FALSE(bar->outlineColour(6).isValid());

    QSignalSpy clicks(bar.get(), &ShortTexte::MouseClick);
    click(6);
    click(4);
    EXPECT_TRUE(clicks.isEmpty());

    // What is drawn where a longer caption stood is the bar's background only.
    const QImage image = bar->grab().toImage();
    const QColor background = DesignPalette().window().color();
    for (int x = 3 * bar->ButtonWidth(); x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y)
            ASSERT_EQ(image.pixelColor(x, y), background) << x << "," << y;
    }
}

TEST_F(ShortTexteTest, HoveringReportsEachNewButtonOnceAndItsEnd)
{
    bar->SetButtons(filled({2}));
    QSignalSpy hovers(bar.get(), &ShortTexte::HoverButton);
    QSignalSpy ends(bar.get(), &ShortTexte::HoverEnd);

    QTest::mouseMove(bar.get(), centre(3));
    QTest::mouseMove(bar.get(), centre(3) + QPoint(5, 0));
    QTest::mouseMove(bar.get(), centre(0));
    QTest::mouseMove(bar.get(), centre(1)); // an empty place is reported too
    ASSERT_EQ(hovers.size(), 3);
    EXPECT_EQ(hovers.at(0).at(0).toInt(), 3);
    EXPECT_EQ(hovers.at(1).at(0).toInt(), 0);
    EXPECT_EQ(hovers.at(2).at(0).toInt(), 1);
    EXPECT_EQ(bar->hoverButton(), 1);

    const QTimer *check = bar->hoverTimer();
    ASSERT_TRUE(check->isActive());
    EXPECT_EQ(check->interval(), 60);
    const QPoint origin = bar->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(bar->ScreenRect(), QRect(origin, origin + QPoint(903, 26)));

    // Still over the bar (its lowest two pixels included): tracking goes on.
    QCursor::setPos(origin + QPoint(400, 25));
    bar->Timer2Tick();
    EXPECT_TRUE(ends.isEmpty());
    EXPECT_TRUE(check->isActive());

    QCursor::setPos(origin + QPoint(400, 60));
    bar->Timer2Tick();
    EXPECT_EQ(ends.size(), 1);
    EXPECT_FALSE(check->isActive());
    EXPECT_EQ(bar->hoverButton(), -1);

    // Coming back onto the same button reports it again.
    QTest::mouseMove(bar.get(), centre(1));
    EXPECT_EQ(hovers.size(), 4);
}

TEST_F(ShortTexteTest, CaptionsAreDrawnAsPlainText)
{
    // As markup these would draw nothing at all; as text they show every character.
    Texts texts;
    texts[0] = QStringLiteral("<i></i>");
    texts[1] = QStringLiteral("&");
    bar->SetButtons(texts);
    const QImage image = bar->grab().toImage();
    for (const int button : {1, 2}) {
        SCOPED_TRACE(button);
        const QRect box = bar->captionRect(button).intersected(image.rect());
        bool ink = false;
        for (int x = box.left(); x <= box.right() && !ink; ++x) {
            for (int y = box.top(); y <= box.bottom() && !ink; ++y)
                ink = image.pixelColor(x, y) != bar->palette().window().color();
        }
        EXPECT_TRUE(ink);
    }
}

// The keyboard walks the buttons shown; Space and Enter press the one it is on, as a click does;
// an empty place takes no press.
TEST_F(ShortTexteTest, KeysWalkTheButtonsAndSpaceOrEnterPressesThem)
{
    QSignalSpy clicks(bar.get(), &ShortTexte::MouseClick);
    bar->SetButtons(filled({0, 2}));
    ASSERT_EQ(bar->ButtonCount(), 4);
    EXPECT_EQ(bar->focusPolicy(), Qt::TabFocus);
    QTest::keyClick(bar.get(), Qt::Key_Enter, Qt::KeypadModifier); // "Action"
    QTest::keyClick(bar.get(), Qt::Key_Right);
    QTest::keyClick(bar.get(), Qt::Key_Space); // t0
    QTest::keyClick(bar.get(), Qt::Key_Right);
    QTest::keyClick(bar.get(), Qt::Key_Space); // the empty second place
    QTest::keyClick(bar.get(), Qt::Key_End);
    EXPECT_EQ(bar->keyButton(), 3);
    QTest::keyClick(bar.get(), Qt::Key_Right);  // stays on the last
    QTest::keyClick(bar.get(), Qt::Key_Return); // t2
    ASSERT_EQ(clicks.size(), 3);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 0);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 1);
    EXPECT_EQ(clicks.at(2).at(0).toInt(), 3);
    EXPECT_EQ(bar->PressedButton(), 3);
    EXPECT_TRUE(bar->fadeTimer()->isActive());

    // Fewer buttons keep the keyboard on one that is shown.
    bar->SetButtons(filled({0}));
    EXPECT_EQ(bar->keyButton(), 1);
    QTest::keyClick(bar.get(), Qt::Key_Home);
    EXPECT_EQ(bar->keyButton(), 0);
}
