// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ProgramFixture.h"

#include "chat/TaskWindows.h"
#include "common/StatusHistory.h"
#include "common/nStatus.h"
#include "core/chat/TaskTable.h"
#include "core/common/Settings.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"
#include "platform/Clipboard.h"
#include "platform/Tray.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

// Checks the main window from start-up to shrinking: stored geometry, minimising with and without
// a tray, the status bar with its message history, and the child windows and dialogs that depend
// on the frame. Each test begins with a loaded, visible frame and a tray reported as missing.
// Geometry goes to the options file in twips, 15 to the pixel, but only while
// frameState().LoadComplete is set, so tests clear that flag to change the frame without storing
// it. Messages enter through StatusMessageAdd or SessionUi and end in panel 1, where the tag
// stored with the message decides what a click does.
class FrameTest : public ProgramFixture
{
protected:
    // The frame is loaded before it is shown, and the fixed tray answer keeps the tests
    // independent of the desktop they run on. If the load fails, googletest skips the test body.
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(main().MDIForm_Load());
        setTray(false);
        main().setWindowState(Qt::WindowNoState);
        main().show();
    }
    MainMdi &main() { return prog().mainMdi(); }
    QString option(const char *key)
    {
        return ReadIni(prog().paths().OptionsPfad, QStringLiteral("Optionen"), QLatin1String(key));
    }
    // The probe captures the flag by value because it is called long after this method has
    // returned.
    void setTray(bool available)
    {
        prog().tray().setAvailabilityProbe([available] { return available; });
    }
    QLabel *panel(int i) { return main().statusPanel(i); }
};

TEST_F(FrameTest, GeometryIsStoredInTwipsAndRestored)
{
    // 800 and 600 pixels become 800 * 15 = 12000 and 600 * 15 = 9000 twips. The position is
    // compared with the actual geometry, not with 30 and 40, since the window system may place the
    // frame elsewhere.
    main().setGeometry(30, 40, 800, 600);
    EXPECT_EQ(option("OptionY"), QStringLiteral("0"));
    EXPECT_EQ(option("OptionYWidth"), QStringLiteral("12000"));
    EXPECT_EQ(option("OptionYHeight"), QStringLiteral("9000"));
    EXPECT_EQ(option("OptionYTop"), QString::number(main().geometry().top() * 15));
    EXPECT_EQ(option("OptionYLeft"), QString::number(main().geometry().left() * 15));

    const QRect stored = main().geometry();
    // With the flag cleared, the smaller size is not written. The file therefore still holds the
    // first geometry, and LoadOptionen has something different to restore.
    frameState().LoadComplete = false;
    main().setGeometry(10, 10, 500, 400);
    EXPECT_EQ(option("OptionYWidth"), QStringLiteral("12000"));
    main().LoadOptionen();
    EXPECT_EQ(main().geometry(), stored);
}

TEST_F(FrameTest, NothingIsWrittenBeforeStartUpIsComplete)
{
    // The 7 is a marker that no resize here could produce: a width of 700 pixels would be stored
    // as 10500.
    WriteIni(prog().paths().OptionsPfad, QStringLiteral("Optionen"), QStringLiteral("OptionYWidth"),
             QStringLiteral("7"));
    frameState().LoadComplete = false;
    main().resize(700, 500);
    main().setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(option("OptionYWidth"), QStringLiteral("7"));
}

TEST_F(FrameTest, MinimisingWithoutTheTrayOptionKeepsTheWindowOnTheTaskBar)
{
    prog().tables().OptionFlags[31] = false;
    setTray(true);
    main().setWindowState(Qt::WindowMinimized);
    // The minimised state is stored as 1 in the key that held 0 for the normal window.
    EXPECT_EQ(option("OptionY"), QStringLiteral("1"));
    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(prog().tray().isShown());
}

