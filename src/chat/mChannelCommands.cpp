// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/mChannel.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "chat/VexButton.h"
#include "chat/VexRichText.h"
#include "common/AwayMode.h"
#include "common/Macros.h"
#include "common/MsgBox.h"
#include "common/RemoteServices.h"
#include "common/WebOpen.h"
#include "common/nStatus.h"
#include "core/common/TextCore.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"

#include <QTimer>

#include <array>

namespace {

// The values one command line gives its command.
struct CommandArgs
{
    QString after;   // everything after the command word, as typed
    QString word;    // the command word, lower case
    QString rest;    // after the word, through the macros; the channel when empty
    QString arg1;    // rest up to its first blank; "" when rest was defaulted
    QString arg2;    // rest from its first blank on; "" when rest was defaulted
    QString channel; // this window's channel
    QString ownRest; // rest as written, values still marked
    QString ownArg2; // arg2 as written, values still marked
    const ValueText *values = nullptr;
};

using CommandRun = void (*)(mChannel &window, const CommandArgs &args);

struct ChannelCommand
{
    // One or two words; an unused place is nullptr.
    std::array<const char *, 2> words;
    CommandRun run;
};

const QString kDnsPrefix = QStringLiteral("(DNS): ");
const QString kCommandFromValue =
    QStringLiteral("[Kovra] Sicherheitskonventionen: Ein Befehl wurde deaktiviert.");

Srv &srv()
{
    return program().srv();
}

void search(mChannel &, const CommandArgs &a)
{
    OpenURL(SearchPageAddress(a.word, a.rest));
}

} // namespace

void SendOwnText(const QString &channel, const QString &text, const ValueText &values)
{
    srv().SendChannel(channel, text, values, Srv::kMacrosDone);
}

