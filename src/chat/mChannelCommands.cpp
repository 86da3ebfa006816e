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
#include "common/TextServices.h"
#include "common/WebOpen.h"
#include "common/nStatus.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"
#include "protocol/Srv.h"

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
};

using CommandRun = void (*)(mChannel &window, const CommandArgs &args);

struct ChannelCommand
{
    // One or two words; an unused place is nullptr.
    std::array<const char *, 2> words;
    CommandRun run;
};

const QString kDictionaryPage = QStringLiteral("https://dict.leo.org/german-english/");
const QString kSearchHost = QStringLiteral("https://www.google.de");
const QString kTranslateHost = QStringLiteral("https://translate.google.de");

Srv &srv()
{
    return program().srv();
}

} // namespace

void JoinChannelWithPassword(const QString &channel, const QString &password)
{
    Srv &s = srv();
    s.Senddata(QStringLiteral("cj") + channel + u'#' + password);
    const PersonalEntry &greeting = program().tables().PersonalsTable[0];
    if (greeting.Enabled)
        s.SendChannel(channel, ReplaceMacros(greeting.Text, -1, 0));
}

void JoinChannelLine(const QString &rest)
{
    // "name#password": the password must not reach the greeting's channel field.
    const qsizetype hash = rest.indexOf(u'#');
    if (hash < 0)
        srv().JoinChannel(rest);
    else
        JoinChannelWithPassword(rest.left(hash), rest.mid(hash + 1));
}

void mChannel::Kommand1(const QString &text, bool)
{
    // The commands in the order they are tested; the first matching word wins.
    static const ChannelCommand table[] = {
        {{"leo"},
         [](mChannel &, const CommandArgs &a) {
             OpenURL(kDictionaryPage + QStringLiteral("?searchLoc=0&relink=on&deStem=standard&lang=de&search=") +
                     a.rest);
         }},
        {{"google"},
         [](mChannel &, const CommandArgs &a) { OpenURL(kSearchHost + QStringLiteral("/search?q=") + a.rest); }},
        {{"translate"},
         [](mChannel &, const CommandArgs &a) {
             OpenURL(kTranslateHost + QStringLiteral("/translate_t?hl=de&langpair=") + a.rest +
                     QStringLiteral("&text="));
         }},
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
             GetHostFromIP(a.rest, &w, [&w](const QString &host) { w.notice(QStringLiteral("(DNS): ") + host); });
         }},
        {{"dnsprint"},
         [](mChannel &w, const CommandArgs &a) {
             GetHostFromIP(a.rest, &w, [channel = a.channel](const QString &host) {
                 srv().SendChannel(channel, QStringLiteral("(DNS): ") + host, QString());
             });
         }},
        {{"re"},
         [](mChannel &w, const CommandArgs &) {
             SetAwayMode(false);
             w.notice(QStringLiteral("(Kovra) Awaymodus wurde deaktiviert."));
         }},
        {{"play"}, [](mChannel &w, const CommandArgs &) { w.notice(WinampPlayLine()); }},
        {{"join"}, [](mChannel &, const CommandArgs &a) { JoinChannelLine(a.rest); }},
        {{"quit"},
         [](mChannel &, const CommandArgs &) {
             if (program().hasMainMdi())
                 program().mainMdi().close();
         }},
        {{"key", "kennwort"},
         [](mChannel &, const CommandArgs &a) {
             QString password = TrimBlanks(a.after);
             if (password.isEmpty()) {
                 const MsgResult answer = MsgBoxY(KindInput, Icon4, BarOkCancel, QStringLiteral("Raum abschließen"),
                                                  QStringLiteral("Kennwort:"));
                 if (!answer.accepted || answer.text.isEmpty())
                     return;
                 password = answer.text;
             }
             srv().ChannelToken(a.channel, password);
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
        {{"talk"}, [](mChannel &, const CommandArgs &a) { srv().SendChannel(a.arg1, a.arg2, QStringLiteral("a")); }},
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
             p.console().GetCanvas(QStringLiteral("[Channel] ") + a.rest);
             p.console().Verarbeite(a.rest);
         }},
        {{"unignore"}, [](mChannel &, const CommandArgs &a) { srv().DeIgnore(a.rest); }},
        {{"mail"}, [](mChannel &, const CommandArgs &a) { srv().SendMail(a.rest); }},
        {{"cls"}, [](mChannel &w, const CommandArgs &) { w.CLSs(); }},
        {{"scroll"}, [](mChannel &w, const CommandArgs &a) { w.m_view->Scroll(a.rest.toLower() != u"true"); }},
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
             w.notice(QString::number(w.m_users->Listcount()) + QStringLiteral(" User im Channel. Kovrauser: ") +
                      QString::number(srv().ClientShare));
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

    CommandArgs args;
    args.word = text.mid(1, n - 1).toLower();
    args.channel = channelName();
    args.after = text.mid(n);
    args.rest = ReplaceMacros(TrimBlanks(args.after), ChannelIndex, 0);
    if (args.rest.isEmpty()) {
        args.rest = args.channel;
    } else {
        const qsizetype space = args.rest.indexOf(u' ');
        args.arg1 = space < 0 ? args.rest : args.rest.left(space);
        args.arg2 = space < 0 ? QString() : args.rest.mid(space);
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
    SendChannelText(text);
}
