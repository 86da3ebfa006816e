// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/WindowCommands.h"
#include "chat/mDialog.h"
#include "common/WebOpen.h"
#include "core/chat/CommandTable.h"
#include "core/protocol/TextMacros.h"
#include "core/protocol/WebPage.h"

#include <QPointer>

namespace {

const QString kNoLocation = QStringLiteral("Keine Traceroute ermittelbar.");
// The request tag while a location look-up waits for the partner's address.
const QString kAreaPending = QStringLiteral("area");

// The location page's answer without its frame: 6 characters in front, 7 behind, a final LF.
QString locationText(QString page)
{
    if (page.size() - 13 > 0)
        page = page.mid(6, page.size() - 13);
    if (page.endsWith(u'\n'))
        page.chop(1);
    return page;
}

} // namespace

// The dialog's own commands: they use its view, its slot or its quick texts.
struct DialogCommandTable
{
    static mDialog &window(const CommandCall &c) { return *static_cast<mDialog *>(c.view); }

    static void area(const CommandCall &c)
    {
        mDialog &w = window(c);
        ChatSlot &slot = w.slot();
        // The address comes with the user-information answer, which runs this command again.
        if (slot.RequestTag.isEmpty() || slot.RequestTag == kAreaPending) {
            slot.RequestTag = kAreaPending;
            return;
        }
        QString address = slot.RequestTag;
        address.replace(u'*', u'1');
        QPointer<mDialog> window(&w);
        GetPage(*c.session, mDialog::LocationPage + QueryValue(address), [window](const QString &page) {
            if (!window)
                return;
            const QString where = locationText(page);
            window->GetCanvas(where.isEmpty() ? kNoLocation : QStringLiteral("Wahrscheinlich: ") + where,
                              ColourDiaResult);
        });
    }

    static void registerRows()
    {
        SetWindowCommand("area", InDialog, area);
        SetWindowCommand("p", InDialog, [](const CommandCall &c) { window(c).QuickTextByCode(c.rest); });
        SetWindowCommand("cls", InDialog, [](const CommandCall &c) { window(c).CLSs(); });
    }
};

void RegisterDialogCommands()
{
    DialogCommandTable::registerRows();
}

void mDialog::DialogCommand(const QString &text, const ValueText &values)
{
    // The word runs from the second character to the first blank; the first character is the
    // prefix, whatever it is. Word and fields are taken from the text as written; a value is
    // filled in after that, whole.
    RegisterWindowCommands();
    CommandCall call = DialogCommandCall(text, partner(), values);
    call.slot = DialogIndex;
    call.view = this;
    call.session = &session();
    call.ownMacros = [this](const QString &own, ValueText &all) {
        return DialogTextMacros(session(), own, DialogIndex, all);
    };
    if (RunCommand(session(), call))
        return;
    // Not a command: the line goes to the partner as typed, prefix included.
    SendToPartner(text, values);
}
