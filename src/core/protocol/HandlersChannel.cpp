// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/Handlers.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/chat/Slots.h"
#include "core/chat/TaskTable.h"
#include "core/common/FlagBits.h"
#include "core/common/TextCore.h"
#include "core/options/KovScript.h"
#include "core/options/ScriptRuntime.h"
#include "core/protocol/InData.h"
#include "core/protocol/Srv.h"

#include <QStringList>

namespace {

// A channel event reaches the slot of its channel while the channel's window is open; an event
// of a channel without its window is dropped.
struct Target
{
    int index = -1;
    ChatSlot *slot = nullptr;
    explicit operator bool() const { return slot != nullptr; }
};

Target channelTarget(const QString &channel)
{
    Target t;
    t.index = ChannelIndexOf(channel);
    ChatSlots &records = session().chatSlots();
    if (records.isChannelBusy(t.index))
        t.slot = &records.ChannelSlot[size_t(t.index)];
    return t;
}

// One line in the channel's window.
void showLine(const Target &t, const QString &text, int colour)
{
    sessionUi().channelLine(t.index, text, colour);
}

// The slot's users change first, then its window shows them.
void changeNicks(const Target &t, NickListChange::Kind kind, const QString &text, int level = 0)
{
    const NickListChange change{kind, text, level};
    Session &p = session();
    p.chatSlots().ChannelNicks[size_t(t.index)].apply(change, SessionNickRule(p));
    sessionUi().nickListChanged(t.index, change);
}

// Fills a message template in one pass: a nick or channel put in is never searched for the
// other placeholders.
QString fillTemplate(const QString &text, const QString &findList, const QStringList &values)
{
    return ReplaceEachOnce(text, findList.split(u'#', Qt::SkipEmptyParts), values);
}

QString timeText()
{
    return session().srv().sTime(false);
}

bool isOwnNick(const QString &nick)
{
    const Srv &srv = session().srv();
    return srv.isGleich(nick, srv.Nickname);
}

void markActivity(int index, int level, int mark)
{
    MarkTaskActivity(session().tasks().FindTaskByIndex(TaskChannel, index), level, mark);
}

const QString kMemberFinds = QStringLiteral("%User%#%Raum%#%Time%#");
const QString kOpFinds = QStringLiteral("%User%#%Operator%#%Raum%#%Time%#");

} // namespace

// cX<channel>#<reason>: 1 and 3 refused, 2 full, 4 closed (asks for the password)
void HandleJoinRefused(const QString &channel, qint64 reason)
{
    const QString finds = QStringLiteral("%raum%#%Time%#");
    Srv &srv = session().srv();
    const auto refused = [&](const QString &text) {
        srv.MsgBoxLater(KindMessage, Icon4, BarOk, QStringLiteral("Kein Login"),
                        fillTemplate(text, finds, {channel, timeText()}));
    };
    switch (reason) {
    case 1:
    case 3:
        refused(QStringLiteral("Der Zutritt zu %raum% wurde dir verweigert. %Time%"));
        break;
    case 2:
        refused(QStringLiteral("%raum% ist voll. Versuch es später nochmal. %Time%"));
        break;
    case 4:
        srv.MsgBoxLater(KindInput, Icon4, BarOkCancel, QStringLiteral("Geschlossener Raum"),
                        QStringLiteral("Kennwort:"), [channel](const MsgResult &answer) {
                            if (answer.accepted && !answer.text.isEmpty())
                                session().srv().JoinChannel(channel, answer.text);
                        });
        break;
    default:
        break;
    }
}

// cq<channel>#<topic>#<nick>#<flags>#...: the own join is confirmed; the window opens
void HandleOwnJoin(const QString &channel, const QString &users)
{
    if (ChannelIndexOf(channel) == -1)
        sessionUi().showChannel(channel);
    if (Target t = channelTarget(channel))
        changeNicks(t, NickListChange::Fill, users);
}

// (cq) the topic is kept until the own join line arrives
void HandleChannelData(const QString &channel, const QString &topic)
{
    if (Target t = channelTarget(channel))
        t.slot->Topic = topic;
}

// cu<channel>#<nick>#<flags>#...: the users of a channel shown in the channel-list window
void HandleChannelUsers(const QString &channel, const QString &users)
{
    sessionUi().channelListChanged({ChannelListUpdate::Users, channel, users});
}

// cj<channel>#<nick>#<flags>
void HandleJoin(const QString &channel, const QString &nick, const QString &flags)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    Session &p = session();
    t.slot->LastJoined = nick;
    RunTriggers(TriggerJoin, channel, nick, QString(), t.index);
    CountChannelStat(t.index, 3);
    markActivity(t.index, 3, 0);
    changeNicks(t, NickListChange::Joined, nick);
    const bool own = isOwnNick(nick);
    if (p.tables().OptionFlags[OptionJoinLeaveMessages] || own) {
        if (own) {
            sessionUi().ownLevelChanged(t.index, 0);
            t.slot->OwnLevel = 0;
        }
        showLine(t,
                 fillTemplate(QStringLiteral("%User% betritt %Raum%. %Time%"), kMemberFinds,
                              {nick, channel, timeText()}),
                 ColourJoin);
    }
    changeNicks(t, NickListChange::Add, nick + u'#' + flags);
    if (own) {
        showLine(t, t.slot->Topic, ColourTopic);
    } else if (t.slot->Greet) {
        const AutoLineBudget::Scope automatic(p.srv().autoLines());
        p.srv().SendChannel(channel, p.tables().PersonalsTable[1].Text, {}, t.index);
    }
}

