// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/ChatInput.h"

#include "chat/ChatColours.h"
#include "chat/ShortTexte.h"
#include "chat/VexRichText.h"
#include "chat/WindowMode.h"
#include "common/MsgBox.h"
#include "common/StatusHistory.h"
#include "core/Session.h"
#include "core/common/TextCore.h"
#include "core/protocol/Srv.h"
#include "options/aOptionen.h"
#include "platform/RichText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>

namespace {

// Drives a chat window's input line and its quick-text bar. Events come in through filter, which
// handles copying and the scroll click itself and passes other key presses to KeyDown; that either
// hands the entered line to the callback or walks the history. The history position is shared by
// adding, browsing and clearing: 0 means no entry is being shown. The free functions below keep no
// state of their own: they read the session's quick-text table and take the category from the tab
// bar's current index, so tab order must match category order.
constexpr int kQuickTextCategories = 10;
const QColor kFollowing(0xE0, 0xE0, 0xE0);
const QColor kHalted(0, 0, 0);
// The indicator colours are the system's &H00BBGGRR values: &HC00000 is a dark blue.
const QColor kKorrekturOn(0, 0, 0xC0);
const QColor kKorrekturOff(0xE0, 0xE0, 0xE0);

void paintIndicator(QWidget *indicator, const QColor &colour)
{
    QPalette palette = indicator->palette();
    palette.setColor(QPalette::Window, colour);
    indicator->setPalette(palette);
}

bool hasOption(Session &session, int index)
{
    return session.tables().OptionFlags[size_t(index)];
}

} // namespace

ChatInput::ChatInput(Session &session, QLineEdit *input, QWidget *scroll, QWidget *korrektur,
                     VexRichText *view, std::function<void(const QString &)> run)
    : m_session(session), m_input(input), m_scroll(scroll), m_korrektur(korrektur), m_view(view),
      m_run(std::move(run))
{
    // A screen reader tells the typed line from the chat text above it.
    m_input->setAccessibleName(QStringLiteral("Eingabe"));
    // The indicators show their colour through the palette's Window role, which a plain child
    // widget paints only with auto-fill on.
    for (QWidget *indicator : {m_scroll, m_korrektur})
        indicator->setAutoFillBackground(true);
    ShowScrollState(true);
}

// Browsing starts over at the newest entry even when the text repeats entry 1 and is not stored
// again. Only that direct repeat is skipped: after A, B, A the list holds A, B, A.
void ChatInput::HistoryAdd(const QString &text)
{
    m_historyPosition = 0;
    if (text == m_history[1])
        return;
    // Runs from the oldest slot down so that each entry is copied before it is overwritten; entry
    // 30 drops out. Slot 0 is never filled.
    for (int i = kHistorySize; i > 1; --i)
        m_history[size_t(i)] = m_history[size_t(i - 1)];
    m_history[1] = text;
}

void ChatInput::showHistoryEntry(int position)
{
    m_input->setText(m_history[size_t(position)]);
    m_input->setCursorPosition(int(m_input->text().size()));
}

// An empty slot marks the end of the stored lines, so the step is taken back there. With two
// entries, position 2 goes to 3, finds it empty and returns to 2, leaving the input as it was. At
// entry 30 the position stays and the same line is shown again.
void ChatInput::HistoryOlder()
{
    m_historyPosition = std::min(m_historyPosition + 1, kHistorySize);
    if (!m_history[size_t(m_historyPosition)].isEmpty())
        showHistoryEntry(m_historyPosition);
    else
        --m_historyPosition;
}

void ChatInput::HistoryNewer()
{
    --m_historyPosition;
    // Stepping past the newest entry empties the line, and so does Down when no entry was being
    // shown: 0 becomes -1 and is set back to 0.
    if (m_historyPosition < 1) {
        m_historyPosition = 0;
        m_input->clear();
    } else if (!m_history[size_t(m_historyPosition)].isEmpty()) {
        showHistoryEntry(m_historyPosition);
    } else {
        ++m_historyPosition;
    }
}

void ChatInput::clearHistory()
{
    m_history.fill(QString());
    m_historyPosition = 0;
}

void ChatInput::IsKorrektur()
{
    paintIndicator(m_korrektur, hasOption(m_session, 4) ? kKorrekturOn : kKorrekturOff);
}

void ChatInput::ApplyDesign(int layout, int style)
{
    ApplyInputLook(m_input, m_session.tables().Design, layout, style);
}

void ChatInput::ShowScrollState(bool following)
{
    paintIndicator(m_scroll, following ? kFollowing : kHalted);
}

bool ChatInput::KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The text is taken and the line cleared before the callback runs, so anything the
        // callback puts into the input stays there. A blank line is cleared but not run; other
        // lines are passed on untrimmed.
        const QString line = m_input->text();
        m_input->clear();
        if (!line.trimmed().isEmpty())
            m_run(line);
        return true;
    }
    case Qt::Key_Up:
        HistoryOlder();
        return true;
    case Qt::Key_Down:
        HistoryNewer();
        return true;
    default:
        return false;
    }
}