TEST_F(FrameTest, MinimisingWithTheTrayOptionHidesTheWindowAndAClickBringsItBack)
{
    prog().tables().OptionFlags[31] = true;
    setTray(true);
    // Inside the test screen's free area (800x800), which the frame is kept in when it comes back.
    main().setGeometry(50, 60, 620, 510);
    // Taken from the window after the call, so the comparison at the end holds even if the
    // requested rectangle was adjusted.
    const QRect before = main().geometry();
    main().setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(prog().tray().isShown());
    EXPECT_FALSE(main().isVisible());
    EXPECT_EQ(prog().tray().tip(), main().windowTitle());

    // Imitates a click on the tray icon, which has to bring the frame back, take the icon away and
    // keep the old geometry.
    prog().tray().activate(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(main().isMinimized());
    EXPECT_FALSE(prog().tray().isShown());
    EXPECT_EQ(main().geometry(), before);
}

TEST_F(FrameTest, MinimisingOnADesktopWithoutTrayNeverHidesTheWindow)
{
    // The option alone must not hide the frame: without a tray there would be no icon to bring it
    // back with.
    prog().tables().OptionFlags[31] = true;
    setTray(false);
    main().setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(prog().tray().isShown());
}

TEST_F(FrameTest, OptionsDialogHidesWithTheMinimisedFrameAndComesBack)
{
    aOptionen &options = prog().options();
    options.show();
    main().setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(options.isVisible());
    // The flag records that minimising hid the dialog, as opposed to the user closing it. Only in
    // the first case may the dialog return, and maximising counts as coming back just like the
    // normal state does.
    EXPECT_TRUE(main().OptionsHiddenByMinimise);
    main().setWindowState(Qt::WindowMaximized);
    EXPECT_TRUE(options.isVisible());
    EXPECT_FALSE(main().OptionsHiddenByMinimise);

    // A dialog the user had closed stays closed.
    options.hide();
    main().setWindowState(Qt::WindowMinimized);
    main().setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(options.isVisible());
}

TEST_F(FrameTest, MessagePanelTakesTheFreeWidthButNeverWidensTheFrame)
{
    main().resize(800, 500);
    // Lets the pending layout run before the width is read; without it the old width would be
    // measured.
    QTest::qWait(0);
    const int narrow = panel(1)->width();
    main().resize(1100, 500);
    QTest::qWait(0);
    // The whole gain of 1100 - 800 = 300 pixels goes to panel 1; the other panels keep their
    // widths.
    EXPECT_EQ(panel(1)->width(), narrow + 300);

    // A label normally asks for room for its full text. With 2000 characters that would push the
    // frame far beyond 800 pixels, so the panel must not pass this wish on.
    StatusMessageAdd(QString(2000, u'x'));
    main().resize(800, 500);
    QTest::qWait(0);
    EXPECT_EQ(main().width(), 800);
    EXPECT_EQ(panel(1)->width(), narrow);
}

TEST_F(FrameTest, InnerSizeIsKeptInTwips)
{
    main().resize(900, 700);
    QTest::qWait(0);
    // The stored inner size is that of the MDI area, what the bars leave of the frame, and again
    // in twips.
    EXPECT_EQ(frameState().FrameInnerWidth, main().mdiArea()->width() * 15);
    EXPECT_EQ(frameState().FrameInnerHeight, main().mdiArea()->height() * 15);
    EXPECT_GT(frameState().FrameInnerWidth, 0);
}

TEST_F(FrameTest, PanelClickCarriesOutTheTypedAction)
{
    // The session id is needed further down, where the mail address is built with it.
    prog().srv().account().setSessionId(QStringLiteral("S1"));
    QSignalSpy url(&main(), &MainMdi::statusUrlRequested);
    QSignalSpy dialog(&main(), &MainMdi::statusDialogRequested);
    QSignalSpy lists(&main(), &MainMdi::statusListsRequested);
    QSignalSpy reader(&main(), &MainMdi::statusReaderRequested);
    // A known content shows later whether a click has touched the clipboard.
    Clipboard::setText(QStringLiteral("vorher"));

    StatusMessageAdd(QStringLiteral("Nichts"));
    main().StatusBar1_PanelClick(1);
    EXPECT_EQ(url.count() + dialog.count() + lists.count() + reader.count(), 0);
    EXPECT_EQ(Clipboard::text(), QStringLiteral("vorher"));

    StatusMessageAdd(QStringLiteral("Adresse"), StatusTag::clip(QStringLiteral("10.0.0.7")));
    main().StatusBar1_PanelClick(1);
    EXPECT_EQ(Clipboard::text(), QStringLiteral("10.0.0.7"));

    // An empty text to copy is still a copy action and empties the clipboard, unlike a message
    // without a tag, which leaves it alone.
    StatusMessageAdd(QStringLiteral("Leer"), StatusTag::clip(QString()));
    main().StatusBar1_PanelClick(1);
    EXPECT_EQ(Clipboard::text(), QString());

    StatusMessageAdd(QStringLiteral("Update"),
                     StatusTag::url(QStringLiteral("https://talkoria.example/download/")));
    main().StatusBar1_PanelClick(1);
    ASSERT_EQ(url.count(), 1);
    EXPECT_EQ(url.at(0).at(0).toString(), QStringLiteral("https://talkoria.example/download/"));

    StatusMessageAdd(QStringLiteral("Ignoriert"), StatusTag::ignoreList());
    main().StatusBar1_PanelClick(1);
    ASSERT_EQ(lists.count(), 1);
    // The signal carries a number for the list to open, and 3 is the one for the ignore list.
    EXPECT_EQ(lists.at(0).at(0).toInt(), 3);

    // The "5" given to the tag does not appear in the address, which ends with the session id
    // instead.
    StatusMessageAdd(QStringLiteral("Mails"), StatusTag::mail(QStringLiteral("5")));
    main().StatusBar1_PanelClick(1);
    ASSERT_EQ(reader.count(), 1);
    EXPECT_EQ(reader.at(0).at(0).toString(),
              QStringLiteral("https://talkoria.example/ext/mails.php?&sid=S1"));

    // Nicknames that begin like another action are still nicknames.
    for (const char *nick : {"igor", "clipper", "http://", "#raum", "ig"}) {
        StatusMessageAdd(QStringLiteral("Freund"), StatusTag::nick(QString::fromUtf8(nick)));
        main().StatusBar1_PanelClick(1);
        // The spy collects all emissions, so the newest one belongs to the nick of this round.
        EXPECT_EQ(dialog.last().at(0).toString(), QString::fromUtf8(nick));
    }
    // Five nicks make five dialogs. The other three signals stay at one each from the steps above,
    // and the clipboard is still empty from the empty copy, so no nick was taken for another
    // action.
    EXPECT_EQ(dialog.count(), 5);
    EXPECT_EQ(url.count() + lists.count() + reader.count(), 3);
    EXPECT_EQ(Clipboard::text(), QString());
}

TEST_F(FrameTest, ALeftClickOnTheMessagePanelActs)
{
    QSignalSpy dialog(&main(), &MainMdi::statusDialogRequested);
    StatusMessageAdd(QStringLiteral("igor wurde zu deiner Freundesliste hinzugefügt"),
                     StatusTag::nick(QStringLiteral("igor")));
    // The right button comes first, so that a dialog it requested would show up as a count above
    // 0.
    QTest::mouseClick(panel(1), Qt::RightButton);
    EXPECT_EQ(dialog.count(), 0);
    QTest::mouseClick(panel(1), Qt::LeftButton);
    ASSERT_EQ(dialog.count(), 1);
    EXPECT_EQ(dialog.at(0).at(0).toString(), QStringLiteral("igor"));
}

TEST_F(FrameTest, ServerObjectMessagesAndPanelTextsReachTheStatusBar)
{
    SessionUi &ui = prog().session().ui();
    // fromSrv sorts a plain string into a typed tag: empty gives no action, the update page gives
    // an address to open, and other text such as "igor" gives a nick. The "1/1 - " before the text
    // is the message's place in the history and the history's length.
    ui.statusMessage(QStringLiteral("Verbindung aufgebaut. 12:00:01"), StatusTag::fromSrv(QString()));
    EXPECT_EQ(panel(1)->text(), QStringLiteral("1/1 - Verbindung aufgebaut. 12:00:01"));
    EXPECT_EQ(main().StatusPanelTag(1), StatusTag::none());

    ui.statusMessage(QStringLiteral("Es ist eine neue Version von Kovra verfügbar. Hier klicken..."),
                     StatusTag::fromSrv(Srv::UpdatePage));
    EXPECT_EQ(main().StatusPanelTag(1), StatusTag::url(Srv::UpdatePage));
    ui.statusMessage(QStringLiteral("igor wurde zu deiner Freundesliste hinzugefügt"),
                     StatusTag::fromSrv(QStringLiteral("igor")));
    EXPECT_EQ(main().StatusPanelTag(1), StatusTag::nick(QStringLiteral("igor")));

    ui.panelText(2, QStringLiteral("3 s Lag"));
    ui.panelText(3, QStringLiteral("1,50 KByte"));
    ui.panelText(4, QStringLiteral("<b>120</b> User 12,5% Kovra"));
    // There is no panel 9; the call must pass without effect, and the four real panels keep their
    // texts.
    ui.panelText(9, QStringLiteral("nirgends"));
    EXPECT_EQ(panel(2)->text(), QStringLiteral("3 s Lag"));
    EXPECT_EQ(panel(3)->text(), QStringLiteral("1,50 KByte"));
    EXPECT_EQ(panel(4)->text(), QStringLiteral("<b>120</b> User 12,5% Kovra"));
    // Plain text format keeps a label from guessing: "<b>120</b>" is shown as written and not as
    // bold type.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(panel(i)->textFormat(), Qt::PlainText);
}

// A busy connection changes the traffic count several times a second: a new count that fits
// repaints its own panel, not the whole status bar, and a longer one widens the panel to fit.
TEST_F(FrameTest, ANewTrafficCountRepaintsOnlyItsPanel)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
    SessionUi &ui = prog().session().ui();
    // Sums up the painted regions of the object it watches. Returning false lets the paint event
    // go on to the widget, so watching does not change what is drawn.
    struct PaintRecorder : QObject
    {
        QRegion painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } bar, count;
    panel(3)->installEventFilter(&count);
    // The first count may widen the panel; it has settled once the panel has painted it.
    ui.panelText(3, QStringLiteral("1,50 KByte"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !count.painted.isEmpty(); }));
    QCoreApplication::processEvents();
    // Drops what the first count caused, and only now is the bar watched as well, so both
    // recorders see just the effect of the second count.
    count.painted = QRegion();
    main().statusBar()->installEventFilter(&bar);

    // As long as the first count, so it needs no wider panel and must not start a new layout of
    // the bar.
    ui.panelText(3, QStringLiteral("2,75 KByte"));
    // A new layout would be asked for before the panel paints, and painted in the same pass.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !count.painted.isEmpty(); }));
    QCoreApplication::processEvents();
    // The bar paints only what lies behind the panel.
    EXPECT_TRUE(panel(3)->geometry().contains(bar.painted.boundingRect()));

    const QString longer = QStringLiteral("123.456.789,25 KByte");
    ui.panelText(3, longer);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel(3)->text(), longer);
    // Measured inside the label's frame, because the outer width could look sufficient while the
    // text is still cut off.
    EXPECT_GE(panel(3)->contentsRect().width(), panel(3)->fontMetrics().horizontalAdvance(longer));
}

