// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/mChannel.h"

#include "chat/ChatSlots.h"
#include "chat/ChatWindow.h"
#include "chat/ShortTexte.h"
#include "chat/Userliste.h"
#include "chat/VexButton.h"
#include "chat/VexRichText.h"
#include "chat/WindowMode.h"
#include "common/MsgBox.h"
#include "common/StatusHistory.h"
#include "common/SystemServices.h"
#include "common/TrayAndSounds.h"
#include "core/chat/LineClassifier.h"
#include "core/chat/TaskTable.h"
#include "core/common/TextCore.h"
#include "core/protocol/Srv.h"
#include "core/protocol/TextMacros.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"
#include "platform/RichText.h"
#include "platform/Twips.h"
#include "tools/Matrix.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

#include <algorithm>

namespace {

constexpr int kUserListWidth = 130;
constexpr int kIndicatorWidth = ChatInput::kIndicatorWidth;
constexpr int kScrollWidth = ChatInput::kScrollWidth;
// The window's design distances, in twips: the nick list's left edge when it stands on the left
// (else the text view's), the gap between list and view, the list's top, the gap above the
// operator bar, and how much narrower than the window the quick-text bar is.
constexpr int kEdgeTwips = 10;
constexpr int kViewGapTwips = 5;
constexpr int kListTopTwips = -20;
constexpr int kListGapTwips = 10;
constexpr int kTextsInsetTwips = 100;
// The input line's design: layout record 2 and text style 19.
constexpr int kInputLayout = 2;
constexpr int kInputStyle = 19;
// Quick-text clicks closer together than this are refused.
constexpr qint64 kQuickTextPauseMs = 3000;
const QString kQuickTextWait =
    QStringLiteral("Bitte warte noch einen Moment, bis du die Buttons das Nächstemal einsetzt.");
// Text-view style of the program's own notices (connection lost).
constexpr int kProgramNotice = 17;

// A word clicked in the text view: only the part after a line break, without a trailing ":".
QString cleanNick(const QString &word)
{
    QString nick = word;
    const qsizetype crlf = nick.indexOf(QStringLiteral("\r\n"));
    if (crlf >= 0)
        nick = nick.mid(crlf + 2);
    if (nick.endsWith(u':'))
        nick.chop(1);
    return nick;
}

bool hasOption(int index)
{
    return program().tables().OptionFlags[size_t(index)];
}

} // namespace

mChannel::mChannel(Session &session, QWidget *parent)
    : ChatWindow(session, parent), m_view(new VexRichText(this, &session)),
      m_users(new ::Userliste(this, &session)), m_input(new QLineEdit(this)), m_scroll(new QWidget(this)),
      m_korrektur(new QWidget(this)), m_shortWahl(new QTabBar(this)), m_shortTexte(new ::ShortTexte(this)),
      m_shortButton(new VexButton(this)),
      m_line(m_input, m_scroll, m_korrektur, m_view,
             [this](const QString &line) { AllroundCommand(line, false); })
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The operator bar below the list is as wide as the list: both columns must show.
    m_users->resize(std::max(kUserListWidth, m_shortButton->sizeHint().width()), 200);
    m_scroll->setFixedWidth(kScrollWidth);
    m_korrektur->setFixedWidth(kIndicatorWidth);
    m_scroll->installEventFilter(this);
    m_input->installEventFilter(this);
    setFocusProxy(m_input);
    wireView();
    wireUsers();
    wireBars();
    addPaneKeys();

    // Form load: the view in channel mode and the indicators.
    m_view->ViewMode = 1;
    IsKorrektur();
    connectToProgram();
    if (Program *p = Program::current())
        p->mainMdi().ConnectNickPopup(this); // right clicks on nicks open the main window's nick popup
}

mChannel::~mChannel()
{
    // Only when the frame goes away with the window still open: the slot is freed, the server,
    // the table and the frame are left alone (they are being torn down).
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (Program *p = Program::current(); p && ChannelIndex >= 0 && ChannelIndex < kChannelSlotCount)
        p->chatSlots().ChannelSlot[size_t(ChannelIndex)].Busy = false;
}