// cJ<channel>#<nick>: the window stays open, also for the own nick
void HandleLeave(const QString &channel, const QString &nick)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    RunTriggers(TriggerLeave, channel, nick, QString(), t.index);
    CountChannelStat(t.index, 4);
    markActivity(t.index, 3, 0);
    if (session().tables().OptionFlags[OptionJoinLeaveMessages]) {
        showLine(t,
                 fillTemplate(QStringLiteral("%User% verlässt %Raum%. %Time%"), kMemberFinds,
                              {nick, channel, timeText()}),
                 ColourLeave);
    }
    changeNicks(t, NickListChange::Remove, nick);
}

// cs<channel>#<nick>#<text, may hold "#">
void HandleChannelMessage(const QString &channel, const QString &nick, const QString &text)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    CountChannelStat(t.index, 5);
    // Our nick in someone else's line draws attention; the search is case-sensitive.
    const QString &own = session().srv().Nickname;
    if (!text.contains(own))
        markActivity(t.index, 1, 0);
    else if (!isOwnNick(nick))
        markActivity(t.index, 1, -1);
    sessionUi().channelText(t.index, nick, text);
}

// cw<channel>#<operator>#<warning text>: we were warned
void HandleWarnMe(const QString &channel, const QString &op, const QString &text)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    RunTriggers(TriggerWarn, channel, op, session().srv().Nickname, t.index);
    // The warning's text is shown as sent: a placeholder in it stays as it is.
    const QString finds = QStringLiteral("%Op%#%Time%#%raum%#");
    const QStringList values = {op, timeText(), channel};
    showLine(t,
             fillTemplate(QStringLiteral("Warnung von %Op%: "), finds, values) + text +
                 fillTemplate(QStringLiteral(". %Time%"), finds, values),
             ColourKick);
}

// cW<channel>#<warned user>#<operator>
void HandleWarnOther(const QString &channel, const QString &nick, const QString &op)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    RunTriggers(TriggerWarn, channel, op, nick, t.index);
    showLine(t,
             fillTemplate(QStringLiteral("%User% wurde von %Op% verwarnt. %Time%"),
                          QStringLiteral("%User%#%Raum%#%Time%#%Op%#"), {nick, channel, timeText(), op}),
             ColourKick);
}

// co/cp<channel>#<nick>#<operator>, and the operator bits of a cj<channel>#<nick>#<flags>
void HandleOp(const QString &channel, const QString &nick, const QString &op, bool temporary,
              const QString &flags)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    int level = temporary ? 2 : 1;
    if (!flags.isEmpty()) {
        const UserFlagBits bits = DecodeFlagBits(flags);
        level = 0;
        if (bits[2])
            level = 2;
        // A permanent rank wins over a temporary one.
        if (bits[3] || bits[4])
            level = 1;
        if (level == 0)
            return;
    }
    Session &p = session();
    RunTriggers(TriggerOp, channel, op, nick, t.index);
    CountChannelStat(t.index, 1);
    if (isOwnNick(nick)) {
        const PersonalEntry &opText = p.tables().PersonalsTable[2];
        if (level == 2 && opText.Enabled) {
            // The nick is a value: it goes in after the macros and the input question.
            ValueText values;
            const QString text = ValueText::mark(opText.Text, {QStringLiteral("/user")}, {nick}, values);
            const AutoLineBudget::Scope automatic(p.srv().autoLines());
            p.srv().SendChannel(t.slot->Name, text, values, t.index);
        }
        sessionUi().ownLevelChanged(t.index, level);
        t.slot->OwnLevel = qint16(level);
        markActivity(t.index, 3, -1);
        if (level == 2) {
            sessionUi().playSound(3);
            t.slot->OpPending = 0;
            p.srv().GetChannelUser(channel);
        }
    } else {
        markActivity(t.index, 2, 0);
    }
    changeNicks(t, NickListChange::Level, nick, level);
    if (p.tables().OptionFlags[OptionOpMessages]) {
        showLine(t,
                 fillTemplate(QStringLiteral("%User% wurde von %Operator% geoppt. %Time%."), kOpFinds,
                              {nick, op, channel, timeText()}),
                 ColourOp);
    }
}

