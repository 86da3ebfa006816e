#include "chat/mDialog.h"

#include "chat/ChatSlots.h"
#include "chat/ShortTexte.h"
#include "chat/TaskTable.h"
#include "chat/VexRichText.h"
#include "chat/WindowMode.h"
#include "common/Macros.h"
#include "common/MsgBox.h"
#include "common/StatusHistory.h"
#include "common/SystemServices.h"
#include "common/TextServices.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"
#include "protocol/Srv.h"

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

constexpr int kIndicatorWidth = 6;
constexpr int kScrollWidth = 14;
// The text view reaches this far above the window, so its top edge stays hidden.
constexpr int kViewOverlap = 40;
constexpr int kQuickTop = 40;
constexpr int kQuickMargin = 50;
const QColor kFollowing(0xE0, 0xE0, 0xE0);
const QColor kHalted(0, 0, 0);
// &HC00000 as the system writes colours (&H00BBGGRR): a dark blue.
const QColor kKorrekturOn(0, 0, 0xC0);
const QColor kKorrekturOff(0xE0, 0xE0, 0xE0);
// The input line's design: layout record 4 and text style 29.
constexpr int kInputLayout = 4;
constexpr int kInputStyle = 29;

void paintIndicator(QWidget *indicator, const QColor &colour)
{
    QPalette palette = indicator->palette();
    palette.setColor(QPalette::Window, colour);
    indicator->setPalette(palette);
}

bool hasOption(int index)
{
    return program().tables().OptionFlags[size_t(index)];
}

QString trimLeadingBlanks(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return text.mid(i);
}

} // namespace

mDialog::mDialog(QWidget *parent)
    : QWidget(parent), m_view(new VexRichText(this)), m_input(new QLineEdit(this)), m_tabs(new QTabBar(this)),
      m_quick(new ::ShortTexte(this)), m_scroll(new QWidget(this)), m_korrektur(new QWidget(this))
{
    for (QWidget *indicator : {m_scroll, m_korrektur})
        indicator->setAutoFillBackground(true);
    paintIndicator(m_scroll, kFollowing);
    m_scroll->installEventFilter(this);
    m_input->installEventFilter(this);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_quick->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_input);
    wireControls();

    // Form load: the view in dialog mode and the indicators.
    m_view->ViewMode = 3;
    IsKorrektur();
    if (Program *p = Program::current(); p && p->hasMainMdi()) {
        connect(p->mainMdi().mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            if (sub && sub->widget() == this)
                Form_Activate();
        });
    }
    resize(500, 300);
}

mDialog::~mDialog()
{
    // Only when the frame goes away with the window still open: the slot is freed, the table
    // and the frame are left alone (they are being torn down).
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (Program *p = Program::current(); p && DialogIndex >= 0 && DialogIndex < kDialogSlotCount) {
        p->chatSlots().DialogSlot[size_t(DialogIndex)].RequestTag.clear();
        p->chatSlots().DialogSlot[size_t(DialogIndex)].Busy = false;
    }
}

void mDialog::wireControls()
{
    connect(m_view, &VexRichText::ButtonDown, this, [this](int button) {
        if (button != 2 || !program().hasMainMdi())
            return;
        MainMdi &main = program().mainMdi();
        QMenu *menu = main.TextPopup();
        main.SetPopupModeDia(0);
        if (main.Autologing) {
            main.Autologing->setCheckable(true);
            main.Autologing->setChecked(slot().AutoSave);
        }
        menu->popup(QCursor::pos());
    });
    connect(m_view, &VexRichText::ScrollState, this,
            [this](bool scrolling) { paintIndicator(m_scroll, scrolling ? kFollowing : kHalted); });
    connect(m_view, &VexRichText::PlainClick, this, [this] { m_input->setFocus(); });
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int) { SetNewFixes(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int) { SetNewFixes(); });
    connect(m_quick, &::ShortTexte::MouseClick, this, &mDialog::ShortTexte_Click);
    connect(m_quick, &::ShortTexte::HoverButton, this, &mDialog::ShortTexte_Hover);
    connect(m_quick, &::ShortTexte::HoverEnd, this, [] { ShowStatusMessage(true); });
}

ChatSlot &mDialog::slot() const
{
    return program().chatSlots().DialogSlot[size_t(DialogIndex)];
}

QString mDialog::partner() const
{
    return slot().Name;
}

void mDialog::IsKorrektur()
{
    paintIndicator(m_korrektur, hasOption(4) ? kKorrekturOn : kKorrekturOff);
}

QString mDialog::quickText(int category, int entry) const
{
    if (category < 1 || category > 10 || entry < 1 || entry > 9)
        return QString();
    return program().tables().ShortTextTable[size_t(category)][size_t(entry)].Content2;
}

void mDialog::SetNewAreas()
{
    const auto &table = program().tables().ShortTextTable;
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    for (int c = 1; c <= 10; ++c) {
        const QString name = table[size_t(c)][0].Name2;
        if (name.isEmpty())
            break;
        m_tabs->addTab(EscapeAmpersand(name));
    }
    if (m_tabs->count() > 0)
        SetNewFixes();
}