void mChannel::Kommand1(const QString &text, bool, const ValueText &values)
{
    // The commands in the order they are tested; the first matching word wins.
    static const ChannelCommand table[] = {
        {{"leo"}, search},
        {{"google"}, search},
        {{"translate"}, search},
        {{"manometer"}, [](mChannel &w, const CommandArgs &) { w.m_users->endt(); }},
        {{"away"},
         [](mChannel &w, const CommandArgs &a) {
             Program &p = program();
             PersonalEntry &away = p.tables().PersonalsTable[4];
             if (!a.rest.isEmpty() && !srv().isGleich(a.channel, a.rest)) {
                 away.Text = a.rest;
                 if (p.hasOptions())
                     p.options().PersonalsText[4] = a.rest;
             }
             SetAwayMode(true);
             w.notice(QStringLiteral("(Kovra) Awaymodus wurde aktiviert. (") + away.Text + u')');
         }},
        {{"dns"},
         [](mChannel &w, const CommandArgs &a) {
             // The answer is dropped when the window closed meanwhile.
             GetHostFromIP(
                 a.rest, &w, [&w](const QString &host) { w.notice(kDnsPrefix + host); },
                 [&w](const QString &failure) { w.notice(kDnsPrefix + failure); });
         }},
        {{"dnsprint"},
         [](mChannel &w, const CommandArgs &a) {
             // Only a found name goes to the channel; a failure is shown to the user alone.
             GetHostFromIP(
                 a.rest, &w,
                 [channel = a.channel](const QString &host) {
                     srv().SendChannelData(channel, kDnsPrefix + host);
                 },
                 [&w](const QString &failure) { w.notice(kDnsPrefix + failure); });
         }},
        {{"re"},
         [](mChannel &w, const CommandArgs &) {
             SetAwayMode(false);
             w.notice(QStringLiteral("(Kovra) Awaymodus wurde deaktiviert."));
         }},
        {{"play"}, [](mChannel &w, const CommandArgs &) { w.notice(WinampPlayLine()); }},
        {{"join"}, [](mChannel &, const CommandArgs &a) { srv().JoinChannel(a.rest); }},
        {{"quit"},
         [](mChannel &, const CommandArgs &) {
             // A script that a server line fired may send this: the prompt comes after its handler.
             if (program().hasMainMdi())
                 QTimer::singleShot(0, &program().mainMdi(), &QWidget::close);
         }},
        {{"key", "kennwort"},
         [](mChannel &, const CommandArgs &a) {
             const QString password = TrimBlanks(a.after);
             if (!password.isEmpty())
                 return srv().ChannelToken(a.channel, password);
             srv().MsgBoxThen(KindInput, Icon4, BarOkCancel, QStringLiteral("Raum abschließen"),
                              QStringLiteral("Kennwort:"), [channel = a.channel](const MsgResult &answer) {
                                  if (answer.accepted && !answer.text.isEmpty())
                                      srv().ChannelToken(channel, answer.text);
                              });
         }},
        {{"open"}, [](mChannel &, const CommandArgs &a) { srv().ChannelDeToken(a.channel); }},
        {{"visible", "show"}, [](mChannel &, const CommandArgs &a) { srv().ChannelVisible(a.channel); }},
        {{"invisible", "hide"}, [](mChannel &, const CommandArgs &a) { srv().ChannelInvisible(a.channel); }},
        {{"add"}, [](mChannel &, const CommandArgs &a) { program().options().AddMatch(a.rest); }},
        {{"del"}, [](mChannel &, const CommandArgs &a) { program().options().RemoveWordString(a.rest); }},
        {{"demute"}, [](mChannel &, const CommandArgs &a) { srv().DeMuteUser(a.rest, a.channel); }},
        {{"op"}, [](mChannel &, const CommandArgs &a) { srv().SetOp(a.rest, a.channel); }},
        {{"deop"}, [](mChannel &, const CommandArgs &a) { srv().DelOp(a.rest, a.channel); }},
        {{"kick"}, [](mChannel &, const CommandArgs &a) { srv().KickUser(a.rest, a.channel); }},
        {{"mute"}, [](mChannel &, const CommandArgs &a) { srv().MuteUser(a.rest, a.channel); }},
        {{"talk"}, [](mChannel &, const CommandArgs &a) { SendOwnText(a.arg1, a.ownArg2, *a.values); }},
        {{"msg", "dia"},
         [](mChannel &, const CommandArgs &a) {
             if (TrimBlanks(a.arg2).isEmpty())
                 OpenDialog(a.arg1, true);
             else
                 srv().SendUser(a.arg1, a.arg2);
         }},
        {{"whois"}, [](mChannel &, const CommandArgs &a) { srv().GetUserinfo(a.rest); }},
        {{"info"}, [](mChannel &, const CommandArgs &a) { srv().GetUserinfo(a.rest); }},
        {{"ignore"}, [](mChannel &, const CommandArgs &a) { srv().IgnoreUser(a.rest); }},
        {{"console"},
         [](mChannel &, const CommandArgs &a) {
             Program &p = program();
             if (!p.hasConsole())
                 return;
             // The console's command word must be the user's own: a macro's value never picks one.
             if (a.values->hasMark(a.ownRest.section(u' ', 0, 0)))
                 return p.console().GetCanvas(kCommandFromValue);
             p.console().GetCanvas(QStringLiteral("[Channel] ") + a.rest);
             p.console().Verarbeite(a.rest);
         }},
        {{"unignore"}, [](mChannel &, const CommandArgs &a) { srv().DeIgnore(a.rest); }},
        {{"mail"}, [](mChannel &, const CommandArgs &a) { srv().SendMail(a.rest); }},
        {{"cls"}, [](mChannel &w, const CommandArgs &) { w.CLSs(); }},
        {{"scroll"},
         [](mChannel &w, const CommandArgs &a) { w.m_view->Scroll(a.rest.toLower() != u"true"); }},
        {{"warn"},
         [](mChannel &w, const CommandArgs &a) {
             if (program().chatSlots().ChannelSlot[size_t(w.ChannelIndex)].OwnLevel != 0)
                 srv().Warn(a.rest, a.channel, w.ChannelIndex);
         }},
        {{"banliste"}, [](mChannel &, const CommandArgs &a) { srv().GetBanliste(a.channel); }},
        {{"ban"}, [](mChannel &, const CommandArgs &a) { srv().BanUser(a.rest, a.channel); }},
        {{"kickban"}, [](mChannel &, const CommandArgs &a) { srv().Kickban(a.rest, a.channel); }},
        {{"unban", "deban"}, [](mChannel &, const CommandArgs &a) { srv().DeBanUser(a.rest, a.channel); }},
        {{"perm"}, [](mChannel &, const CommandArgs &a) { srv().ChannelOpAdmin(a.channel, a.rest); }},
        {{"deperm"}, [](mChannel &, const CommandArgs &a) { srv().ChannelDeopAdmin(a.channel, a.rest); }},
        {{"p"}, [](mChannel &w, const CommandArgs &a) { w.QuickTextByCode(a.rest); }},
        {{"s"}, [](mChannel &w, const CommandArgs &a) { w.m_shortButton->Disable(a.rest); }},
        {{"sk"},
         [](mChannel &w, const CommandArgs &a) {
             srv().SOPKick(a.rest);
             w.notice(QStringLiteral("Serverkick: ") + a.rest);
         }},
        {{"sb"},
         [](mChannel &w, const CommandArgs &a) {
             srv().SOPBan(a.rest);
             srv().SOPKick(a.rest);
             w.notice(QStringLiteral("Ban Nickname: ") + a.rest);
         }},
        {{"sm"},
         [](mChannel &w, const CommandArgs &a) {
             srv().SOPMute(a.rest);
             w.notice(QStringLiteral("Mute Nickname: ") + a.rest);
         }},
        {{"max"},
         [](mChannel &w, const CommandArgs &) {
             w.notice(QString::number(w.m_users->Listcount()) +
                      QStringLiteral(" User im Channel. Kovrauser: ") + QString::number(srv().ClientShare));
         }},
        {{"diaignore"}, [](mChannel &, const CommandArgs &a) { srv().DiaIgnoreSet(a.rest); }},
    };

    // A line that starts with a blank (or is empty) starts no command.
    if (text.isEmpty())
        return;
    const qsizetype blank = text.indexOf(u' ');
    const qsizetype n = blank < 0 ? text.size() : blank;
    if (n == 0)
        return;

    // The word and the macros are taken from the text as written; a value is filled in after
    // that, whole, so it never picks the command or a macro.
    CommandArgs args;
    args.word = text.mid(1, n - 1).toLower();
    args.channel = channelName();
    // The macros' values are marked as well, and filled in with the others.
    ValueText all = values;
    args.after = values.fill(text.mid(n));
    args.values = &all;
    const QString own = ReplaceMacros(TrimBlanks(text.mid(n)), ChannelIndex, all);
    args.ownRest = own;
    args.rest = all.fill(own);
    if (args.rest.isEmpty()) {
        args.rest = args.channel;
    } else {
        const qsizetype space = own.indexOf(u' ');
        args.arg1 = all.fill(space < 0 ? own : own.left(space));
        args.ownArg2 = space < 0 ? QString() : own.mid(space);
        args.arg2 = all.fill(args.ownArg2);
    }

    for (const ChannelCommand &command : table) {
        for (const char *word : command.words) {
            if (word && args.word == QLatin1String(word)) {
                command.run(*this, args);
                return;
            }
        }
    }
    // No command: the line is chat text, prefix and all.
    SendChannelText(text, values);
}