void mChannel::wireView()
{
    connect(m_view, &VexRichText::ButtonDown, this, [this](int button) {
        if (button != 2)
            return;
        MainMdi &main = program().mainMdi();
        QMenu *menu = main.TextPopup();
        if (main.Autologing) {
            main.Autologing->setCheckable(true);
            main.Autologing->setChecked(program().chatSlots().ChannelSlot[size_t(ChannelIndex)].AutoSave);
        }
        menu->popup(QCursor::pos());
    });
    connect(m_view, &VexRichText::NickClick, this, [this](const QString &word) {
        const QString nick = cleanNick(word);
        const Srv &srv = program().srv();
        for (int i = 1; i <= m_users->Listcount(); ++i) {
            const QString entry = m_users->entry(i).Nick;
            if (srv.isGleich(entry, nick))
                m_users->SelectItem(entry);
        }
    });
    connect(m_view, &VexRichText::USERKlickD, this, [](const QString &nick) { OpenDialog(nick, true); });
    connect(m_view, &VexRichText::USERMouseR, this,
            [](const QString &word) { frameState().PopupTarget = cleanNick(word) + u'#'; });
    connect(m_view, &VexRichText::ScrollState, this,
            [this](bool scrolling) { m_line.ShowScrollState(scrolling); });
    connect(m_view, &VexRichText::PlainClick, this, &mChannel::OffFocus);
    connect(m_view, &VexRichText::MatrixFound, this, [this](const QString &link, const QString &companion) {
        CollectLink(program().chatSlots().ChannelSlot[size_t(ChannelIndex)], link, companion);
    });
}

void mChannel::wireUsers()
{
    connect(m_users, &::Userliste::popupTargetChanged, this,
            [](const QString &nicks) { frameState().PopupTarget = nicks; });
    connect(m_users, &::Userliste::activated, this, [] {
        const QString &target = frameState().PopupTarget;
        OpenDialog(target.left(target.indexOf(u'#')), true);
    });
}

void mChannel::wireBars()
{
    m_shortWahl->setVisible(false);
    m_shortTexte->setVisible(false);
    connect(m_shortWahl, &QTabBar::tabBarClicked, this, [this] { SetNewFixes(); });
    connect(m_shortWahl, &QTabBar::currentChanged, this, [this] { SetNewFixes(); });
    connect(m_shortTexte, &::ShortTexte::MouseClick, this, &mChannel::QuickTextClick);
    connect(m_shortTexte, &::ShortTexte::HoverButton, this, &mChannel::QuickTextHover);
    connect(m_shortTexte, &::ShortTexte::HoverEnd, this, [] { ShowStatusMessage(true); });
    connect(m_shortButton, &VexButton::OperatorClick, this, &mChannel::OperatorAction);
}

QList<QWidget *> mChannel::panes() const
{
    return {m_input, m_view->surface(), m_users, m_shortWahl, m_shortTexte, m_shortButton};
}

QString mChannel::channelName() const
{
    return program().chatSlots().ChannelSlot[size_t(ChannelIndex)].Name;
}

void mChannel::CLSs()
{
    m_view->Clear();
}

void mChannel::IsKorrektur()
{
    m_line.IsKorrektur();
}

void mChannel::SetNewAreas()
{
    FillQuickTextTabs(m_shortWahl, m_shortTexte, QuickTextPair::Channel);
    // The tab row has a height only once it has tabs.
    if (isVisible())
        FormResize(1);
}

void mChannel::SetNewFixes()
{
    FillQuickTextButtons(m_shortWahl, m_shortTexte, QuickTextPair::Channel);
}

QString mChannel::quickText(int category, int entry) const
{
    return QuickTextContent(category, entry, QuickTextPair::Channel);
}

void mChannel::notice(const QString &text)
{
    GetCanvas(text, ColourNotice);
}

void mChannel::OperatorAction(int index)
{
    QString list = m_users->GetMark();
    if (!list.contains(u'#'))
        list += u'#';
    const QString channel = channelName();
    Program &p = program();
    Srv &srv = p.srv();
    // Every nick is followed by "#"; the text after the last one is no nick.
    QStringList nicks = list.split(u'#');
    nicks.removeLast();
    for (const QString &nick : nicks) {
        switch (index) {
        case 0:
            srv.Kickban(nick, channel);
            break;
        case 1:
            matrix().ShowChannel(channel);
            break;
        case 2:
            srv.MuteUser(nick, channel);
            break;
        case 3:
            srv.DeMuteUser(nick, channel);
            break;
        case 4:
            srv.KickUser(nick, channel);
            break;
        case 5:
            srv.Warn(nick, channel, ChannelIndex);
            break;
        case 6:
            srv.SetOp(nick, channel);
            break;
        case 7:
            srv.DelOp(nick, channel);
            break;
        case 8:
            srv.IgnoreUser(nick);
            break;
        case 9:
            srv.GetUserIP(nick);
            if (hasOption(36))
                srv.GetUserinfo(nick);
            break;
        default:
            return;
        }
    }
}

void mChannel::QuickTextClick(int index)
{
    if (m_buttonClickTime.isValid() && m_buttonClickTime.elapsed() < kQuickTextPauseMs) {
        notice(kQuickTextWait);
        return;
    }
    m_buttonClickTime.start();
    const std::optional<QString> text = QuickTextLine(m_shortWahl, index, QuickTextPair::Channel);
    if (!text)
        return;
    if (!text->isEmpty())
        AllroundCommand(*text, true);
    OffFocus();
}

