// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/MainLoadedFixture.h"

#include "chat/ChatSlots.h"
#include "chat/TaskTable.h"
#include "chat/Userliste.h"
#include "chat/VexButton.h"
#include "chat/VexRichText.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "platform/RichText.h"
#include "tools/Kovys.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

// What a user meets on a real desktop: a shown main window, its login dialog and child windows.
class DesktopTest : public MainLoadedFixture<>
{
protected:
    void SetUp() override
    {
        MainLoadedFixture::SetUp();
        if (HasFatalFailure())
            return;
        main().setWindowState(Qt::WindowNoState);
        main().setGeometry(40, 40, 1000, 720);
        main().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
    }

    // The part of a control the user can see inside its window.
    static QSize visibleSize(const QWidget *control)
    {
        return control->visibleRegion().boundingRect().size();
    }
};

TEST_F(DesktopTest, ChildWindowsOpenWithTheirContentInSight)
{
    OpenChannel(QStringLiteral("Lobby"));
    OpenDialog(QStringLiteral("anna"), true);
    mChannel *channel = ChannelWindow(ChannelIndexOf(QStringLiteral("Lobby")));
    mDialog *dialog = DialogWindow(prog().tasks().FindTaskByName(QStringLiteral("anna"), TaskDialog));
    ASSERT_NE(channel, nullptr);
    ASSERT_NE(dialog, nullptr);

    struct Case
    {
        const char *kind;
        QWidget *view;
        QLineEdit *input;
    };
    for (const Case &c : {Case{"channel", channel->VexRTF(), channel->Text1()},
                          Case{"dialog", dialog->VexRTF(), dialog->Text1()}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_GE(visibleSize(c.view).width(), 300);
        EXPECT_GE(visibleSize(c.view).height(), 200);
        EXPECT_GE(visibleSize(c.input).width(), 300);
        EXPECT_GE(visibleSize(c.input).height(), c.input->sizeHint().height() - 2);
    }
    // Both columns of the operator bar below the nick list show.
    EXPECT_GE(visibleSize(channel->ShortButton()).width(), channel->ShortButton()->sizeHint().width());
    // The dialog's view hides no more than its edge above the window: the first line shows.
    EXPECT_LT(-dialog->VexRTF()->y(), dialog->VexRTF()->fontMetrics().height() / 2);
}

TEST_F(DesktopTest, FriendsWindowShowsEveryTab)
{
    Kovys window(&main());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QTabBar *tabs = window.TabStrip1;
    EXPECT_LE(tabs->tabRect(tabs->count() - 1).right(), tabs->width());
    EXPECT_EQ(tabs->tabRect(0).left(), 0);
}

TEST_F(DesktopTest, LoginDialogIsOwnedByTheFrameWithTheNicknameFocused)
{
    aOptionen &dialog = options();
    ASSERT_TRUE(dialog.isVisible());
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), main().windowHandle());

    // Shown again (after a refused login), it comes back with the nickname box focused.
    dialog.hide();
    dialog.Com3->setFocus();
    dialog.show();
    QWidget *focused = dialog.focusWidget();
    EXPECT_TRUE(focused == dialog.Com2[0] || focused == dialog.Com2[0]->lineEdit());

    const QList<QWidget *> order{dialog.Com3, dialog.Com2[1], dialog.com1[0]};
    for (QWidget *next : order) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(dialog.focusWidget(), next) << "after Tab: " << next->metaObject()->className();
    }
}

TEST_F(DesktopTest, ChannelInputLineTakesItsDesign)
{
    options().Style[19].FontSize = 17;
    options().Style[19].Bold = true;
    options().ApplyDesign();
    OpenChannel(QStringLiteral("Lobby"));
    mChannel *channel = ChannelWindow(ChannelIndexOf(QStringLiteral("Lobby")));
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->Text1()->font().pointSize(), 17);
    EXPECT_TRUE(channel->Text1()->font().bold());
    // The taller line still shows whole.
    EXPECT_GE(visibleSize(channel->Text1()).height(), channel->Text1()->sizeHint().height());
}

TEST_F(DesktopTest, CtrlCInTheInputLineCopiesTheMarkedChatText)
{
    OpenDialog(QStringLiteral("anna"), true);
    mDialog *dialog = DialogWindow(prog().tasks().FindTaskByName(QStringLiteral("anna"), TaskDialog));
    ASSERT_NE(dialog, nullptr);
    dialog->PrintText(QStringLiteral("anna"), QStringLiteral("hallo du"));
    dialog->VexRTF()->surface()->selectAll();
    QGuiApplication::clipboard()->clear();

    QTest::keyClick(dialog->Text1(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("anna: hallo du"));

    // A selection in the input line itself is what Ctrl+C copies then.
    QTest::keyClicks(dialog->Text1(), QStringLiteral("eigen"));
    dialog->Text1()->selectAll();
    QTest::keyClick(dialog->Text1(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("eigen"));
}

TEST_F(DesktopTest, MouseSelectionIsThePrimarySelection)
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "this platform has no primary selection";
    OpenDialog(QStringLiteral("anna"), true);
    mDialog *dialog = DialogWindow(prog().tasks().FindTaskByName(QStringLiteral("anna"), TaskDialog));
    ASSERT_NE(dialog, nullptr);
    dialog->PrintText(QStringLiteral("anna"), QStringLiteral("hallo"));
    QWidget *viewport = dialog->VexRTF()->surface()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(2, 8));
    QTest::mouseMove(viewport, QPoint(viewport->width() - 2, 8));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 2, 8));
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("anna: hallo"));
}

TEST(InstalledDefaultsTest, AnInstalledClientSeedsFromItsShareFolder)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("share/kovra/inis")));
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    EXPECT_EQ(Program::shippedFolder(prefix.path() + QStringLiteral("/bin")),
              prefix.path() + QStringLiteral("/share/kovra"));
    // Run from a build tree there is no such folder: the defaults built into the program.
    EXPECT_EQ(Program::shippedFolder(prefix.path() + QStringLiteral("/lib/kovra")), QStringLiteral(":/data"));
}

TEST_F(DesktopTest, QuickTextTabsShowAboveTheirButtons)
{
    OpenChannel(QStringLiteral("Lobby"));
    OpenDialog(QStringLiteral("anna"), true);
    mChannel *channel = ChannelWindow(ChannelIndexOf(QStringLiteral("Lobby")));
    mDialog *dialog = DialogWindow(prog().tasks().FindTaskByName(QStringLiteral("anna"), TaskDialog));
    ASSERT_TRUE(channel && dialog);
    for (QTabBar *tabs : {channel->ShortWahl(), dialog->ShortWahl()}) {
        ASSERT_GE(tabs->count(), 2);
        EXPECT_GE(visibleSize(tabs).height(), tabs->tabRect(0).height());
        EXPECT_EQ(tabs->currentIndex(), 1);
    }
}