TEST_F(FrameTest, HistoryArrowsStepAndSpringBack)
{
    StatusMessageAdd(QStringLiteral("eins"));
    StatusMessageAdd(QStringLiteral("zwei"));
    ASSERT_NE(main().HScroll1, nullptr);
    // The scroll bar rests at 2 and serves only as two arrows: 1 steps back, 3 steps forward. Each
    // step sets it back to 2, otherwise a second click in the same direction would change no value
    // and do nothing.
    main().HScroll1->setValue(1);
    EXPECT_EQ(panel(1)->text(), QStringLiteral("1/2 - eins"));
    EXPECT_EQ(main().HScroll1->value(), 2);
    main().HScroll1->setValue(3);
    EXPECT_EQ(panel(1)->text(), QStringLiteral("2/2 - zwei"));
    EXPECT_EQ(main().HScroll1->value(), 2);
}

TEST_F(FrameTest, CloseWindowsClosesChannelsListsAndOnlyWhenAskedDialogs)
{
    struct Place
    {
        int kind;
        int index;
    };
    // The indexes 0 and 8 show that channels beyond the first slot are closed too. The order
    // matters, as the checks below address the windows by their position here.
    const Place places[] = {
        {TaskChannel, 0}, {TaskChannel, 8}, {TaskDialog, 3}, {TaskChannelList, 1}, {TaskReader, 1}};
    std::array<QWidget, 5> windows;
    TaskTable &tasks = prog().tasks();
    for (int i = 0; i < 5; ++i) {
        // The widgets belong to the array on the stack. Closing a plain QWidget only hides it, so
        // their visibility can still be read afterwards.
        prog().taskWindows().setWindow(places[i].kind, places[i].index, &windows[i]);
        windows[i].show();
    }
    // A value other than 0 marks the channel list as registered, and CloseWindows goes by that and
    // not by the window being visible.
    tasks.ChannelListTask = 2;
    tasks.ReaderTask = 0; // the reader is not registered: it stays

    main().CloseWindows(false);
    EXPECT_FALSE(windows[0].isVisible());
    EXPECT_FALSE(windows[1].isVisible());
    EXPECT_TRUE(windows[2].isVisible());
    EXPECT_FALSE(windows[3].isVisible());
    EXPECT_TRUE(windows[4].isVisible());
    EXPECT_TRUE(prog().console().isVisible());

    main().CloseWindows(true);
    EXPECT_FALSE(windows[2].isVisible());
    // Cleared before the widgets leave scope, so that no registered channel list is left behind.
    tasks.ChannelListTask = 0;
}

