// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "chat/ChatSlots.h"
#include "chat/VexRichText.h"
#include "chat/WindowMode.h"
#include "common/MsgBox.h"
#include "common/SystemServices.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/chat/TaskTable.h"
#include "core/platform/Files.h"
#include "platform/FileDialogs.h"
#include "platform/Printer.h"

#include <QDate>
#include <QPagedPaintDevice>
#include <QPointer>

namespace {

// The save formats in filter order; the chosen index is the chat log kind.
const QString kSaveFilter = QStringLiteral("Mit Farbe speichern (*.doc)|*.doc|Als HTML-Dokument speichern "
                                           "(*.htm)|*.htm|Ohne Farbe speichern (*.txt)|*.txt");

// "<name> am <year>-<month>-<day>", month and day without leading zeros.
QString defaultFileName(const QString &windowName, const QDate &date)
{
    return SafeFileName(windowName) +
           QStringLiteral(" am %1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

// A save the user asked for failed: the console line holds the reason, the box makes sure it is seen.
void reportFailedSave(const QString &path)
{
    MsgBoxY(KindMessage, Icon2, BarOk, QStringLiteral("ERROR"),
            QStringLiteral("Chatlog konnte nicht gespeichert werden: ") + path);
}

} // namespace

MainMdi::ActiveChat MainMdi::activeChat() const
{
    Session &p = m_session;
    if (!TaskTable::isPosition(w))
        return {};
    const TaskEntry &entry = p.tasks().at(w);
    if (!entry.Busy)
        return {};
    ActiveChat chat;
    chat.wTyp = entry.WTyp;
    chat.wIndex = entry.WIndex;
    ChatSlots &table = p.chatSlots();
    if (entry.WTyp == TaskChannel && entry.WIndex >= 0 && entry.WIndex < kChannelSlotCount)
        chat.slot = &table.ChannelSlot[size_t(entry.WIndex)];
    else if (entry.WTyp == TaskDialog && entry.WIndex >= 0 && entry.WIndex < kDialogSlotCount)
        chat.slot = &table.DialogSlot[size_t(entry.WIndex)];
    else
        return {};
    if (QWidget *window = TaskWindow(entry.WTyp, entry.WIndex))
        chat.view = window->findChild<VexRichText *>();
    return chat;
}

VexRichText *MainMdi::ActiveChatView() const
{
    const ActiveChat chat = activeChat();
    return chat.slot && chat.slot->Busy ? chat.view : nullptr;
}

void MainMdi::DoSave()
{
    const QPointer<VexRichText> view = ActiveChatView();
    if (!view)
        return;
    const QString remembered = view->SavePath();
    if (view->SaveT())
        return;
    if (!remembered.isEmpty())
        reportFailedSave(remembered);
    // A view never saved, or whose file can no longer be written, asks for a file.
    if (view)
        SaveChatText();
}

void MainMdi::SaveChatText()
{
    const ActiveChat chat = activeChat();
    if (!chat.view || !chat.slot->Busy)
        return;
    const QPointer<VexRichText> view = chat.view;
    const FileDialogs::Answer answer = FileDialogs::saveFile(
        this, {QString(), kSaveFilter, 1, defaultFileName(chat.slot->Name, QDate::currentDate())});
    if (!answer.accepted || answer.path.isEmpty())
        return;

    bool append = false;
    if (Files::fileLength(answer.path)) {
        const MsgResult r = MsgBoxY(
            KindMessage, Icon0, BarYesNoCancel, QStringLiteral("Overwrite"),
            QStringLiteral("Die Datei existiert bereits, möchtest Du den neuen Text dazu speichern?"));
        if (r.button == BtnYes3)
            append = true;
        else if (r.button != BtnNo3)
            return;
    }
    // The dialogs ran their own event loops: the window may be gone by now.
    if (view && !view->Save(answer.path, answer.filterIndex, append))
        reportFailedSave(answer.path);
}

void MainMdi::DoPrint()
{
    QPointer<VexRichText> view = ActiveChatView();
    if (!view)
        return;
    const std::unique_ptr<QPagedPaintDevice> printer = Printer::choose(this);
    if (!printer || !view)
        return;
    view->gDrucken(printer.get());
    if (Printer::failed(printer.get()))
        GetCanvas(QStringLiteral("---Der Text konnte nicht gedruckt werden."));
}
