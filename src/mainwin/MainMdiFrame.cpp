// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "chat/WindowMode.h"
#include "common/StatusHistory.h"
#include "common/SystemServices.h"
#include "common/TrayAndSounds.h"
#include "core/Session.h"
#include "core/chat/TaskTable.h"
#include "core/common/Settings.h"
#include "core/options/SettingsStore.h"
#include "core/protocol/Srv.h"
#include "mainwin/FrameState.h"
#include "mainwin/WidgetSessionUi.h"
#include "options/aOptionen.h"
#include "platform/Twips.h"
#include "tools/nReader.h"

#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

#include <array>

namespace {

constexpr int kPanelCount = 5; // panels 1..4; 0 is not used
// "Interne Mails", the page a mail notice opens.
constexpr int kMailBookmark = 2;
constexpr int kChannelSlots = 9;
constexpr int kDialogSlots = 17;
constexpr int kArrowsWidth = 40;

int frameState(const QWidget *window)
{
    if (window->isMinimized())
        return 1;
    return window->isMaximized() ? 2 : 0;
}

} // namespace

// The frame's own state that other units need not see: the panels' click actions, and the watcher
// of the frame's size and state and of clicks on the panels.
class MainMdiFrame : public QObject
{
public:
    explicit MainMdiFrame(MainMdi *main) : QObject(main), m_main(main) {}

    std::array<StatusTag, kPanelCount> tags;
    std::array<QLabel *, kPanelCount> panels{};

    void keepInnerSize()
    {
        FrameState &frame = frameState();
        frame.FrameInnerWidth = PixelsToTwips(m_main->mdiArea()->width());
        frame.FrameInnerHeight = PixelsToTwips(m_main->mdiArea()->height());
    }

