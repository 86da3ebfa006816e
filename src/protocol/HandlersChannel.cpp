#include "protocol/Handlers.h"

#include "chat/ChatSlots.h"
#include "chat/TaskTable.h"
#include "chat/Userliste.h"
#include "chat/VexRichText.h"
#include "chat/mChannel.h"
#include "common/Macros.h"
#include "common/MsgBox.h"
#include "common/TextServices.h"
#include "mainwin/Program.h"
#include "protocol/InData.h"
#include "protocol/Srv.h"

#include <QStringList>

namespace {

// A channel event reaches the window of its channel; nullptr drops the event.
struct Target
{
    int index = -1;
    mChannel *window = nullptr;
    ChatSlot *slot = nullptr;
    explicit operator bool() const { return window != nullptr; }
};

Target channelTarget(const QString &channel)
{
    Target t;
    t.index = ChannelIndexOf(channel);
    t.window = ChannelWindow(t.index);
    if (t.window)
        t.slot = &program().chatSlots().ChannelSlot[size_t(t.index)];
    return t;
}

// Fills a message template; every value is followed by "#".
QString fillTemplate(const QString &text, const QString &findList, const QStringList &values)
{
    QString valueList;
    for (const QString &value : values)
        valueList += value + u'#';
    return ReplaceList(text, findList, valueList);
}

QString timeText()
{
    return program().srv().sTime(false);
}

bool isOwnNick(const QString &nick)
{
    const Srv &srv = program().srv();
    return srv.isGleich(nick, srv.Nickname);
}

void markActivity(int index, int level, int mark)
{
    MarkTaskActivity(program().tasks().FindTaskByIndex(TaskChannel, index), level, mark);
}

const QString kMemberFinds = QStringLiteral("%User%#%Raum%#%Time%#");

} // namespace

// cX<channel>#<reason>: 1 and 3 refused, 2 full, 4 closed (asks for the password)
void HandleJoinRefused(const QString &channel, qint64 reason)
{
    const QString finds = QStringLiteral("%raum%#%Time%#");
    switch (reason) {
    case 1:
    case 3:
        MsgBoxY(KindMessage, Icon4, BarOk, QStringLiteral("Kein Login"),
                fillTemplate(QStringLiteral("Der Zutritt zu %raum% wurde dir verweigert. %Time%"), finds,
                             {channel, timeText()}));
        break;
    case 2:
        MsgBoxY(KindMessage, Icon4, BarOk, QStringLiteral("Kein Login"),
                fillTemplate(QStringLiteral("%raum% ist voll. Versuch es später nochmal. %Time%"), finds,
                             {channel, timeText()}));
        break;
    case 4: {
        const MsgResult answer = MsgBoxY(KindInput, Icon4, BarOkCancel, QStringLiteral("Geschlossener Raum"),
                                         QStringLiteral("Kennwort:"));
        if (answer.accepted && !answer.text.isEmpty())
            program().srv().JoinChannel(channel + u'#' + answer.text);
        break;
    }
    default:
        break;
    }
}

// cq<channel>#<topic>#<nick>#<flags>#...: the own join is confirmed; the window opens
void HandleOwnJoin(const QString &channel, const QString &users)
{
    if (ChannelIndexOf(channel) == -1)
        OpenChannel(channel);
    if (Target t = channelTarget(channel))
        t.window->Userliste()->AddList(users, true);
}

// (cq) the topic is kept until the own join line arrives
void HandleChannelData(const QString &channel, const QString &topic)
{
    if (Target t = channelTarget(channel))
        t.slot->Topic = topic;
}

// cu<channel>#<nick>#<flags>#...: the users of a channel shown in the channel-list window
void HandleChannelUsers(const QString &, const QString &)
{
    // The channel-list window fills its own nick list; nothing to do while it is not open.
}

