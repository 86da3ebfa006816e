// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/mDialog.h"

#include "chat/ChatColours.h"
#include "chat/ChatSlots.h"
#include "chat/ChatWindow.h"
#include "chat/ShortTexte.h"
#include "chat/VexRichText.h"
#include "chat/WindowMode.h"
#include "common/MsgBox.h"
#include "common/StatusHistory.h"
#include "common/SystemServices.h"
#include "core/Session.h"
#include "core/chat/LineClassifier.h"
#include "core/chat/TaskTable.h"
#include "core/common/TextCore.h"
#include "core/protocol/Srv.h"
#include "core/protocol/TextMacros.h"
#include "mainwin/FrameState.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"
#include "platform/RichText.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

QString mDialog::LocationPage = QString(kCommunityHost) + QStringLiteral("/area/localizer2.php?ip=");

namespace {

constexpr int kIndicatorWidth = ChatInput::kIndicatorWidth;
constexpr int kScrollWidth = ChatInput::kScrollWidth;
// The window's design distances, in twips: the text view reaches this far above the window, so
// its top edge stays hidden; it starts this far from the left and is this much narrower than the
// window; the quick-text bar is inset by this much on each side.
constexpr int kViewOverlapTwips = 40;
constexpr int kViewLeftTwips = 10;
constexpr int kViewInsetTwips = 15;
constexpr int kQuickMarginTwips = 50;
// The input line's design: layout record 4 and text style 29.
constexpr int kInputLayout = 4;
constexpr int kInputStyle = 29;

bool hasOption(Session &session, int index)
{
    return session.tables().OptionFlags[size_t(index)];
}

} // namespace

mDialog::mDialog(Session &session, QWidget *parent)
    : ChatWindow(session, parent), m_view(new VexRichText(this, &session)), m_input(new QLineEdit(this)),
      m_tabs(new QTabBar(this)), m_quick(new ::ShortTexte(this)), m_scroll(new QWidget(this)),
      m_korrektur(new QWidget(this)), m_line(session, m_input, m_scroll, m_korrektur, m_view,
                                             [this](const QString &line) { AllroundCommand(line); })
{
    m_scroll->installEventFilter(this);
    m_input->installEventFilter(this);
    setFocusProxy(m_input);
    wireControls();
    addPaneKeys();

    // Form load: the view in dialog mode and the indicators.
    m_view->ViewMode = 3;
    IsKorrektur();
    connectToProgram();
}

QList<QWidget *> mDialog::panes() const
{
    return {m_input, m_view->surface(), m_tabs, m_quick};
}

mDialog::~mDialog()
{
    // Only when the frame goes away with the window still open: the slot is freed, the table
    // and the frame are left alone (they are being torn down).
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (DialogIndex >= 0 && DialogIndex < kDialogSlotCount) {
        ChatSlot &s = slot();
        s.RequestTag.clear();
        s.Busy = false;
        s.Shown = false;
    }
}

void mDialog::setVisible(bool visible)
{
    ChatWindow::setVisible(visible);
    if (DialogIndex >= 0 && DialogIndex < kDialogSlotCount)
        slot().Shown = !isHidden();
}

void mDialog::wireControls()
{
    connect(m_view, &VexRichText::ButtonDown, this, [this](int button) {
        if (button != 2 || !hasMainMdi())
            return;
        MainMdi &main = mainMdi();
        QMenu *menu = main.TextPopup();
        main.SetPopupModeDia(0);
        if (main.Autologing) {
            main.Autologing->setCheckable(true);
            main.Autologing->setChecked(slot().AutoSave);
        }
        menu->popup(QCursor::pos());
    });
    connect(m_view, &VexRichText::ScrollState, this,
            [this](bool scrolling) { m_line.ShowScrollState(scrolling); });
    connect(m_view, &VexRichText::PlainClick, this, [this] { m_input->setFocus(); });
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int) { SetNewFixes(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int) { SetNewFixes(); });
    connect(m_quick, &::ShortTexte::MouseClick, this, &mDialog::ShortTexte_Click);
    connect(m_quick, &::ShortTexte::HoverButton, this, &mDialog::ShortTexte_Hover);
    connect(m_quick, &::ShortTexte::HoverEnd, this, [] { ShowStatusMessage(true); });
}

ChatSlot &mDialog::slot() const
{
    return session().chatSlots().DialogSlot[size_t(DialogIndex)];
}

QString mDialog::partner() const
{
    return slot().Name;
}

void mDialog::IsKorrektur()
{
    m_line.IsKorrektur();
}

QString mDialog::quickText(int category, int entry) const
{
    return QuickTextContent(session(), category, entry, QuickTextPair::Dialog);
}

void mDialog::SetNewAreas()
{
    FillQuickTextTabs(session(), m_tabs, m_quick, QuickTextPair::Dialog);
    // The tab row has a height only once it has tabs.
    if (isVisible())
        FormResize(1);
}

void mDialog::SetNewFixes()
{
    FillQuickTextButtons(session(), m_tabs, m_quick, QuickTextPair::Dialog);
}

void mDialog::CLSs()
{
    m_view->Clear();
}

void mDialog::PrintText(const ChatLine &line)
{
    GetCanvas(line.shown, line.colour);
}

void mDialog::PrintText(const QString &nick, const QString &text)
{
    PrintText(session().lineClassifier().dialogLine(nick, text));
}