// A size stored at another scale or on a larger screen never puts the frame or a dialog beyond
// the screen's free area; a frame only moved comes back at its place.
TEST_F(FrameTest, TheFrameAndItsDialogsStayInsideTheScreen)
{
    const QRect free = main().screen()->availableGeometry();
    const auto store = [this](const char *key, int pixels) {
        WriteIni(prog().paths().OptionsPfad, QStringLiteral("Optionen"), QLatin1String(key),
                 QString::number(pixels * 15));
    };
    // Keeps the hiding, loading and showing below from overwriting the stored values under test.
    frameState().LoadComplete = false;
    WriteIni(prog().paths().OptionsPfad, QStringLiteral("Optionen"), QStringLiteral("OptionY"),
             QStringLiteral("0"));
    // Too wide, too high, shifted right and starting above the free area: the size has to shrink
    // and the position has to move before the frame fits.
    store("OptionYWidth", free.width() + 400);
    store("OptionYHeight", free.height() + 300);
    store("OptionYLeft", free.left() + 100);
    store("OptionYTop", free.top() - 50);
    main().hide();
    main().LoadOptionen();
    main().show();
    // frameGeometry includes the title bar and borders, which must be on the screen as well;
    // geometry would leave them out.
    EXPECT_TRUE(free.contains(main().frameGeometry()))
        << main().frameGeometry().width() << "x" << main().frameGeometry().height();

    aOptionen &dialog = prog().options();
    dialog.hide();
    // Larger than the free area by 300 pixels each way and shifted by 200, so showing the dialog
    // has to correct both size and position.
    dialog.resize(free.size() + QSize(300, 300));
    dialog.move(free.topLeft() + QPoint(200, 200));
    dialog.show();
    EXPECT_TRUE(free.contains(dialog.frameGeometry()));
    dialog.hide();

    frameState().LoadComplete = true;
    const QPoint place = free.topLeft() + QPoint(20, 30);
    // Half the free size at a small offset fits without correction, so the frame must stay exactly
    // where it is put.
    main().resize(free.size() / 2);
    main().move(place);
    // The move may be reported by the window system later, so the stored value is awaited. It
    // follows geometry(), the inner rectangle, whereas move() and pos() refer to the outer frame.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return option("OptionYLeft") == QString::number(main().geometry().left() * 15); }));
    EXPECT_EQ(option("OptionYTop"), QString::number(main().geometry().top() * 15));
    EXPECT_EQ(main().pos(), place);
}

// A frame made smaller keeps every child window inside, its input line and close box in reach.
TEST_F(FrameTest, ChildWindowsStayInsideAShrinkingFrame)
{
    main().resize(760, 560);
    QCoreApplication::processEvents();
    auto *window = new QLineEdit(QStringLiteral("Lobby"));
    QMdiSubWindow *sub = main().addChild(window);
    sub->show();
    // Right and bottom edges at 700 and 500 fit the frame of 760 x 560 but lie outside one of 480
    // x 360, so shrinking has to act in both directions.
    sub->setGeometry(200, 150, 500, 350);
    QMdiSubWindow *maximised = main().addChild(new QLineEdit(QStringLiteral("Treff")));
    maximised->showMaximized();
    main().resize(480, 360);
    // The viewport gets its new size through the layout, so it is awaited before the child's
    // rectangle is compared with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main().mdiArea()->viewport()->width() <= 480; }));
    EXPECT_TRUE(main().mdiArea()->viewport()->rect().contains(sub->geometry()))
        << sub->geometry().x() << "," << sub->geometry().y() << " " << sub->width() << "x" << sub->height();
    // Bringing children back inside must leave a maximised one alone; setting a geometry on it
    // could end that state.
    EXPECT_TRUE(maximised->isMaximized());
}