void mDialog::SetNewFixes()
{
    const int category = m_tabs->currentIndex() + 1;
    if (category < 1 || category > 10)
        return;
    const auto &entries = program().tables().ShortTextTable[size_t(category)];
    ::ShortTexte::Texts captions;
    for (int i = 1; i <= ::ShortTexte::kTextCount; ++i)
        captions[size_t(i - 1)] = entries[size_t(i)].Name2;
    m_quick->SetButtons(captions);
}

void mDialog::CLSs()
{
    m_view->Clear();
}

void mDialog::PrintText(const QString &nick, QString &text)
{
    const Srv &srv = program().srv();
    const bool own = srv.isGleich(nick, srv.Nickname);
    if (text.startsWith(QLatin1String("/me")) || text.startsWith(QLatin1String(".me"))) {
        text = u' ' + trimLeadingBlanks(text.mid(3));
        PrintDialogLine(nick + text, own ? ColourDiaOwnAction : ColourDiaPartnerAction);
        return;
    }
    if (text.left(5).toLower() == u"/echo") {
        text = trimLeadingBlanks(text.mid(5));
        // An echo names no author, unlike the channel's.
        GetCanvas(FindWholeWord(QStringLiteral("[>>] ") + text, QStringLiteral("/me"), nick, true),
                  own ? ColourDiaOwnAction : ColourDiaPartnerAction);
        return;
    }
    PrintDialogLine(nick + QStringLiteral(": ") + text, own ? ColourDiaOwn : ColourDiaPartner);
}

void mDialog::PrintText(const QString &nick, const QString &text)
{
    QString copy = text;
    PrintText(nick, copy);
}

void mDialog::PrintDialogLine(const QString &line, int colour)
{
    // Away and note replies stand out; a line of one word after the nick is never one.
    const qsizetype first = line.indexOf(u' ');
    if (first >= 0 && line.indexOf(u' ', first + 1) >= 0) {
        const QString word = line.mid(first + 1, 4).toLower();
        if (word == u"away" || word == u"note")
            colour = ColourDiaReply;
    }
    GetCanvas(line, colour);
}

void mDialog::GetCanvas(const QString &text, int colour)
{
    m_view->text(text, colour);
}

void mDialog::NeueWerte()
{
    m_view->REFRESHit(QString(), -1, QString(), false);
    Program *p = Program::current();
    if (!p || !p->hasOptions())
        return;
    const aOptionen &o = p->options();
    const aOptionen::StyleLine &style = o.Style[kInputStyle];
    const aOptionen::ViewFont &view = o.ViewLayout[kInputLayout];
    QFont font = m_input->font();
    if (!view.FontName.isEmpty())
        font.setFamily(view.FontName);
    if (view.FontSize > 0)
        font.setPointSize(view.FontSize);
    font.setBold(style.Bold);
    font.setItalic(style.Italic);
    font.setUnderline(style.Underline);
    m_input->setFont(font);
    // Colours are &H00BBGGRR; system colours (high bit) keep the palette's own.
    QPalette palette = m_input->palette();
    const qint32 back = o.LayfrmBackColor[kInputLayout];
    if (!(quint32(back) & 0x80000000u))
        palette.setColor(QPalette::Base, QColor(back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF));
    if (!(quint32(style.ForeColor) & 0x80000000u))
        palette.setColor(QPalette::Text, QColor(style.ForeColor & 0xFF, (style.ForeColor >> 8) & 0xFF,
                                                (style.ForeColor >> 16) & 0xFF));
    m_input->setPalette(palette);
}

void mDialog::FormResize(int mode)
{
    int w = width();
    int h = height();
    if (mode == 2) {
        // The frame keeps its inner size in twips.
        w = program().FrameInnerWidth / 15;
        h = program().FrameInnerHeight / 15;
    }
    if (w <= 0)
        return;
    const bool buttons = hasOption(13);
    const int tabHeight = m_tabs->sizeHint().height();
    const int quickHeight = m_quick->sizeHint().height();
    const int bar = buttons ? tabHeight + quickHeight : 0;
    const int inputHeight = m_input->sizeHint().height();
    const int viewHeight = std::max(h - inputHeight - bar + kViewOverlap, 0);
    m_view->setGeometry(0, -kViewOverlap, w, viewHeight);
    const int inputTop = std::max(viewHeight - kViewOverlap, 0);
    const int inputWidth = std::max(w - kIndicatorWidth - kScrollWidth, 0);
    m_korrektur->setGeometry(0, inputTop, kIndicatorWidth, inputHeight);
    m_input->setGeometry(kIndicatorWidth, inputTop, inputWidth, inputHeight);
    m_scroll->setGeometry(kIndicatorWidth + inputWidth, inputTop, kScrollWidth, inputHeight);
    m_tabs->setVisible(buttons);
    m_quick->setVisible(buttons);
    if (!buttons)
        return;
    const int tabTop = inputTop + inputHeight;
    m_tabs->setGeometry(0, tabTop, w, tabHeight);
    m_quick->setGeometry(kQuickMargin, tabTop + std::min(kQuickTop, tabHeight),
                         std::max(w - 2 * kQuickMargin, 0), quickHeight);
}