// cO/cP<channel>#<nick>#<operator>
void HandleDeop(const QString &channel, const QString &nick, const QString &op)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    Session &p = session();
    RunTriggers(TriggerDeop, channel, op, nick, t.index);
    CountChannelStat(t.index, 2);
    if (isOwnNick(nick)) {
        sessionUi().playSound(5);
        sessionUi().ownLevelChanged(t.index, 0);
        t.slot->OwnLevel = 0;
        t.slot->OpPending = 0;
        p.srv().GetChannelUser(channel);
        markActivity(t.index, 3, -1);
    } else {
        markActivity(t.index, 2, 0);
    }
    changeNicks(t, NickListChange::Level, nick, 0);
    if (p.tables().OptionFlags[OptionOpMessages]) {
        showLine(t,
                 fillTemplate(QStringLiteral("%User% wurde von %Operator% deoppt. %Time%."), kOpFinds,
                              {nick, op, channel, timeText()}),
                 ColourDeop);
    }
}

// ck<channel>#<nick>#<operator>#<reason, may hold "#">: the window stays open, also for us
void HandleKick(const QString &channel, const QString &nick, const QString &op, const QString &reason)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    CountChannelStat(t.index, 6);
    showLine(t,
             fillTemplate(QStringLiteral("%User% wurde von %Op% gekickt. %Time%"),
                          QStringLiteral("%User%#%Raum%#%Time%#%Op%#"), {nick, channel, timeText(), op}),
             ColourKick);
    if (reason.size() > 1)
        showLine(t, u'[' + reason + u']', ColourKick);
    changeNicks(t, NickListChange::Remove, nick);
    markActivity(t.index, 2, 0);
    RunTriggers(TriggerKick, channel, op, nick, t.index);
}

// cb/cc<channel>#<nick>#<operator>#<address>
void HandleBan(const QString &channel, const QString &nick, const QString &op, const QString &address)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    RunTriggers(TriggerBan, channel, op, nick, t.index);
    showLine(t,
             fillTemplate(QStringLiteral("%User% (%IP%) wurde von %Operator% gebannt. %Time%"),
                          QStringLiteral("%IP%#%User%#%Operator%#%Raum%#%Time%#"),
                          {address, nick, op, channel, timeText()}),
             ColourKick);
}

// cB<channel>#<operator>#<target>: a one-character target ("*") lifts every ban
void HandleDeban(const QString &channel, const QString &target, const QString &op)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    RunTriggers(TriggerDeban, channel, op, target, t.index);
    const QString finds = QStringLiteral("%IP%#%Operator%#%Raum%#%Time%#");
    const QStringList values = {target, op, channel, timeText()};
    if (target.size() == 1) {
        t.slot->BanList.clear();
        showLine(
            t, fillTemplate(QStringLiteral("Alle User wurden von %Operator% debannt. %Time%"), finds, values),
            ColourKick);
        // The explorer asks for the list again if it shows it.
        sessionUi().banListChanged(t.index, true);
        return;
    }
    showLine(t, fillTemplate(QStringLiteral("%IP% wurde von %Operator% debannt. %Time%"), finds, values),
             ColourKick);
}

// cl<channel>#<address>#<time>#<text>#...: kept as received for the statistics window
void HandleBanList(const QString &channel, const QString &list)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    t.slot->BanList = list;
    if (!list.isEmpty())
        sessionUi().banListChanged(t.index, false);
}

// cV<channel>#<nick>#<operator>
void HandleMute(const QString &channel, const QString &nick, const QString &op)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    showLine(t,
             fillTemplate(QStringLiteral("%User% wurde stummgestellt von %Operator%. %Time%"), kOpFinds,
                          {nick, op, channel, timeText()}),
             ColourMute);
    RunTriggers(TriggerMute, channel, op, nick, t.index);
    changeNicks(t, NickListChange::Level, nick, -1);
}

// cv<channel>#<nick>#<operator>
void HandleUnmute(const QString &channel, const QString &nick, const QString &op)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    showLine(t,
             fillTemplate(
                 QStringLiteral("Die Stummschaltung von %User% wurde durch %Operator% aufgehoben. %Time%"),
                 kOpFinds, {nick, op, channel, timeText()}),
             ColourMute);
    RunTriggers(TriggerDemute, channel, op, nick, t.index);
    changeNicks(t, NickListChange::Level, nick, -2);
}

// cT<channel>#<password>: an empty password opens the channel
void HandleChannelLock(const QString &channel, const QString &password)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    if (password.isEmpty()) {
        showLine(t,
                 fillTemplate(QStringLiteral("Der Channel ist jetzt geöffnet. %Time%"),
                              QStringLiteral("%Raum%#%Time%#"), {channel, timeText()}),
                 ColourKick);
        return;
    }
    showLine(t,
             fillTemplate(QStringLiteral("Channel wurde verschlossen Kennwort: '%Kennwort%'. %Time%"),
                          QStringLiteral("%Kennwort%#%Raum%#%Time%#"), {password, channel, timeText()}),
             ColourKick);
}

// ci/cI<channel>#<user>
void HandleChannelVisibility(const QString &channel, const QString &user, bool visible)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    const QString text =
        visible ? QStringLiteral("Dieser Channel wurde von %User% in der Liste sichtbar gemacht. %Time%")
                : QStringLiteral("Dieser Channel wurde von %User% versteckt. %Time%");
    showLine(t, fillTemplate(text, kMemberFinds, {user, channel, timeText()}), ColourNotice);
}
