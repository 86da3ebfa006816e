// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "chat/ChatSlots.h"
#include "chat/VexRichText.h"
#include "chat/WindowMode.h"
#include "common/SystemServices.h"
#include "core/Session.h"
#include "core/chat/TaskTable.h"
#include "core/protocol/Srv.h"
#include "options/aOptionen.h"
#include "platform/Clipboard.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QRegularExpression>

namespace {

// Style of the program's own notices in a chat view.
constexpr int kStyleKovra = 28;

// Codes that menu entries hand to DoTextAction; entries with a click handler of their own have
// none.
enum TextActionCode {
    TextCopy = 4,
    TextPaste = 6,
    TextSave = 7,
    TextClear = 8,
    TextRejoin = 9,
    TextGreet = 10,
    TextUserInfo = 11,
};

// Each line of a pasted text goes out as one chat line; empty lines are left out.
QStringList pastedLines(const QString &text)
{
    // A run of line ends yields no message of its own: "a", two line ends and "b" give two lines.
    // A line of blanks is not empty and still goes out.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineEnd, Qt::SkipEmptyParts);
}

} // namespace

// Builds the menu on the first call and returns the same one afterwards, so entries and
// connections exist once. The frame is its parent and deletes it.
QMenu *MainMdi::TextPopup()
{
    if (PopupChanneltext)
        return PopupChanneltext;
    PopupChanneltext = new QMenu(QStringLiteral("PopupChanneltext"), this);
    const auto item = [this](const QString &caption, int code) {
        QAction *a = PopupChanneltext->addAction(caption);
        // The code is captured by value because the action fires long after this builder has
        // returned.
        connect(a, &QAction::triggered, this, [this, code] { DoTextAction(code); });
        return a;
    };
    const auto window = [this](const QString &caption, void (MainMdi::*handler)()) {
        QAction *a = PopupChanneltext->addAction(caption);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // The nick entries, the channel explorer and the scroll block go between these, in the
    // menu's order.
    Greet = item(QStringLiteral("Ben&utzer begrüßen"), TextGreet);
    // Qt flips the tick itself on a click; for a channel, DoTextAction then sets it from the
    // slot's flag, which is the state that counts.
    Greet->setCheckable(true);
    PopupChanneltext->addSeparator();
    Copyin = item(QStringLiteral("&Kopieren"), TextCopy);
    Einfügen = item(QStringLiteral("&Einfügen"), TextPaste);
    Saveas = item(QStringLiteral("&Speichern"), TextSave);
    Saveas->setShortcut(QKeySequence(Qt::Key_F6));
    Autologing = window(QStringLiteral("A&utosave"), &MainMdi::Autologing_Click);
    Autologing->setCheckable(true);
    Clearit = item(QStringLiteral("&Clear"), TextClear);
    PopupChanneltext->addSeparator();
    Rejoinchan = item(QStringLiteral("&Rejoin"), TextRejoin);
    Optionen = window(QStringLiteral("&Optionen"), &MainMdi::Optionen_Click);
    Optionen->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    Informationen2 = item(QStringLiteral("&Informationen"), TextUserInfo);
    PopupChanneltext->addSeparator();
    Cloose = window(QStringLiteral("S&chließen"), &MainMdi::Cloose_Click);
    Cloose->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    return PopupChanneltext;
}

// Looks up the active chat at each click instead of when the menu is built, so one menu serves
// every channel and dialog window. Without a chat slot, as for the console, nothing but saving
// gets past the lookup.
void MainMdi::DoTextAction(int code)
{
    // Saving comes before the lookup because DoSave finds the active view itself and may open
    // dialogs.
    if (code == TextSave) {
        DoSave();
        return;
    }
    const ActiveChat chat = activeChat();
    if (!chat.slot)
        return;
    const bool channel = chat.wTyp == TaskChannel;
    switch (code) {
    case TextCopy:
        // Needs just the view, so text can still be copied after the slot is no longer busy.
        if (chat.view)
            CopyToClipboard(chat.view->Markierung());
        break;
    case TextPaste:
        // hasSrv() is asked before srv() is used, and a slot that is not busy takes no text.
        if (!chat.slot->Busy || !m_session.hasSrv())
            break;
        for (const QString &line : pastedLines(Clipboard::text())) {
            if (channel)
                m_session.srv().SendChannelData(chat.slot->Name, line);
            else
                m_session.srv().SendUser(chat.slot->Name, line);
        }
        break;
    case TextClear:
        if (chat.view)
            chat.view->Clear();
        break;
    case TextRejoin:
        if (channel && chat.slot->Busy && m_session.hasSrv())
            m_session.srv().Rejoin(chat.slot->Name);
        break;
    case TextGreet:
        if (channel) {
            chat.slot->Greet = !chat.slot->Greet;
            if (Greet)
                Greet->setChecked(chat.slot->Greet);
        }
        break;
    case TextUserInfo:
        // Only for a dialog, where the slot's name is the user's nick; in a channel it does
        // nothing.
        if (!channel && chat.slot->Busy && m_session.hasSrv())
            m_session.srv().GetUserinfo(chat.slot->Name);
        break;
    default:
        break;
    }
}

// Switches autosave for the active chat. The flag is kept twice, in the slot and in the view, and
// both have to change together.
void MainMdi::Autologing_Click()
{
    const ActiveChat chat = activeChat();
    if (!chat.slot || !chat.slot->Busy || !chat.view)
        return;
    VexRichText *view = chat.view;
    if (chat.slot->AutoSave) {
        view->AutoSave = false;
        chat.slot->AutoSave = false;
        view->text(QStringLiteral("[Kovra] Autosave wurde deaktiviert."), kStyleKovra);
    } else {
        view->AutoSave = true;
        // False means the view could not be saved to a file it already knows. The file dialog
        // waits until the flags are set and the notice is written; cancelling it leaves autosave
        // on.
        const bool saved = view->SaveT();
        chat.slot->AutoSave = true;
        view->text(QStringLiteral("[Kovra] Autosave wurde aktiviert."), kStyleKovra);
        // Never saved yet: the user picks the file now.
        if (!saved)
            SaveChatText();
    }
    // Shows the slot's flag, not the tick Qt has already flipped. SaveChatText may have run
    // dialogs in which the window was closed, so the view must not be used from here on.
    if (Autologing)
        Autologing->setChecked(chat.slot->AutoSave);
}

void MainMdi::Optionen_Click()
{
    aOptionen &options = optionsDialog();
    options.show();
    int row = 4;
    options.SetFrame(row);
}

// Closes channel and dialog windows only, since activeChat gives no slot for other task types. The
// slot need not be busy, so a channel already left can be closed too.
void MainMdi::Cloose_Click()
{
    const ActiveChat chat = activeChat();
    if (chat.slot)
        CloseChildWindow(TaskWindow(chat.wTyp, chat.wIndex));
}