bool ChatInput::filter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The input line keeps the focus: Ctrl+C copies what is marked in the chat text unless
        // the line itself has a selection.
        if (key->matches(QKeySequence::Copy) && !m_input->hasSelectedText()) {
            m_view->surface()->copy();
            return true;
        }
        // Keys that KeyDown does not use return false, so the line edit still gets them for normal
        // typing.
        return KeyDown(key->key());
    }
    if (watched == m_scroll && event->type() == QEvent::MouseButtonPress) {
        m_view->ScrollIt();
        return true;
    }
    return false;
}

namespace {

const QString &quickTextName(const ShortTextRecord &entry, QuickTextPair pair)
{
    return pair == QuickTextPair::Channel ? entry.Name1 : entry.Name2;
}

} // namespace

void FillQuickTextTabs(Session &session, QTabBar *tabs, ShortTexte *texts, QuickTextPair pair)
{
    // Keeps the tab bar from signalling a changed current tab during the rebuild; the buttons are
    // filled once at the end instead.
    const QSignalBlocker block(tabs);
    while (tabs->count() > 0)
        tabs->removeTab(0);
    const auto &table = session.tables().ShortTextTable;
    for (int c = 1; c <= kQuickTextCategories; ++c) {
        // Entry 0 of a category holds its name. The first unnamed category ends the list, which
        // keeps tab k on category k + 1: with 1, 2 and 4 named, only 1 and 2 get tabs.
        const QString &name = quickTextName(table[size_t(c)][0], pair);
        if (name.isEmpty())
            break;
        // The dialog's tabs show an "&" as it stands; the channel's keep it as a mnemonic.
        tabs->addTab(pair == QuickTextPair::Dialog ? EscapeAmpersand(name) : name);
    }
    if (tabs->count() > 0)
        FillQuickTextButtons(session, tabs, texts, pair);
}

void FillQuickTextButtons(Session &session, const QTabBar *tabs, ShortTexte *texts, QuickTextPair pair)
{
    // Tab k (0-based) shows category k + 1; with no tab there is nothing to show.
    const int category = tabs->currentIndex() + 1;
    // A tab bar without tabs has index -1, which gives category 0; the captions then stay as they
    // are.
    if (category < 1 || category > kQuickTextCategories)
        return;
    ShortTexte::Texts captions;
    const auto &entries = session.tables().ShortTextTable[size_t(category)];
    for (int i = 1; i <= ShortTexte::kTextCount; ++i)
        captions[size_t(i - 1)] = quickTextName(entries[size_t(i)], pair);
    texts->SetButtons(captions);
}

QString QuickTextContent(Session &session, int category, int entry, QuickTextPair pair)
{
    if (category < 1 || category > kQuickTextCategories || entry < 1 || entry > ShortTexte::kTextCount)
        return QString();
    const ShortTextRecord &e = session.tables().ShortTextTable[size_t(category)][size_t(entry)];
    return pair == QuickTextPair::Channel ? e.Content1 : e.Content2;
}

// Only button 0 can give no line, when the prompt is cancelled or left empty. Another button whose
// entry is empty or out of range gives an empty string instead, so the two cases stay distinct for
// the caller.
std::optional<QString> QuickTextLine(Session &session, const QTabBar *tabs, int index, QuickTextPair pair)
{
    if (index != 0)
        return QuickTextContent(session, tabs->currentIndex() + 1, index, pair);
    const MsgResult answer = MsgBoxY(KindInput, Icon4, BarOkCancel, QStringLiteral("Emote Text"),
                                     QStringLiteral("Bitte Emote eingeben"));
    if (!answer.accepted || answer.text.isEmpty())
        return std::nullopt;
    return QStringLiteral("/me ") + answer.text;
}

void ShowQuickTextHint(Session &session, const QTabBar *tabs, int index, QuickTextPair pair,
                       const std::function<QString(const QString &)> &expand)
{
    if (index == 0) {
        ShowStatusHint(QStringLiteral("Aktion ausführen"));
        return;
    }
    // The text is expanded first, so a "/me" that comes out of the expansion is replaced too,
    // while the nickname itself is not expanded. Without a server object "/me" is simply removed.
    QString shown = expand(QuickTextContent(session, tabs->currentIndex() + 1, index, pair));
    shown.replace(QStringLiteral("/me"), session.hasSrv() ? session.srv().account().nickname() : QString());
    ShowStatusHint(shown);
}

void PrintConnectionRebuilt(VexRichText *view, int style)
{
    view->text(QStringLiteral("[Verbindung zum Server wurde wieder aufgebaut]"), style);
}

void PrintConnectionLost(Session &session, VexRichText *view, int style, bool byUser)
{
    view->text(QStringLiteral("[Verbindung zum Server wurde getrennt]"), style);
    // An end the user asked for gets no reconnect notice, even with the option on. This prints
    // text only; no reconnect is started here.
    if (hasOption(session, 2) && !byUser)
        view->text(QStringLiteral("[Du wirst in 15 Sekunden wiederverbunden]"), style);
}
