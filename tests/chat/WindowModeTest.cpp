// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ProgramFixture.h"

#include "chat/TaskWindows.h"
#include "chat/WindowMode.h"
#include "common/nStatus.h"
#include "core/chat/TaskTable.h"
#include "core/platform/Winsock.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>
#include <QTcpServer>
#include <QTimer>
#include <QWindow>

#include <utility>
#include <vector>

namespace {

// AskConnect's question, compared as a whole string by two tests below, so a change of wording in
// the program has to be made here too.
const QString kConnectQuestion =
    QStringLiteral("Du hast dich nicht in den Chat eingewählt. Möchtest du dich jetzt einwählen?");

// A child window that records the layouts it is asked for.
class LayoutProbe : public QWidget
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets the method be called by name through the meta-object system, which code
    // that cannot see this local class has to use. Q_OBJECT in a .cpp file is also why the .moc
    // file is included at the end.
    Q_INVOKABLE void FormResize(int mode) { modes.push_back(mode); }
    // A std::vector: QList's == passes a null pointer to memcmp when one side was never filled.
    std::vector<int> modes;
};

} // namespace

// Each test starts in MDI mode with the main window shown and the console as its one child. Counts
// such as two sub windows after one openDialog call rely on this.
class WindowModeTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(prog().mainMdi().MDIForm_Load());
        prog().mainMdi().show();
        // Drops any message box recorded while loading, so that a test counts just the boxes it
        // causes itself.
        m_boxes.clear();
    }

    // A dialog window as its opener registers it.
    QLineEdit *openDialog(int slot, const QString &nick)
    {
        // The text is built from the nick so that a test can tell after a switch that the same
        // content is still there. The window has no parent here; addChild puts it into a sub
        // window.
        auto *window = new QLineEdit(nick + QStringLiteral(" wrote this"));
        window->setWindowTitle(nick);
        prog().taskWindows().setWindow(TaskDialog, slot, window);
        prog().tasks().AddTaskEntry(1, 2, nick, TaskDialog, slot);
        prog().mainMdi().addChild(window)->show();
        return window;
    }

    // Compares against the widget inside each sub window. Having a parent proves nothing, because
    // a detached window still has the main window as its parent.
    bool framed(QWidget *window)
    {
        for (QMdiSubWindow *sub : prog().mainMdi().mdiArea()->subWindowList()) {
            if (sub->widget() == window)
                return true;
        }
        return false;
    }
};

