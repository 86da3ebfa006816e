// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QEvent;
class QLineEdit;
class QObject;
class QTabBar;
class QWidget;
class Session;
class ShortTexte;
class VexRichText;

// The input line of a chat window (channel or dialog) with what goes with it: the history of
// sent lines, the keys the line handles itself, the scroll indicator on its right and the
// auto-correction indicator on its left.
class ChatInput
{
public:
    static constexpr int kHistorySize = 30;
    static constexpr int kIndicatorWidth = 6;
    static constexpr int kScrollWidth = 14;
    // Entries 1..30, entry 1 the newest.
    using History = std::array<QString, kHistorySize + 1>;

    // `run` gets every non-blank line the user enters; the indicators get their colours. The
    // options and the design come from `session`.
    ChatInput(Session &session, QLineEdit *input, QWidget *scroll, QWidget *korrektur, VexRichText *view,
              std::function<void(const QString &)> run);

    const History &history() const { return m_history; }
    void HistoryAdd(const QString &text);
    void HistoryOlder();
    void HistoryNewer();
    void clearHistory();

    // Colours the auto-correction indicator by option 4.
    void IsKorrektur();
    // The input line takes background, font name and size of view layout `layout` and colour,
    // bold, italic and underline of text style `style`.
    void ApplyDesign(int layout, int style);
    // The view follows new lines (light) or stays where the user scrolled it (dark).
    void ShowScrollState(bool following);

    // Enter, Up, Down and F6 on the input line, a click on the scroll indicator; true when the
    // event is used up.
    bool filter(QObject *watched, QEvent *event);

private:
    bool KeyDown(int key);
    void showHistoryEntry(int position);

    Session &m_session;
    QLineEdit *m_input;
    QWidget *m_scroll;
    QWidget *m_korrektur;
    VexRichText *m_view;
    std::function<void(const QString &)> m_run;
    History m_history;
    int m_historyPosition = 0;
};

// The quick texts: the channel window uses the first name pair of the table, the dialog window
// the second.
enum class QuickTextPair {
    Channel,
    Dialog,
};

// Rebuilds the category tabs from the quick-text table, then the buttons of the selected one.
void FillQuickTextTabs(Session &session, QTabBar *tabs, ShortTexte *texts, QuickTextPair pair);
// Gives the quick-text bar the captions of the selected category.
void FillQuickTextButtons(Session &session, const QTabBar *tabs, ShortTexte *texts, QuickTextPair pair);
// Entry 1..9 of category 1..10; empty out of range.
QString QuickTextContent(Session &session, int category, int entry, QuickTextPair pair);
// The line quick-text button `index` runs (0: an emote asked for); none when the emote was
// cancelled.
std::optional<QString> QuickTextLine(Session &session, const QTabBar *tabs, int index, QuickTextPair pair);
// The status hint of quick-text button `index`: its text through `expand`, "/me" as the own nick.
void ShowQuickTextHint(Session &session, const QTabBar *tabs, int index, QuickTextPair pair,
                       const std::function<QString(const QString &)> &expand);

// Prints the notice of a lost connection in `style`, with the reconnect notice when option 2 is
// on and the end was not asked for.
void PrintConnectionLost(Session &session, VexRichText *view, int style, bool byUser);
// Prints the notice of a connection built again in `style`.
void PrintConnectionRebuilt(VexRichText *view, int style);