void mChannel::QuickTextHover(int index)
{
    ShowQuickTextHint(m_shortWahl, index, QuickTextPair::Channel, [this](const QString &text) {
        return ChannelTextMacros(program().session(), text, ChannelIndex);
    });
}

void mChannel::QuickTextByCode(const QString &code)
{
    if (code.size() != 2 || m_inQuickCode)
        return;
    const int category = code.at(0).toLower().unicode() - 96;
    const int entry = code.at(1).isDigit() ? code.at(1).digitValue() : 0;
    if (category <= 0 || category >= 10 || entry <= 0 || entry >= 10)
        return;
    const QString text = quickText(category, entry);
    // A quick text that names a quick text again would never end.
    const QString head = text.left(2).toLower();
    if (text.isEmpty() || head == u"/p" || head == u".p")
        return;
    m_inQuickCode = true;
    Kommand1(text, false);
    m_inQuickCode = false;
}

void mChannel::onDisconnected(bool byUser)
{
    if (m_unloaded)
        return;
    program().chatSlots().ChannelSlot[size_t(ChannelIndex)].OwnLevel = 0;
    PrintConnectionLost(m_view, kProgramNotice, byUser);
    m_shortButton->Disable(1);
}

void mChannel::onReconnected()
{
    if (!m_unloaded)
        PrintConnectionRebuilt(m_view, kProgramNotice);
}

void mChannel::PrintText(const ChatLine &line)
{
    m_view->text(line.shown, line.colour, line.highlights);
}

void mChannel::PrintText(QString &text, const QString &nick)
{
    const ChatLine line = program().session().lineClassifier().channelLine(nick, text);
    PrintText(line);
    text.remove(0, line.bodyFrom);
}

void mChannel::PrintText(const QString &text, const QString &nick)
{
    PrintText(program().session().lineClassifier().channelLine(nick, text));
}

void mChannel::GetCanvas(const QString &text, int colour, bool mayHighlight)
{
    if (colour == ColourTopic && hasOption(7)) {
        if (text.isEmpty())
            return;
        m_view->text(QStringLiteral("[Topic] ") + text, colour);
        return;
    }
    m_view->text(text, colour, mayHighlight);
}

void mChannel::NeueWerte()
{
    m_users->REFRESHit();
    m_view->REFRESHit(QString(), -1, QString(), false);
    m_line.ApplyDesign(kInputLayout, kInputStyle);
    // The input line's height follows its font.
    if (isVisible())
        FormResize(1);
}

void mChannel::FormResize(int)
{
    const int w = width();
    const int h = height();
    if (w <= 0)
        return;
    Program &p = program();
    const bool listLeft = p.tables().Design.oUserliste;
    const int inputHeight = m_input->sizeHint().height();
    const int tabHeight = m_shortWahl->sizeHint().height();
    const int textsHeight = m_shortTexte->sizeHint().height();
    // A window too small for every control gives up the nick list (with its operator buttons) in
    // width and the button bars in height, so that a line of text and the input line stay.
    const QSize readable = ReadableViewSize(m_view);
    const bool list = w - m_users->width() >= readable.width();
    const bool buttons = hasOption(9) && h - inputHeight - tabHeight - textsHeight >= readable.height();
    m_users->setVisible(list);
    m_shortButton->setVisible(list);
    const int listWidth = list ? m_users->width() : 0;
    const int barsHeight = buttons ? tabHeight + textsHeight : 0;
    const int viewHeight = h - inputHeight - barsHeight;
    const int listX = listLeft ? TwipsToPixels(kEdgeTwips) : w - listWidth;
    const int viewLeft = listLeft ? listWidth + TwipsToPixels(kViewGapTwips) : TwipsToPixels(kEdgeTwips);
    const int viewBottom = std::max(viewHeight, 0);
    m_view->setGeometry(viewLeft, 0, w - listWidth, viewBottom);
    // A window too short for the list and the operator buttons gives the list no room and cuts the
    // buttons at the input line; a control left at an earlier size would stand over the others.
    const int operatorHeight = m_shortButton->sizeHint().height();
    const int listTop = TwipsToPixels(kListTopTwips);
    const int listHeight = std::max(viewHeight - operatorHeight - TwipsToPixels(kListGapTwips), 0);
    if (list) {
        m_users->setGeometry(listX, listTop, listWidth, listHeight);
        const int operatorTop = listTop + listHeight;
        m_shortButton->setGeometry(listX, operatorTop, listWidth,
                                   std::clamp(viewBottom - operatorTop, 0, operatorHeight));
    }
    m_korrektur->setGeometry(0, viewBottom, kIndicatorWidth, inputHeight);
    const int inputWidth = w - kIndicatorWidth - kScrollWidth;
    m_input->setGeometry(kIndicatorWidth, viewBottom, std::max(inputWidth, 0), inputHeight);
    m_scroll->setGeometry(kIndicatorWidth + std::max(inputWidth, 0), viewBottom, kScrollWidth, inputHeight);
    if (buttons) {
        // The tab row is a widget of its own here: the quick-text bar sits right below it.
        const int tabTop = viewBottom + inputHeight;
        m_shortWahl->setGeometry(0, tabTop, w, tabHeight);
        m_shortTexte->setGeometry(0, tabTop + tabHeight, std::max(w - TwipsToPixels(kTextsInsetTwips), 0),
                                  textsHeight);
    } else {
        m_shortWahl->setGeometry(0, 0, 0, tabHeight);
        m_shortTexte->setGeometry(0, 0, 0, textsHeight);
    }
    m_shortWahl->setVisible(buttons);
    m_shortTexte->setVisible(buttons);
}

