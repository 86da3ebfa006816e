// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/MainLoadedFixture.h"
#include "support/TabChain.h"

#include "common/ToolWindowKeys.h"
#include "core/SessionUi.h"
#include "options/aOptionen.h"
#include "tools/CommonDia.h"
#include "tools/Info.h"
#include "tools/Kovys.h"
#include "tools/Matrix.h"
#include "tools/Vormeldung.h"
#include "tools/nMsgbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>

class KeyboardTest : public MainLoadedFixture<>
{
protected:
    // Shown and laid out, so that the places of the controls are those the user sees.
    static void showWindow(QWidget *window)
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
};

// Every page of the options dialog: each control Tab stops at has a name, and Tab goes in the
// order the page shows its controls (top to bottom, left to right, column by column).
TEST_F(KeyboardTest, EveryOptionsPageIsNamedAndInVisualOrder)
{
    aOptionen &dialog = options();
    showWindow(&dialog);
    for (int row = 0; row < dialog.List1->count(); ++row) {
        if (dialog.DerXTrick(row) < 0)
            continue; // a separator
        int shown = row;
        dialog.SetFrame(shown);
        QCoreApplication::processEvents();
        SCOPED_TRACE(dialog.List1->item(row)->text().toStdString());
        EXPECT_EQ(tabchain::faults(&dialog), QStringList());
    }
}

// The tool windows and the boxes that ask for a text: named controls in visual order.
TEST_F(KeyboardTest, ToolWindowsAndInputBoxesAreNamedAndInVisualOrder)
{
    // The chooser deletes itself when closed, as it does when the options page opens it.
    QPointer<CommonDia> chooser = new CommonDia(options());
    MsgRequest input;
    input.kind = KindInput;
    input.bar = BarOkCancel;
    input.title = QStringLiteral("AddBuddy");
    input.text = QStringLiteral("Nickname des neuen Freundes:");
    nMsgbox inputBox(input);
    MsgRequest choice = input;
    choice.kind = KindList;
    choice.list = QStringLiteral("Anna#Bert#");
    nMsgbox listBox(choice);
    const std::pair<const char *, QWidget *> windows[] = {
        {"Kovys", &kovys()},           {"Info", &infoWindow()},       {"Matrix", &matrix()},
        {"Vormeldung", &vormeldung()}, {"CommonDia", chooser.data()}, {"Eingabe", &inputBox},
        {"Auswahl", &listBox},
    };
    for (const auto &[name, window] : windows) {
        SCOPED_TRACE(name);
        showWindow(window);
        EXPECT_FALSE(tabchain::controls(window).isEmpty());
        EXPECT_EQ(tabchain::faults(window), QStringList());
        window->close();
    }
}

// A tool window opens with the focus on its first control; Esc closes it, unless the focus is in
// a field that holds text being typed.
TEST_F(KeyboardTest, ToolWindowsOpenFocusedAndEscCloses)
{
    const std::pair<const char *, QWidget *(*)()> windows[] = {
        {"Kovys", []() -> QWidget * { return &kovys(); }},
        {"Info", []() -> QWidget * { return &infoWindow(); }},
        {"Matrix", []() -> QWidget * { return &matrix(); }},
        {"Vormeldung", []() -> QWidget * { return &vormeldung(); }},
    };
    for (const auto &[name, open] : windows) {
        SCOPED_TRACE(name);
        QPointer<QWidget> window = open();
        window->show();
        window->activateWindow();
        // qWaitForWindowActive holds already while the window's owner is active: wait for the
        // window itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
        ASSERT_NE(firstFocusControl(window), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), firstFocusControl(window));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(!window || !window->isVisible());
    }
}

TEST_F(KeyboardTest, EscLeavesAFieldWithTextToItsOwner)
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    addToolWindowKeys(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(field->hasFocus()); // the first control
    field->setText(QStringLiteral("halb getippt"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    field->clear();
    QTest::keyClick(field, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// The checker itself: an unnamed control and a step back up are found.
TEST_F(KeyboardTest, TheTabChainCheckFindsUnnamedControlsAndStepsBack)
{
    QWidget window;
    window.resize(300, 200);
    auto *top = new QLineEdit(&window);
    top->setGeometry(10, 10, 100, 20);
    auto *bottom = new QLineEdit(&window);
    bottom->setGeometry(10, 100, 100, 20);
    bottom->setAccessibleName(QStringLiteral("Unten"));
    auto *right = new QLineEdit(&window);
    right->setGeometry(150, 10, 100, 20);
    right->setAccessibleName(QStringLiteral("Rechts"));
    top->setAccessibleName(QStringLiteral("Oben"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // top, bottom, right: a new column to the right is no step back.
    EXPECT_EQ(tabchain::faults(&window), QStringList());
    QWidget::setTabOrder(bottom, top);
    QWidget::setTabOrder(top, right);
    EXPECT_EQ(tabchain::faults(&window).size(), 1);
    top->setAccessibleName(QString());
    EXPECT_EQ(tabchain::faults(&window, false).size(), 1);
}
