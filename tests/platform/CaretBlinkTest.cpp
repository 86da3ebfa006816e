// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/CaretBlink.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStyleHints>

#include <functional>
#include <memory>

// The hold timer's handler is called by hand; nothing waits for wall time.
class CaretBlinkTest : public ::testing::Test
{
protected:
    // The flash time is one value for the whole application, and the tests overwrite it. What was
    // set before is kept here so that TearDown can put it back for whatever runs next in this
    // process.
    void SetUp() override { m_desktopFlashMs = hints()->cursorFlashTime(); }
    void TearDown() override { hints()->setCursorFlashTime(m_desktopFlashMs); }

    static QStyleHints *hints() { return QGuiApplication::styleHints(); }

    int m_desktopFlashMs = 0;
    // A plain object that CaretBlink is never told about. The tests send events to it, so the
    // blink can start again only if CaretBlink notices events on their way to other objects.
    QObject m_target;
};

TEST_F(CaretBlinkTest, BlinksForAWhileThenHoldsTheCursorLitWithNothingRunning)
{
    hints()->setCursorFlashTime(800);
    {
        // The inner block ends this object while it is held, so that the last check reads what the
        // destructor left behind.
        CaretBlink blink;
        EXPECT_TRUE(blink.blinking());
        EXPECT_TRUE(blink.holdTimer().isActive());
        EXPECT_TRUE(blink.holdTimer().isSingleShot());
        EXPECT_EQ(blink.holdTimer().interval(), CaretBlink::kBlinkForMs);

        // The desktop changes its flash time while the cursor blinks: that one comes back later.
        hints()->setCursorFlashTime(600);
        // Stands for the timer's timeout. To Qt a flash time of 0 means a cursor that does not
        // blink, so it stays lit. What has to come back later is the 600 set just above, not the
        // 800 found at construction.
        blink.hold();
        EXPECT_FALSE(blink.blinking());
        EXPECT_EQ(hints()->cursorFlashTime(), 0);
        EXPECT_FALSE(blink.holdTimer().isActive());

        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&m_target, &key);
        EXPECT_TRUE(blink.blinking());
        EXPECT_EQ(hints()->cursorFlashTime(), 600);
        EXPECT_TRUE(blink.holdTimer().isActive());

        blink.hold();
        EXPECT_EQ(hints()->cursorFlashTime(), 0);
    }
    // Ending while held gives the desktop's flash time back.
    EXPECT_EQ(hints()->cursorFlashTime(), 600);
}

TEST_F(CaretBlinkTest, KeysClicksAndFocusStartTheBlinkAgainOtherEventsDoNot)
{
    hints()->setCursorFlashTime(1000);
    const QPointF at(5, 5);
    const struct
    {
        const char *name;
        // A function instead of an event, so that each row builds its event just before sending it
        // and one table can hold different event classes.
        std::function<std::unique_ptr<QEvent>()> make;
        bool wakes;
    } rows[] = {
        {"key press", [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier); },
         true},
        {"mouse press",
         [at] {
             return std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, at, at, Qt::LeftButton,
                                                  Qt::LeftButton, Qt::NoModifier);
         },
         true},
        {"focus in",
         [] { return std::make_unique<QFocusEvent>(QEvent::FocusIn, Qt::ActiveWindowFocusReason); }, true},
        {"input method", [] { return std::make_unique<QInputMethodEvent>(); }, true},
        {"key release",
         [] { return std::make_unique<QKeyEvent>(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier); }, false},
        {"mouse move",
         [at] {
             return std::make_unique<QMouseEvent>(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton,
                                                  Qt::NoModifier);
         },
         false},
        {"paint", [] { return std::make_unique<QPaintEvent>(QRect(0, 0, 10, 10)); }, false},
        {"timer", [] { return std::make_unique<QTimerEvent>(1); }, false},
    };
    for (const auto &row : rows) {
        // Each row begins with a new, held instance. A row that does not wake leaves the flash
        // time at 0 until the destructor puts 1000 back. The next row depends on that, because an
        // instance built at 0 starts no hold timer.
        CaretBlink blink;
        blink.hold();
        const std::unique_ptr<QEvent> event = row.make();
        QCoreApplication::sendEvent(&m_target, event.get());
        EXPECT_EQ(blink.blinking(), row.wakes) << row.name;
        EXPECT_EQ(hints()->cursorFlashTime(), row.wakes ? 1000 : 0) << row.name;
        EXPECT_EQ(blink.holdTimer().isActive(), row.wakes) << row.name;
    }
}

TEST_F(CaretBlinkTest, ADesktopThatDoesNotBlinkIsLeftAlone)
{
    hints()->setCursorFlashTime(0);
    CaretBlink blink;
    EXPECT_FALSE(blink.holdTimer().isActive());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_target, &key);
    EXPECT_FALSE(blink.holdTimer().isActive());
    blink.hold();
    // There was nothing to switch off, so hold() changes nothing. blinking() therefore means that
    // CaretBlink is not holding the cursor, not that the cursor visibly flashes: here it is true
    // at a flash time of 0.
    EXPECT_TRUE(blink.blinking());
    EXPECT_EQ(hints()->cursorFlashTime(), 0);
}