void mChannel::FormUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    Program *p = Program::current();
    if (!p || ChannelIndex < 0 || ChannelIndex >= kChannelSlotCount)
        return;
    ChatSlot &slot = p->chatSlots().ChannelSlot[size_t(ChannelIndex)];
    if (hasMatrix())
        matrix().RemoveChannel(slot.Name);
    SetActiveAntiFlicker();
    if (p->hasSrv())
        p->srv().LeaveChannel(slot.Name);
    p->tasks().RemoveTaskEntry(TaskChannel, ChannelIndex);
    PlaySoundEvent(2);
    slot.OpPending = 0;
    slot.Spare2 = 0;
    slot.Topic.clear();
    slot.OwnLevel = 0;
    slot.BanList.clear();
    slot.CssList.clear();
    slot.UrlList.clear();
    slot.LastJoined.clear();
    slot.Spare.clear();
    slot.StatSetOP = slot.StatDelOP = slot.StatJoin = slot.StatLeave = slot.StatMsg = slot.StatKicks = 0;
    m_line.clearHistory();
    AutoSaveLog(1, ChannelIndex);
    slot.Busy = false;
    m_users->endt();
}

void mChannel::OffFocus()
{
    m_input->setFocus();
}

void mChannel::AllroundCommand(const QString &text, bool, const ValueText &values)
{
    RunLine(text, values);
    m_line.HistoryAdd(values.fill(text));
}

void mChannel::RunLine(const QString &text, const ValueText &values)
{
    // A value's "/" is a mark here, so only the line's own first character starts a command.
    if (text.startsWith(u'/') || text.startsWith(u'.'))
        Kommand1(text, false, values);
    else
        SendChannelText(text, values);
}

void mChannel::SendChannelText(const QString &text, const ValueText &values)
{
    program().srv().SendChannel(channelName(), text, values, ChannelIndex);
}

void mChannel::CompleteNick()
{
    const QString t = m_input->text();
    const int c = m_input->hasSelectedText() ? m_input->selectionStart() : m_input->cursorPosition();
    if (t.size() < 2 || c == 0)
        return;
    // Positions as the line counts them: 1-based, the caret after character c.
    const qsizetype s = t.lastIndexOf(u' ', c - 1) + 1;
    const QString before = t.left(s);
    const qsizetype blank = t.indexOf(u' ', c - 1);
    const qsizetype e = blank <= 0 ? t.size() : blank;
    // A blank right before the caret leaves no word to complete.
    if (e - s <= 0)
        return;
    const QString word = t.mid(s, e - s);
    const QString after = t.mid(e);
    const QString nick = m_users->NickComplete(word);
    if (nick.isEmpty())
        return;
    const QString line = before + nick + after;
    m_input->setText(line);
    // Only the input line changes: the user sends it with Enter when it is what they meant.
    m_input->setCursorPosition(int(c - word.size() + nick.size()));
}

std::optional<bool> mChannel::Text1_KeyDown(int key, Qt::KeyboardModifiers shift)
{
    // Tab alone completes: a key pressed for something else (Ctrl+V, a colon) never does.
    if (key != Qt::Key_Tab || (shift & ~Qt::KeypadModifier))
        return std::nullopt;
    CompleteNick();
    return true;
}

bool mChannel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (const std::optional<bool> used = Text1_KeyDown(key->key(), key->modifiers()))
            return *used;
    }
    if (m_line.filter(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void mChannel::Form_Activate()
{
    Program &p = program();
    frameState().CurrentChannelName = channelName();
    SetNewFixes();
    if (p.hasMainMdi())
        p.mainMdi().setForeGround(p.tasks().FindTaskByIndex(TaskChannel, ChannelIndex), false, false,
                                  TaskChannel, ChannelIndex);
}
