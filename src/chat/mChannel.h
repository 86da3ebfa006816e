// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "chat/ChatInput.h"
#include "chat/ChatWindow.h"
#include "core/common/ValueText.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class Session;
class QLineEdit;
class QTabBar;
class ShortTexte;
class Userliste;
class VexButton;
class VexRichText;
struct ChatLine;

// The window of one joined channel: its chat text, its nick list, an input line, the quick-text
// bar with its category tabs and the operator bar. It owns the channel slot it was opened for
// until it closes; closing leaves the channel.
class mChannel : public ChatWindow
{
    Q_OBJECT

public:
    static constexpr int kHistorySize = ChatInput::kHistorySize;

    explicit mChannel(Session &session, QWidget *parent = nullptr);
    ~mChannel() override;

    // The channel slot of this window; set by the opener before the window is shown.
    int ChannelIndex = 0;

    void CLSs();
    // Colours the auto-correction indicator by option 4.
    void IsKorrektur();
    // Rebuilds the category tabs from the quick-text table, then the buttons.
    void SetNewAreas();
    // Gives the quick-text bar the captions of the selected category.
    void SetNewFixes();
    // Draws a received chat line as the session classified it.
    void PrintText(const ChatLine &line);
    // Classifies and prints a user's line; a "/me" or "/echo" prefix is taken off the caller's text.
    void PrintText(QString &text, const QString &nick);
    void PrintText(const QString &text, const QString &nick);
    // Adds one line in the style `colour`; the topic style adds "[Topic] " with option 7.
    void GetCanvas(const QString &text, int colour, bool mayHighlight = true);
    // Applies the current design.
    void NeueWerte();
    void FormResize(int mode) override;
    // Releases the channel: leaves it, gives up the task entry and frees the slot (once).
    void FormUnload() override;
    // The channel command interpreter (mChannelCommands.cpp); the flag is not used. The command
    // word and the macros come from `text` as written; `values` are filled in after that.
    void Kommand1(const QString &text, bool flag, const ValueText &values = {});
    // Operator button `index` for every marked nick, in list order, on this window's channel.
    void OperatorAction(int index);
    // Runs quick text "a1".."i9" (category letter, entry digit) as a command line.
    void QuickTextByCode(const QString &code);
    // A click on quick-text button `index` (0: the action button).
    void QuickTextClick(int index);
    void OffFocus();
    // Runs one typed line: a command ("/" or ".") or a text for the channel.
    void AllroundCommand(const QString &text, bool flag, const ValueText &values = {});
    // The same without keeping the line in the input history (a script's statement).
    void RunLine(const QString &text, const ValueText &values);

    VexRichText *VexRTF() const { return m_view; }
    ::Userliste *Userliste() const { return m_users; }
    QLineEdit *Text1() const { return m_input; }
    QWidget *Scroll() const { return m_scroll; }
    QWidget *GuText() const { return m_korrektur; }
    QTabBar *ShortWahl() const { return m_shortWahl; }
    ::ShortTexte *ShortTexte() const { return m_shortTexte; }
    VexButton *ShortButton() const { return m_shortButton; }
    const ChatInput::History &InputHistory() const { return m_line.history(); }
    // The slot's channel name.
    QString channelName() const;

protected:
    QList<QWidget *> panes() const override;
    void Form_Activate() override;
    void onDisconnected(bool byUser) override;
    void onReconnected() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SendChannelText(const QString &text, const ValueText &values);
    void notice(const QString &text);
    void QuickTextHover(int index);
    void wireBars();
    QString quickText(int category, int entry) const;
    void CompleteNick();
    // The channel's own keys of the input line (nick completion); none when the shared keys apply.
    std::optional<bool> Text1_KeyDown(int key, Qt::KeyboardModifiers shift);
    void wireView();
    void wireUsers();

    VexRichText *m_view = nullptr;
    ::Userliste *m_users = nullptr;
    QLineEdit *m_input = nullptr;
    QWidget *m_scroll = nullptr;
    QWidget *m_korrektur = nullptr;
    QTabBar *m_shortWahl = nullptr;
    ::ShortTexte *m_shortTexte = nullptr;
    VexButton *m_shortButton = nullptr;
    // The last accepted quick-text click; invalid until the first one.
    QElapsedTimer m_buttonClickTime;
    // Set while a quick text runs by code: such a text cannot run another one.
    bool m_inQuickCode = false;
    ChatInput m_line;
    bool m_unloaded = false;
};