TEST_F(WindowModeTest, SdiAndBackKeepEveryRegisteredWindowWithItsContent)
{
    nStatus &console = prog().console();
    GetCanvas(QStringLiteral("a line before the switch"));
    QLineEdit *dialog = openDialog(0, QStringLiteral("anna"));
    auto *stranger = new QLineEdit(QStringLiteral("not registered"));
    // This window sits in the MDI area but has neither a setWindow nor a task entry, so
    // SwitchToSdi has to leave it framed.
    prog().mainMdi().addChild(stranger)->show();

    SwitchToSdi(program().session());
    EXPECT_TRUE(frameState().SdiMode);
    // The casts give the braced list a single element type; nStatus and QLineEdit pointers would
    // not deduce to one.
    for (QWidget *window : {static_cast<QWidget *>(&console), static_cast<QWidget *>(dialog)}) {
        EXPECT_TRUE(window->isWindow());
        EXPECT_FALSE(framed(window));
        EXPECT_TRUE(window->isVisible());
        // Still owned by the frame, so it ends with the program.
        EXPECT_EQ(window->parentWidget(), &prog().mainMdi());
        // The window manager keeps a window that is the frame's own (transient for it) above the
        // frame; it can still be minimised and maximised.
        EXPECT_EQ(window->windowType(), Qt::Dialog);
        // An ASSERT, because the next line dereferences the handle and a null one would crash the
        // test program.
        ASSERT_TRUE(window->windowHandle());
        EXPECT_EQ(window->windowHandle()->transientParent(), prog().mainMdi().windowHandle());
        EXPECT_TRUE(window->windowFlags().testFlags(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
    }
    EXPECT_TRUE(framed(stranger));
    EXPECT_TRUE(console.text().contains(QStringLiteral("a line before the switch")));
    EXPECT_EQ(dialog->text(), QStringLiteral("anna wrote this"));

    SwitchToMdi(program().session());
    EXPECT_FALSE(frameState().SdiMode);
    EXPECT_TRUE(framed(&console));
    EXPECT_TRUE(framed(dialog));
    EXPECT_FALSE(console.isWindow());
    EXPECT_TRUE(console.text().contains(QStringLiteral("a line before the switch")));
    EXPECT_EQ(dialog->text(), QStringLiteral("anna wrote this"));
    // The two entries are the one openDialog added and one that existed before it. The switches
    // must neither add nor drop an entry, and the unregistered window has none.
    EXPECT_EQ(prog().tasks().TaskCount(), 2);
}

// Takes a minimised, a maximised and a partly hidden window through SDI, MDI and SDI again, since
// each of them brings a different geometry into the switch.
TEST_F(WindowModeTest, EveryWindowStaysInsideTheFreeScreenAreaAfterEachSwitch)
{
    MainMdi &main = prog().mainMdi();
    const QRect screen = main.screen()->availableGeometry();
    main.setGeometry(screen);
    QLineEdit *minimised = openDialog(0, QStringLiteral("anna"));
    QLineEdit *maximised = openDialog(1, QStringLiteral("ben"));
    QLineEdit *low = openDialog(2, QStringLiteral("carl"));
    // Works in MDI mode only: once detached, a window's parent is the main window, the cast fails
    // and the result is nullptr.
    const auto frameOf = [](QWidget *window) {
        return qobject_cast<QMdiSubWindow *>(window->parentWidget());
    };
    const QRect area = main.mdiArea()->viewport()->rect();
    // Sized before minimising, so that the normal size the window keeps is almost the full height
    // of the area.
    frameOf(minimised)->resize(area.width() / 2, area.height() - 10);
    frameOf(minimised)->showMinimized();
    // Hangs out at the bottom on purpose: in an area 600 high the top is at 560 and the height
    // 300, so 260 pixels lie below the edge.
    frameOf(low)->setGeometry(area.width() / 3, area.height() - 40, area.width() / 2, area.height() / 2);
    // Done last, because a QMdiArea by default passes the maximised state on to the next sub
    // window that is activated.
    frameOf(maximised)->showMaximized();
    const QList<QWidget *> windows{&prog().console(), minimised, maximised, low};

    SwitchToSdi(program().session());
    for (QWidget *window : windows)
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->windowTitle().toStdString();

    // A detached window made wider and taller than the screen by the user.
    low->setGeometry(screen.left() + 50, screen.top() + 50, screen.width() + 200, screen.height() + 100);
    SwitchToMdi(program().session());
    for (QWidget *window : windows) {
        EXPECT_TRUE(area.contains(frameOf(window)->geometry())) << window->windowTitle().toStdString();
        // The child's own width is checked too, as a frame can fit while the widget in it is wider
        // and gets cut off.
        EXPECT_LE(window->width(), area.width());
    }

    // The second detaching starts from the sizes the MDI area imposed, including that of the
    // window that had been larger than the screen.
    SwitchToSdi(program().session());
    for (QWidget *window : windows)
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->windowTitle().toStdString();
}

TEST_F(WindowModeTest, SwitchingTwiceToTheSameModeChangesNothing)
{
    QLineEdit *dialog = openDialog(3, QStringLiteral("ben"));
    // The program already starts in MDI mode, so this first call is itself a repeated switch.
    SwitchToMdi(program().session());
    EXPECT_TRUE(framed(dialog));
    EXPECT_EQ(prog().mainMdi().mdiArea()->subWindowList().size(), 2);
    SwitchToSdi(program().session());
    SwitchToSdi(program().session());
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_TRUE(prog().mainMdi().mdiArea()->subWindowList().isEmpty());
}

TEST_F(WindowModeTest, PaintTextShowsTheAmpersand)
{
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFontMetrics metrics(painter.font());

    // Starts narrower than the text, so the expected width can only come from PaintText writing
    // the measured size back into the rectangle.
    QRect measured(0, 0, 10, 10);
    EXPECT_EQ(PaintText(painter, QStringLiteral("a&b"), measured, DtCalcRect), 0);
    // All three characters are measured (up to a rounded pixel), the "&" once.
    EXPECT_NEAR(measured.width(), metrics.horizontalAdvance(QStringLiteral("a&b")), 1);
    // Guards against measuring an escaped text, in which the "&" would count twice.
    EXPECT_LT(measured.width(), metrics.horizontalAdvance(QStringLiteral("a&&b")));

    QRect box(0, 0, 200, 40);
    painter.setPen(Qt::black);
    PaintText(painter, QStringLiteral("a&b"), box, 0);
    painter.end();
    // The "&" is drawn between the letters: ink in the middle third of the text.
    const int third = metrics.horizontalAdvance(QStringLiteral("a"));
    bool ink = false;
    for (int x = third; x < third + metrics.horizontalAdvance(QStringLiteral("&")); ++x) {
        for (int y = 0; y < metrics.height(); ++y)
            ink = ink || image.pixelColor(x, y) != QColor(Qt::white);
    }
    EXPECT_TRUE(ink);

    // Every "&" is doubled by itself, also when two stand together: three in the input give six in
    // the result.
    EXPECT_EQ(EscapeAmpersand(QStringLiteral("Tom & Jerry&&")), QStringLiteral("Tom && Jerry&&&&"));
}

// Qt treats "[*]" in a title as the place of the modified mark and shows "*" there once the window
// is modified. An escaped title has to keep the three characters.
TEST_F(WindowModeTest, WindowTitleShowsModifiedMarkAsText)
{
    QWidget window;
    window.setWindowTitle(EscapeWindowTitle(QStringLiteral("#a[*]b")));
    window.setWindowModified(true);
    window.show();
    ASSERT_NE(window.windowHandle(), nullptr);
    // Reads the title from the native window, where Qt has already resolved the mark;
    // windowTitle() would return the escaped string. The handle exists only after show().
    EXPECT_EQ(window.windowHandle()->title(), QStringLiteral("#a[*]b"));
}

TEST_F(WindowModeTest, AskConnectOffersOnceAtATime)
{
    // Counts the handler's calls. Just the first one calls AskConnect again, so a missing guard
    // would show up as a second box and not as endless recursion.
    int inner = 0;
    prog().msgBoxHandler = [&](const MsgRequest &request) {
        m_boxes.push_back(request);
        // A second offer while the question is open asks nothing.
        if (inner++ == 0)
            AskConnect(program().session());
        return MsgResult{BtnNo, false, {}};
    };
    AskConnect(program().session());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Connection"));
    EXPECT_EQ(m_boxes[0].text, kConnectQuestion);
    EXPECT_EQ(m_boxes[0].bar, int(BarYesNo));
    EXPECT_EQ(m_boxes[0].icon, int(Icon1));
    // The busy flag has to be cleared once the question is answered, or the later call would stay
    // silent.
    EXPECT_FALSE(frameState().AskConnectBusy);
    EXPECT_EQ(prog().srv().connection().socket().State(), int(Winsock::sckClosed));

    // Answered, it may be asked again.
    AskConnect(program().session());
    EXPECT_EQ(m_boxes.size(), 2u);
}

TEST_F(WindowModeTest, ALineDroppedBeforeLoginOffersToConnect)
{
    answerButton(BtnNo);
    prog().srv().connection().Senddata(QStringLiteral("us#anna#hallo"));
    // The offer comes after the sender has returned.
    EXPECT_TRUE(m_boxes.empty());
    // Runs the offer that Senddata left for the event loop. Until then m_boxes is empty, as
    // checked above.
    QCoreApplication::processEvents();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, kConnectQuestion);
    EXPECT_EQ(prog().srv().connection().socket().State(), int(Winsock::sckClosed));

    // Right after a connection ended no offer is made.
    prog().srv().connection().Ende();
    prog().srv().connection().Senddata(QStringLiteral("us#anna#hallo"));
    QCoreApplication::processEvents();
    // Still the one box from the first dropped line; the line sent after Ende added none.
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(WindowModeTest, AskConnectStaysQuietWhileAReconnectIsHeldBack)
{
    prog().mainMdi().ForbidReconnect->start();
    AskConnect(program().session());
    EXPECT_TRUE(m_boxes.empty());
    // With the timer stopped the same call does ask, which shows that the running timer was what
    // kept it quiet. No events are processed in between, so the timer cannot run out by itself.
    prog().mainMdi().ForbidReconnect->stop();
    answerButton(BtnNo);
    AskConnect(program().session());
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(WindowModeTest, AskConnectStaysQuietWhileTheSocketIsOpen)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    prog().srv().connection().socket().Connect(QStringLiteral("127.0.0.1"), server.serverPort());
    // The connection need not be complete; any state other than closed is enough to suppress the
    // question.
    ASSERT_NE(prog().srv().connection().socket().State(), int(Winsock::sckClosed));
    AskConnect(program().session());
    EXPECT_TRUE(m_boxes.empty());
    prog().srv().connection().socket().Close();
}

TEST_F(WindowModeTest, AntiFlickerMarksTheActiveChildOnlyWhenMaximised)
{
    nStatus &console = prog().console();
    QMdiArea *mdi = prog().mainMdi().mdiArea();
    QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(console.parentWidget());
    ASSERT_NE(sub, nullptr);
    mdi->setActiveSubWindow(sub);
    sub->showNormal();
    console.AntiFlicker = 0;
    SetActiveAntiFlicker();
    EXPECT_EQ(console.AntiFlicker, 0);
    sub->showMaximized();
    // Reset once more, so that a value set by the maximising itself cannot satisfy the check
    // below.
    console.AntiFlicker = 0;
    SetActiveAntiFlicker();
    EXPECT_NE(console.AntiFlicker, 0);
}

TEST_F(WindowModeTest, WindowResizeAllLaysOutEveryWindowOnlyOnAStateChange)
{
    // The first four values after the label are the input: three fields of FrameState and the
    // state passed to the call. The rest is expected: the return value, the two fields afterwards
    // and the modes the probe received.
    struct Row
    {
        const char *label;
        bool pending;
        int lastChild;
        int lastFrame;
        int state;
        bool ownLayout;
        bool pendingAfter;
        int lastChildAfter;
        std::vector<int> layouts;
    };
    // States are 0 normal, 1 minimised and 2 maximised. In the second row a pending window reports
    // 0 while the last child state is 2: the call returns false, stays pending, keeps the 2 and
    // lays out nothing. In the third row nothing is pending, so the same change from 2 to 0 is
    // stored and the probe gets mode 1.
    const Row rows[] = {
        {"new window after a maximised one", true, 2, 0, 2, true, false, 2, {}},
        {"new window waits while the others are maximised", true, 2, 0, 0, false, true, 2, {}},
        {"restoring lays out all windows once", false, 2, 0, 0, false, false, 0, {1}},
        {"minimising lays out all windows once", false, 0, 0, 1, false, false, 1, {1}},
        {"maximising lays out all windows once", false, 0, 0, 2, false, false, 2, {2}},
        {"same state: the window lays out itself", false, 0, 0, 0, true, false, 0, {}},
        {"the frame changed its state", false, 0, 2, 0, false, false, 0, {2}},
    };
    LayoutProbe probe;
    prog().taskWindows().setWindow(TaskDialog, 0, &probe);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.label);
        FrameState &frame = frameState();
        // All three fields are set anew for each row, so no row depends on what the one before
        // left behind.
        frame.PendingLayout = r.pending;
        frame.LastChildState = r.lastChild;
        frame.LastFrameState = r.lastFrame;
        probe.modes.clear();
        EXPECT_EQ(WindowResizeAll(program().session(), r.state), r.ownLayout);
        EXPECT_EQ(frame.PendingLayout, r.pendingAfter);
        EXPECT_EQ(frame.LastChildState, r.lastChildAfter);
        EXPECT_EQ(probe.modes, r.layouts);
        // The main window is in its normal state throughout, so the stored frame state ends at 0,
        // also in the last row, which starts from 2.
        EXPECT_EQ(frameState().LastFrameState, 0);
    }
}

// The lookups answer nullptr, not a crash, while no program runs (a window outliving it, a test without one).
TEST(WindowModeWithoutProgramTest, NoWindowIsFoundWhileNoProgramRuns)
{
    // One pair for each kind of window, with differing indexes. The test uses TEST without the
    // fixture, so no program has been set up when the lookups run.
    const std::pair<int, int> kinds[] = {
        {TaskConsole, 0}, {TaskChannel, 0}, {TaskDialog, 3}, {TaskChannelList, 1}, {TaskReader, 1}};
    for (const auto &[kind, index] : kinds)
        EXPECT_EQ(TaskWindow(kind, index), nullptr) << kind;
    EXPECT_EQ(ActiveChildWindow(), nullptr);
}

#include "WindowModeTest.moc"
