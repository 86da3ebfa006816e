// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "chat/ChatInput.h"
#include "chat/ChatWindow.h"
#include "core/chat/Slots.h"
#include "core/common/ValueText.h"

#include <QString>
#include <QWidget>

#include <array>

class Session;
class QLineEdit;
class QTabBar;
class ShortTexte;
class VexRichText;
struct ChatLine;
struct ChatSlot;

// The window of one private dialog: its chat text, an input line and the quick texts. It owns
// its dialog slot until it closes; closing sends nothing to the server.
class mDialog : public ChatWindow
{
    Q_OBJECT

public:
    static constexpr int kHistorySize = ChatInput::kHistorySize;

    explicit mDialog(Session &session, QWidget *parent = nullptr);
    ~mDialog() override;

    // The dialog slot of this window; set by the opener.
    int DialogIndex = 0;

    // Colours the auto-correction indicator by option 4.
    void IsKorrektur();
    // The quick-text categories (second name pair) as tabs, then the bar of the selected one.
    void SetNewAreas();
    void SetNewFixes();
    void CLSs();
    // Draws one line of the conversation as the session classified it.
    void PrintText(const ChatLine &line);
    // Classifies and prints one line of the conversation.
    void PrintText(const QString &nick, const QString &text);
    // Adds one line in the style `colour`.
    void GetCanvas(const QString &text, int colour);
    Q_INVOKABLE void NeueWerte();
    void FormResize(int mode) override;
    // Gives up the task entry and frees the slot (once).
    void FormUnload() override;
    // Runs one typed line: a command ("/" or ".") or a text for the partner.
    void AllroundCommand(const QString &text, const ValueText &values = {});
    // Also tells the slot whether the window is shown, for the server's lines that ask.
    void setVisible(bool visible) override;

    // The page that answers with the probable location of a network address (appended).
    static QString LocationPage;

    VexRichText *VexRTF() const { return m_view; }
    QLineEdit *Text1() const { return m_input; }
    QTabBar *ShortWahl() const { return m_tabs; }
    ::ShortTexte *ShortTexte() const { return m_quick; }
    QWidget *Scroll() const { return m_scroll; }
    QWidget *GuText() const { return m_korrektur; }
    const ChatInput::History &InputHistory() const { return m_line.history(); }
    // The partner's nick (the slot's name).
    QString partner() const;

protected:
    QList<QWidget *> panes() const override;
    void Form_Activate() override;
    void onDisconnected(bool byUser) override;
    void onReconnected() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend struct DialogCommandTable;

    ChatSlot &slot() const;
    void SendToPartner(const QString &text, const ValueText &values);
    // The dialog command interpreter (mDialogCommands.cpp). The command word and the macros
    // come from `text` as written; `values` are filled in after that.
    void DialogCommand(const QString &text, const ValueText &values);
    void QuickTextByCode(const QString &code);
    void ShortTexte_Click(int index);
    void ShortTexte_Hover(int index);
    void wireControls();
    QString quickText(int category, int entry) const;

    VexRichText *m_view = nullptr;
    QLineEdit *m_input = nullptr;
    QTabBar *m_tabs = nullptr;
    ::ShortTexte *m_quick = nullptr;
    QWidget *m_scroll = nullptr;
    QWidget *m_korrektur = nullptr;
    ChatInput m_line;
    bool m_unloaded = false;
    // Set while a quick text runs by code: such a text cannot run another one.
    bool m_inQuickCode = false;
};