void mDialog::GetCanvas(const QString &text, int colour)
{
    m_view->text(text, colour);
}

void mDialog::NeueWerte()
{
    m_view->REFRESHit(QString(), -1, QString(), false);
    m_line.ApplyDesign(kInputLayout, kInputStyle);
    // The input line's height follows its font.
    if (isVisible())
        FormResize(1);
}

void mDialog::FormResize(int)
{
    const int w = width();
    const int h = height();
    if (w <= 0)
        return;
    const int tabHeight = m_tabs->sizeHint().height();
    const int quickHeight = m_quick->sizeHint().height();
    // Too short for everything, the button bars go first: a line of text and the input line stay.
    const bool buttons =
        hasOption(session(), 13) &&
        h - m_input->sizeHint().height() - tabHeight - quickHeight >= ReadableViewSize(m_view).height();
    const int bar = buttons ? tabHeight + quickHeight : 0;
    const int inputHeight = m_input->sizeHint().height();
    const int overlap = TwipsToPixels(kViewOverlapTwips);
    const int viewHeight = std::max(h - inputHeight - bar + overlap, 0);
    m_view->setGeometry(TwipsToPixels(kViewLeftTwips), -overlap, std::abs(w - TwipsToPixels(kViewInsetTwips)),
                        viewHeight);
    const int inputTop = std::max(viewHeight - overlap, 0);
    const int inputWidth = std::max(w - kIndicatorWidth - kScrollWidth, 0);
    m_korrektur->setGeometry(0, inputTop, kIndicatorWidth, inputHeight);
    m_input->setGeometry(kIndicatorWidth, inputTop, inputWidth, inputHeight);
    m_scroll->setGeometry(kIndicatorWidth + inputWidth, inputTop, kScrollWidth, inputHeight);
    m_tabs->setVisible(buttons);
    m_quick->setVisible(buttons);
    if (!buttons)
        return;
    // The tab row is a widget of its own here: the quick-text bar sits right below it.
    const int tabTop = inputTop + inputHeight;
    const int margin = TwipsToPixels(kQuickMarginTwips);
    m_tabs->setGeometry(0, tabTop, w, tabHeight);
    m_quick->setGeometry(margin, tabTop + tabHeight, std::max(w - 2 * margin, 0), quickHeight);
}

void mDialog::FormUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (DialogIndex < 0 || DialogIndex >= kDialogSlotCount)
        return;
    SetActiveAntiFlicker();
    hide();
    session().tasks().RemoveTaskEntry(TaskDialog, DialogIndex);
    m_line.clearHistory();
    ChatSlot &s = slot();
    // A location look-up still waiting for the partner's address is dropped with the window.
    s.RequestTag.clear();
    AutoSaveLog(session(), 2, DialogIndex);
    s.Busy = false;
}

void mDialog::AllroundCommand(const QString &text, const ValueText &values)
{
    // A value's "/" is a mark here, so only the line's own first character starts a command.
    if (text.startsWith(u'/') || text.startsWith(u'.'))
        DialogCommand(text, values);
    else
        SendToPartner(text, values);
    m_line.HistoryAdd(values.fill(text));
}

void mDialog::SendToPartner(const QString &text, const ValueText &values)
{
    if (values.fill(text).trimmed().isEmpty())
        return;
    ValueText all = values;
    session().srv().SendUser(partner(), all.fill(DialogTextMacros(session(), text, DialogIndex, all)));
}

void mDialog::QuickTextByCode(const QString &code)
{
    if (code.size() != 2 || m_inQuickCode)
        return;
    const int category = code.at(0).toLower().unicode() - 96;
    const int entry = code.at(1).digitValue();
    const QString text = quickText(category, entry);
    // A quick text that names a quick text again would never end, whatever its prefix.
    if (text.isEmpty() || text.left(2).toLower() == u"/p")
        return;
    m_inQuickCode = true;
    DialogCommand(text, {});
    m_inQuickCode = false;
}

void mDialog::ShortTexte_Click(int index)
{
    const std::optional<QString> text = QuickTextLine(session(), m_tabs, index, QuickTextPair::Dialog);
    if (!text)
        return;
    if (!text->isEmpty())
        AllroundCommand(*text);
    m_input->setFocus();
}

void mDialog::ShortTexte_Hover(int index)
{
    ShowQuickTextHint(session(), m_tabs, index, QuickTextPair::Dialog,
                      [this](const QString &text) { return DialogTextMacros(session(), text, DialogIndex); });
}

void mDialog::onDisconnected(bool byUser)
{
    if (m_unloaded)
        return;
    PrintConnectionLost(session(), m_view, ColourDiaResult, byUser);
}

void mDialog::onReconnected()
{
    if (!m_unloaded)
        PrintConnectionRebuilt(m_view, ColourDiaResult);
}

bool mDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (m_line.filter(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void mDialog::Form_Activate()
{
    if (frameState().PendingLayout || m_unloaded)
        return;
    SetNewFixes();
    // The task button's activity marking starts again with the next unread line.
    slot().LineCount = 0;
    if (hasMainMdi())
        mainMdi().setForeGround(session().tasks().FindTaskByIndex(TaskDialog, DialogIndex), false, false,
                                TaskDialog, DialogIndex);
}
