// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/ChatSlots.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "common/AwayMode.h"
#include "common/Macros.h"
#include "common/TextServices.h"
#include "common/WebOpen.h"
#include "common/nStatus.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "protocol/Srv.h"
#include "protocol/WebPage.h"

#include <QPointer>
#include <QUrl>

namespace {

const QString kDictionaryPage = QStringLiteral(
    "https://dict.leo.org/german-english/?searchLoc=0&relink=on&deStem=standard&lang=de&search=");
const QString kSearchPage = QStringLiteral("https://www.google.de/search?q=");
const QString kTranslatePage = QStringLiteral("https://translate.google.de/translate_t?hl=de&langpair=");
const QString kNoLocation = QStringLiteral("Keine Traceroute ermittelbar.");
// The request tag while a location look-up waits for the partner's address.
const QString kAreaPending = QStringLiteral("area");

// A query value as the pages expect it (UTF-8, every reserved character escaped).
QString queryValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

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
    QString text; // the whole line as typed
    QString rest; // after the command word, trimmed; the partner when nothing follows
    QString arg1; // rest before its first blank
    QString arg2; // rest from its first blank on (the blank included)
    QString partner;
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
        GetPage(mDialog::LocationPage + queryValue(address), [window](const QString &page) {
            if (!window)
                return;
            const QString where = locationText(page);
            window->GetCanvas(where.isEmpty() ? kNoLocation : QStringLiteral("Wahrscheinlich: ") + where,
                              ColourDiaResult);
        });
    }

    static void play(mDialog &w, const DialogCommandArgs &)
    {
        w.GetCanvas(WinampPlayLine(), ColourDiaResult);
    }

    static void msg(mDialog &w, const DialogCommandArgs &a)
    {
        if (a.arg2.trimmed().isEmpty())
            OpenDialog(a.arg1.isEmpty() ? a.rest : a.arg1, true);
        else
            program().srv().SendUser(a.arg1, ReplaceMacrosDia(a.arg2, w.DialogIndex));
    }

    static const Row *rows()
    {
        static const Row table[] = {
            {"leo",
             [](mDialog &, const DialogCommandArgs &a) { OpenURL(kDictionaryPage + queryValue(a.rest)); }},
            {"google",
             [](mDialog &, const DialogCommandArgs &a) { OpenURL(kSearchPage + queryValue(a.rest)); }},
            {"translate",
             [](mDialog &, const DialogCommandArgs &a) {
                 OpenURL(kTranslatePage + queryValue(a.rest) + QStringLiteral("&text="));
             }},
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
                 if (program().hasMainMdi())
                     program().mainMdi().close();
             }},
            {"join", [](mDialog &, const DialogCommandArgs &a) { JoinChannelLine(a.rest); }},
            {"rejoin",
             [](mDialog &, const DialogCommandArgs &a) {
                 program().srv().LeaveChannel(a.rest.left(a.rest.indexOf(u'#')));
                 JoinChannelLine(a.rest);
             }},
            {"talk",
             [](mDialog &w, const DialogCommandArgs &a) {
                 program().srv().SendChannel(a.arg1, ReplaceMacrosDia(a.arg2, w.DialogIndex), QString());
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

void mDialog::DialogCommand(const QString &text)
{
    // The word runs from the second character to the first blank; the first character is the
    // prefix, whatever it is.
    const qsizetype blank = text.indexOf(u' ');
    const qsizetype end = blank < 0 ? text.size() : blank;
    const QString word = text.mid(1, std::max<qsizetype>(end - 1, 0)).toLower();

    DialogCommandArgs a;
    a.text = text;
    a.partner = partner();
    const QString rest = TrimBlanks(text.mid(1 + word.size()));
    if (rest.isEmpty()) {
        a.rest = a.partner;
    } else {
        a.rest = rest;
        const qsizetype split = rest.indexOf(u' ');
        a.arg1 = split < 0 ? rest : rest.left(split);
        a.arg2 = split < 0 ? QString() : rest.mid(split);
    }

    for (const DialogCommandTable::Row *row = DialogCommandTable::rows(); row->word; ++row) {
        if (word == QLatin1String(row->word)) {
            row->run(*this, a);
            return;
        }
    }
    // Not a command: the line goes to the partner as typed, prefix included.
    SendToPartner(text);
}