void mDialog::FormUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    Program *p = Program::current();
    if (!p || DialogIndex < 0 || DialogIndex >= kDialogSlotCount)
        return;
    SetActiveAntiFlicker();
    hide();
    p->tasks().RemoveTaskEntry(TaskDialog, DialogIndex);
    m_history.fill(QString());
    m_historyPosition = 0;
    ChatSlot &s = slot();
    // A location look-up still waiting for the partner's address is dropped with the window.
    s.RequestTag.clear();
    AutoSaveLog(2, DialogIndex);
    s.Busy = false;
}

void mDialog::AllroundCommand(const QString &text)
{
    if (text.startsWith(u'/') || text.startsWith(u'.'))
        DialogCommand(text);
    else
        SendToPartner(text);
    HistoryAdd(text);
}

void mDialog::SendToPartner(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    program().srv().SendUser(partner(), ReplaceMacrosDia(text, DialogIndex));
}

void mDialog::QuickTextByCode(const QString &code)
{
    if (code.size() != 2)
        return;
    const int category = code.at(0).toLower().unicode() - 96;
    const int entry = code.at(1).digitValue();
    const QString text = quickText(category, entry);
    if (!text.isEmpty() && text.left(2).toLower() != u"/p")
        DialogCommand(text);
}

void mDialog::ShortTexte_Click(int index)
{
    QString text;
    if (index != 0) {
        text = quickText(m_tabs->currentIndex() + 1, index);
    } else {
        const MsgResult answer = MsgBoxY(KindInput, Icon4, BarOkCancel, QStringLiteral("Emote Text"),
                                         QStringLiteral("Bitte Emote eingeben"));
        if (!answer.accepted || answer.text.isEmpty())
            return;
        text = QStringLiteral("/me ") + answer.text;
    }
    if (!text.isEmpty())
        AllroundCommand(text);
    m_input->setFocus();
}

void mDialog::ShortTexte_Hover(int index)
{
    if (index == 0) {
        ShowStatusHint(QStringLiteral("Aktion ausführen"));
        return;
    }
    QString text = ReplaceMacrosDia(quickText(m_tabs->currentIndex() + 1, index), DialogIndex);
    text.replace(QStringLiteral("/me"), program().srv().Nickname);
    ShowStatusHint(text);
}

void mDialog::HistoryAdd(const QString &text)
{
    m_historyPosition = 0;
    if (text == m_history[1])
        return;
    for (int i = kHistorySize; i > 1; --i)
        m_history[size_t(i)] = m_history[size_t(i - 1)];
    m_history[1] = text;
}

void mDialog::showHistoryEntry(int position)
{
    m_input->setText(m_history[size_t(position)]);
    m_input->setCursorPosition(int(m_input->text().size()));
}

void mDialog::HistoryOlder()
{
    m_historyPosition = std::min(m_historyPosition + 1, kHistorySize);
    if (!m_history[size_t(m_historyPosition)].isEmpty())
        showHistoryEntry(m_historyPosition);
    else
        --m_historyPosition;
}

void mDialog::HistoryNewer()
{
    --m_historyPosition;
    if (m_historyPosition < 1) {
        m_historyPosition = 0;
        m_input->clear();
    } else if (!m_history[size_t(m_historyPosition)].isEmpty()) {
        showHistoryEntry(m_historyPosition);
    } else {
        ++m_historyPosition;
    }
}

bool mDialog::Text1_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QString line = m_input->text();
        m_input->clear();
        if (!line.trimmed().isEmpty())
            AllroundCommand(line);
        return true;
    }
    case Qt::Key_Up:
        HistoryOlder();
        return true;
    case Qt::Key_Down:
        HistoryNewer();
        return true;
    case Qt::Key_F6:
        if (program().hasMainMdi())
            program().mainMdi().DoSave();
        return false;
    default:
        return false;
    }
}

bool mDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress)
        return Text1_KeyDown(static_cast<QKeyEvent *>(event)->key());
    if (watched == m_scroll && event->type() == QEvent::MouseButtonPress) {
        m_view->ScrollIt();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void mDialog::Form_Activate()
{
    Program &p = program();
    if (p.PendingLayout || m_unloaded)
        return;
    SetNewFixes();
    // The task button's activity marking starts again with the next unread line.
    slot().LineCount = 0;
    if (p.hasMainMdi())
        p.mainMdi().setForeGround(p.tasks().FindTaskByIndex(TaskDialog, DialogIndex), false, false,
                                  TaskDialog, DialogIndex);
}

void mDialog::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Detached, the window is activated as a window of its own.
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        Form_Activate();
}

void mDialog::closeEvent(QCloseEvent *event)
{
    FormUnload();
    event->accept();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->deleteLater();
    else
        deleteLater();
}

void mDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (program().SdiMode)
        FormResize(1);
    if (AntiFlicker) {
        AntiFlicker = 0;
        return;
    }
    if (WindowResizeAll(ChildWindowState(this)))
        FormResize(1);
}