// cj<channel>#<nick>#<flags>
void HandleJoin(const QString &channel, const QString &nick, const QString &flags)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    Program &p = program();
    t.slot->LastJoined = nick;
    RunChatTriggers(2, channel, nick, QString(), t.index);
    CountChannelStat(t.index, 3);
    markActivity(t.index, 3, 0);
    t.window->VexRTF()->UserJoin(nick);
    const bool own = isOwnNick(nick);
    if (p.tables().OptionFlags[5] || own) {
        if (own)
            t.slot->OwnLevel = 0;
        t.window->GetCanvas(fillTemplate(QStringLiteral("%User% betritt %Raum%. %Time%"), kMemberFinds,
                                         {nick, channel, timeText()}),
                            ColourJoin);
    }
    t.window->Userliste()->AddItem(nick + u'#' + flags);
    if (own) {
        t.window->GetCanvas(t.slot->Topic, ColourTopic);
    } else if (t.slot->Greet) {
        const QString greeting = ReplaceMacros(p.tables().PersonalsTable[1].Text, t.index, 0);
        p.srv().SendChannel(channel, greeting, QString());
    }
}

// cJ<channel>#<nick>: the window stays open, also for the own nick
void HandleLeave(const QString &channel, const QString &nick)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    RunChatTriggers(3, channel, nick, QString(), t.index);
    CountChannelStat(t.index, 4);
    markActivity(t.index, 3, 0);
    if (program().tables().OptionFlags[5]) {
        t.window->GetCanvas(fillTemplate(QStringLiteral("%User% verlässt %Raum%. %Time%"), kMemberFinds,
                                         {nick, channel, timeText()}),
                            ColourLeave);
    }
    t.window->Userliste()->KillItem(nick);
}

// cs<channel>#<nick>#<text, may hold "#">
void HandleChannelMessage(const QString &channel, const QString &nick, const QString &text)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    CountChannelStat(t.index, 5);
    // Our nick in someone else's line draws attention; the search is case-sensitive.
    const QString &own = program().srv().Nickname;
    if (!text.contains(own))
        markActivity(t.index, 1, 0);
    else if (!isOwnNick(nick))
        markActivity(t.index, 1, -1);
    t.window->PrintText(text, nick);
}

// cw<channel>#<operator>#<warning text>: we were warned
void HandleWarnMe(const QString &channel, const QString &op, const QString &text)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    RunChatTriggers(13, channel, op, program().srv().Nickname, t.index);
    t.window->GetCanvas(fillTemplate(QStringLiteral("Warnung von %Op%: ") + text + QStringLiteral(". %Time%"),
                                     QStringLiteral("%Op%#%Time%#%raum%#"), {op, timeText(), channel}),
                        ColourKick);
}

// cW<channel>#<warned user>#<operator>
void HandleWarnOther(const QString &channel, const QString &nick, const QString &op)
{
    Target t = channelTarget(channel);
    if (!t)
        return;
    RunChatTriggers(13, channel, op, nick, t.index);
    t.window->GetCanvas(fillTemplate(QStringLiteral("%User% wurde von %Op% verwarnt. %Time%"),
                                     QStringLiteral("%User%#%Raum%#%Time%#%Op%#"),
                                     {nick, channel, timeText(), op}),
                        ColourKick);
}

// Operator and moderation events come with the operator bar; until then their lines are dropped.

void HandleBanList(const QString &, const QString &) {}                                // stores the ban list
void HandleBan(const QString &, const QString &, const QString &, const QString &) {}  // ban line
void HandleDeban(const QString &, const QString &, const QString &) {}                 // ban lifted line
void HandleKick(const QString &, const QString &, const QString &, const QString &) {} // kick line
void HandleOp(const QString &, const QString &, const QString &, bool, const QString &) {
} // op level and line
void HandleDeop(const QString &, const QString &, const QString &) {}   // op taken line
void HandleMute(const QString &, const QString &, const QString &) {}   // mute line
void HandleUnmute(const QString &, const QString &, const QString &) {} // unmute line
void HandleChannelLock(const QString &, const QString &) {}             // lock notice
void HandleChannelVisibility(const QString &, const QString &, bool) {} // hide/show notice