    // A frame made smaller must not leave a window's input line and close box out of reach.
    void keepChildrenInside()
    {
        // The area's own resize lays out its viewport only after this filter ran: the viewport
        // still has the old size here, the area's contents already the new one.
        const QRect contents = m_main->mdiArea()->contentsRect();
        const QRect area(QPoint(), contents.size());
        if (area.isEmpty())
            return;
        for (QMdiSubWindow *sub : m_main->mdiArea()->subWindowList()) {
            if (sub->isMinimized() || sub->isMaximized())
                continue;
            const QRect inside = fitInside(sub->geometry(), area);
            if (inside != sub->geometry())
                sub->setGeometry(inside);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_main) {
            if (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange)
                m_main->MDIForm_Resize();
            // A frame moved without a change of size comes back where the user left it.
            else if (event->type() == QEvent::Move)
                m_main->storeFrameGeometry();
        } else if (watched == m_main->mdiArea()) {
            if (event->type() == QEvent::Resize) {
                keepInnerSize();
                keepChildrenInside();
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            for (int i = 1; i < kPanelCount; ++i) {
                if (watched == panels[i] && mouse->button() == Qt::LeftButton &&
                    panels[i]->rect().contains(mouse->position().toPoint()))
                    m_main->StatusBar1_PanelClick(i);
            }
        }
        return false;
    }

private:
    MainMdi *m_main;
};

MainMdiFrame &MainMdi::frame()
{
    if (!m_frame) {
        m_frame = new MainMdiFrame(this);
        for (int i = 0; i < kPanelCount; ++i)
            m_frame->panels[i] = m_panels[i];
    }
    return *m_frame;
}

void MainMdi::SetupFrame()
{
    if (HScroll1)
        return;
    MainMdiFrame &f = frame();

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setRange(1, 3);
    HScroll1->setValue(2);
    HScroll1->setPageStep(1);
    HScroll1->setFixedWidth(kArrowsWidth);
    connect(HScroll1, &QScrollBar::valueChanged, this, &MainMdi::HScroll1_Change);

    // The arrows, then the message panel, then the fixed panels. The message panel takes the width
    // the others leave, so a long message never widens the frame.
    QStatusBar *bar = statusBar();
    bar->removeWidget(m_panels[0]);
    m_panels[0]->hide();
    bar->removeWidget(m_panels[1]);
    bar->insertWidget(0, HScroll1);
    m_panels[1]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->insertWidget(1, m_panels[1], 1);
    HScroll1->show();
    m_panels[1]->show();

    installEventFilter(&f);
    m_mdi->installEventFilter(&f);
    for (int i = 1; i < kPanelCount; ++i)
        m_panels[i]->installEventFilter(&f);
    f.keepInnerSize();

    connect(&*sessionEvents(), &SessionEvents::panelText, this,
            [this](int panel, const QString &text) { SetStatusPanel(panel, text); });
}

void MainMdi::MDIForm_Resize()
{
    // The task bar is laid out once the resizing has settled.
    if (Timer2)
        Timer2->start();
    frame().keepInnerSize();
    const int state = frameState(this);

    if (hasOptionsDialog()) {
        aOptionen &options = optionsDialog();
        if (state == 1 && options.isVisible()) {
            options.hide();
            OptionsHiddenByMinimise = true;
        } else if (state != 1 && OptionsHiddenByMinimise) {
            options.show();
            OptionsHiddenByMinimise = false;
        }
    }

    if (frameState().LastChildState == 2)
        FormResizeAll(m_session, 2);

    storeFrameGeometry();

    if (state == 1 && m_session.tables().OptionFlags[OptionHideWhenMinimised])
        TrayIcon(true, false);
}

void MainMdi::storeFrameGeometry()
{
    const int state = frameState(this);
    if (frameState().LoadComplete && !m_session.paths().OptionsPfad.isEmpty()) {
        const QRect g = geometry();
        m_session.settings().saveWindowPlace(QStringLiteral("OptionY"), state, PixelsToTwips(g.width()),
                                             PixelsToTwips(g.height()), PixelsToTwips(g.top()),
                                             PixelsToTwips(g.left()));
    }
}

void MainMdi::SetStatusPanel(int panel, const QString &text, const StatusTag &tag)
{
    if (panel < 1 || panel >= kPanelCount)
        return;
    frame().tags[panel] = tag;
    QLabel *label = m_panels[panel];
    if (label->text() == text)
        return;
    // The status bar answers any new layout by painting itself whole, and the traffic panel's
    // text changes several times a second while lines come in. So a fixed panel keeps its size
    // while its text fits and only ever grows: new text then repaints just that panel.
    if (panel >= 2 && label->isVisible())
        label->setFixedSize(label->size());
    label->setText(text);
    if (label->maximumWidth() != QWIDGETSIZE_MAX && label->sizeHint().width() > label->width())
        label->setFixedWidth(label->sizeHint().width());
}

void MainMdi::SetStatusPanel(int panel, const QString &text)
{
    SetStatusPanel(panel, text, StatusTag::none());
}

StatusTag MainMdi::StatusPanelTag(int panel) const
{
    if (panel < 1 || panel >= kPanelCount || !m_frame)
        return StatusTag::none();
    return m_frame->tags[panel];
}

void MainMdi::StatusBar1_PanelClick(int panel)
{
    const StatusTag tag = StatusPanelTag(panel);
    switch (tag.kind) {
    case StatusTag::Kind::None:
        return;
    case StatusTag::Kind::Clip:
        CopyToClipboard(tag.value);
        return;
    case StatusTag::Kind::Url:
        emit statusUrlRequested(tag.value);
        return;
    case StatusTag::Kind::IgnoreList:
        emit statusListsRequested(3);
        return;
    case StatusTag::Kind::Mail: {
        emit statusReaderRequested(
            nReader::FillPlaceholders(m_session, m_session.tables().BookmarkTable[kMailBookmark].Url));
        return;
    }
    case StatusTag::Kind::Nick:
        emit statusDialogRequested(tag.value);
        return;
    }
}

void MainMdi::HScroll1_Change(int value)
{
    if (value != 1 && value != 3)
        return;
    StatusHistoryStep(value == 3);
    if (HScroll1)
        HScroll1->setValue(2);
}

void MainMdi::CloseWindows(bool dialoge)
{
    for (int slot = 0; slot < kChannelSlots; ++slot)
        CloseChildWindow(TaskWindow(TaskChannel, slot));
    if (dialoge) {
        for (int slot = 0; slot < kDialogSlots; ++slot)
            CloseChildWindow(TaskWindow(TaskDialog, slot));
    }
    const TaskTable &tasks = m_session.tasks();
    if (tasks.ChannelListTask != 0)
        CloseChildWindow(TaskWindow(TaskChannelList, 1));
    if (tasks.ReaderTask != 0)
        CloseChildWindow(TaskWindow(TaskReader, 1));
}
