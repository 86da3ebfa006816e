// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/ChatSlots.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "common/AwayMode.h"
#include "common/Macros.h"
#include "common/WebOpen.h"
#include "common/nStatus.h"
#include "core/common/TextCore.h"
#include "core/protocol/Srv.h"
#include "core/protocol/WebPage.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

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

// One parsed command line in the context of the window's partner.
struct DialogCommandArgs
{
    QString word; // the command word, lower case
    QString rest; // after the command word, trimmed; the partner when nothing follows
    QString arg1; // rest before its first blank
    QString arg2; // rest from its first blank on (the blank included)
    QString partner;
    QString ownArg2; // arg2 as written, values still marked
    const ValueText *values = nullptr;

    // arg2 with the macros of its own text expanded, then the values filled in.
    QString arg2Text(const mDialog &w) const
    {
        return values->fill(ReplaceMacrosDia(ownArg2, w.DialogIndex));
    }
};

struct DialogCommandTable
{
    using Run = void (*)(mDialog &window, const DialogCommandArgs &args);
    struct Row
    {
        const char *word;
        Run run;
    };

    static void notice(mDialog &w, const QString &text) { w.GetCanvas(text, ColourNotice); }

    static void area(mDialog &w, const DialogCommandArgs &)
    {
        ChatSlot &slot = w.slot();
        // The address comes with the user-information answer, which runs this command again.
        if (slot.RequestTag.isEmpty() || slot.RequestTag == kAreaPending) {
            slot.RequestTag = kAreaPending;
            return;
        }
        QString address = slot.RequestTag;
        address.replace(u'*', u'1');
        QPointer<mDialog> window(&w);
        GetPage(
            program().session(), mDialog::LocationPage + QueryValue(address), [window](const QString &page) {
                if (!window)
                    return;
                const QString where = locationText(page);
                window->GetCanvas(where.isEmpty() ? kNoLocation : QStringLiteral("Wahrscheinlich: ") + where,
                                  ColourDiaResult);
            });
    }

    static void search(mDialog &, const DialogCommandArgs &a) { OpenURL(SearchPageAddress(a.word, a.rest)); }

    static void play(mDialog &w, const DialogCommandArgs &)
    {
        w.GetCanvas(WinampPlayLine(), ColourDiaResult);
    }

    static void msg(mDialog &w, const DialogCommandArgs &a)
    {
        if (a.arg2.trimmed().isEmpty())
            OpenDialog(a.arg1.isEmpty() ? a.rest : a.arg1, true);
        else
            program().srv().SendUser(a.arg1, a.arg2Text(w));
    }

    static const Row *rows()
    {
        static const Row table[] = {
            {"leo", search},
            {"google", search},
            {"translate", search},
            {"away",
             [](mDialog &w, const DialogCommandArgs &) {
                 SetAwayMode(true);
                 notice(w, QStringLiteral("(Kovra) Awaymodus wurde aktiviert. (") +
                               program().tables().PersonalsTable[4].Text + u')');
             }},
            {"re",
             [](mDialog &w, const DialogCommandArgs &) {
                 SetAwayMode(false);
                 notice(w, QStringLiteral("(Kovra) Awaymodus wurde deaktiviert."));
             }},
            {"area", area},
            {"play", play},
            {"quit",
             [](mDialog &, const DialogCommandArgs &) {
                 // A script that a server line fired may send this: the prompt comes after its handler.
                 if (program().hasMainMdi())
                     QTimer::singleShot(0, &program().mainMdi(), &QWidget::close);
             }},
            {"join", [](mDialog &, const DialogCommandArgs &a) { program().srv().JoinChannel(a.rest); }},
            {"rejoin",
             [](mDialog &, const DialogCommandArgs &a) {
                 program().srv().LeaveChannel(Srv::SplitRoom(a.rest).room);
                 program().srv().JoinChannel(a.rest);
             }},
            {"talk",
             [](mDialog &w, const DialogCommandArgs &a) {
                 ValueText all = *a.values;
                 const QString own = ReplaceMacrosDia(a.ownArg2, w.DialogIndex, all);
                 SendOwnText(a.arg1, own, all);
             }},
            {"msg", msg},
            {"dia", msg},
            {"p", [](mDialog &w, const DialogCommandArgs &a) { w.QuickTextByCode(a.rest); }},
            {"info", [](mDialog &, const DialogCommandArgs &a) { program().srv().GetUserinfo(a.rest); }},
            {"whois", [](mDialog &, const DialogCommandArgs &a) { program().srv().GetUserinfo(a.rest); }},
            {"ignore", [](mDialog &, const DialogCommandArgs &a) { program().srv().IgnoreUser(a.rest); }},
            {"unignore", [](mDialog &, const DialogCommandArgs &a) { program().srv().DeIgnore(a.rest); }},
            {"sk",
             [](mDialog &w, const DialogCommandArgs &a) {
                 program().srv().SOPKick(a.rest);
                 notice(w, QStringLiteral("Serverkick: ") + a.rest);
             }},
            {"sb",
             [](mDialog &w, const DialogCommandArgs &a) {
                 program().srv().SOPBan(a.rest);
                 program().srv().SOPKick(a.rest);
                 notice(w, QStringLiteral("Kickban Nickname: ") + a.rest);
             }},
            {"sm",
             [](mDialog &w, const DialogCommandArgs &a) {
                 program().srv().SOPMute(a.rest);
                 notice(w, QStringLiteral("Mute Nickname: ") + a.rest);
             }},
            {"mail", [](mDialog &, const DialogCommandArgs &a) { program().srv().SendMail(a.rest); }},
            {"diaignore",
             [](mDialog &, const DialogCommandArgs &a) { program().srv().DiaIgnoreSet(a.rest); }},
            {"console",
             [](mDialog &, const DialogCommandArgs &a) {
                 if (program().hasConsole())
                     program().console().Verarbeite(a.rest);
             }},
            {"cls", [](mDialog &w, const DialogCommandArgs &) { w.CLSs(); }},
            {nullptr, nullptr},
        };
        return table;
    }
};

void mDialog::DialogCommand(const QString &text, const ValueText &values)
{
    // The word runs from the second character to the first blank; the first character is the
    // prefix, whatever it is. Word and fields are taken from the text as written; a value is
    // filled in after that, whole.
    const qsizetype blank = text.indexOf(u' ');
    const qsizetype end = blank < 0 ? text.size() : blank;

    DialogCommandArgs a;
    a.word = text.mid(1, std::max<qsizetype>(end - 1, 0)).toLower();
    a.partner = partner();
    a.values = &values;
    const QString rest = TrimBlanks(text.mid(1 + a.word.size()));
    if (values.fill(rest).isEmpty()) {
        a.rest = a.partner;
    } else {
        a.rest = values.fill(rest);
        const qsizetype split = rest.indexOf(u' ');
        a.arg1 = values.fill(split < 0 ? rest : rest.left(split));
        a.ownArg2 = split < 0 ? QString() : rest.mid(split);
        a.arg2 = values.fill(a.ownArg2);
    }

    for (const DialogCommandTable::Row *row = DialogCommandTable::rows(); row->word; ++row) {
        if (a.word == QLatin1String(row->word)) {
            row->run(*this, a);
            return;
        }
    }
    // Not a command: the line goes to the partner as typed, prefix included.
    SendToPartner(text, values);
}
