// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/Handlers.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/chat/LineClassifier.h"
#include "core/chat/Slots.h"
#include "core/chat/TaskTable.h"
#include "core/common/FlagBits.h"
#include "core/common/TextCore.h"
#include "core/options/KovScript.h"
#include "core/options/ScriptRuntime.h"
#include "core/protocol/InData.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"

#include <QStringList>

namespace {

// A channel event reaches the slot of its channel while the channel's window is open; an event
// of a channel without its window is dropped.
struct Target
{
    // Keeps the result of the lookup even when no slot is set, so test the Target itself and not
    // the index before using either.
    int index = -1;
    // Points into the session's slot array and is not owned; it is looked up anew for each event
    // and not kept beyond the handler.
    ChatSlot *slot = nullptr;
    explicit operator bool() const { return slot != nullptr; }
};

Target channelTarget(Session &session, const QString &channel)
{
    Target t;
    // The index goes on unchecked, -1 for an unknown channel included, so isChannelBusy has to
    // turn it down before it is used to address the array.
    t.index = session.ChannelIndexOf(channel);
    ChatSlots &records = session.chatSlots();
    if (records.isChannelBusy(t.index))
        t.slot = &records.ChannelSlot[size_t(t.index)];
    return t;
}

// One line in the channel's window.
void showLine(Session &session, const Target &t, const QString &text, int colour)
{
    session.ui().channelLine(t.index, text, colour);
}

// The slot's users change first, then its window shows them.
void changeNicks(Session &session, const Target &t, NickListChange::Kind kind, const QString &text,
                 int level = 0)
{
    // The same change object goes to the stored list and to the window, which keeps the two in
    // step. The index is not checked here: callers must have tested the Target.
    const NickListChange change{kind, text, level};
    session.chatSlots().ChannelNicks[size_t(t.index)].apply(change, SessionNickRule(session));
    session.ui().nickListChanged(t.index, change);
}

// Fills a message template in one pass: a nick or channel put in is never searched for the
// other placeholders.
QString fillTemplate(const QString &text, const QString &findList, const QStringList &values)
{
    // Names and values pair up by position, so both lists need the same order:
    // "%User%#%Raum%#%Time%#" gives three names for values 0, 1 and 2. The closing # would add an
    // empty name, which SkipEmptyParts removes.
    return ReplaceEachOnce(text, findList.split(u'#', Qt::SkipEmptyParts), values);
}

QString timeText(Session &session)
{
    return session.srv().sTime(false);
}

// Compares through isGleich and not with ==, because outside case-sensitive mode nicks that differ
// only in case are the same user.
bool isOwnNick(Session &session, const QString &nick)
{
    const Srv &srv = session.srv();
    return srv.isGleich(nick, srv.account().nickname());
}

// Finds the task entry of the channel's slot and passes level and mark on. The handlers here give
// -1 as mark when someone else's line holds our nick or our own rank changes, and 0 otherwise.
void markActivity(Session &session, int index, int level, int mark)
{
    MarkTaskActivity(session, session.tasks().FindTaskByIndex(TaskChannel, index), level, mark);
}

// The values passed along with these lists must keep their order: user, channel, time here, and
// user, operator, channel, time in the next one. A name that a template does not use does no harm.
const QString kMemberFinds = QStringLiteral("%User%#%Raum%#%Time%#");
const QString kOpFinds = QStringLiteral("%User%#%Operator%#%Raum%#%Time%#");

} // namespace

// cX<channel>#<reason>: 1 and 3 refused, 2 full, 4 closed (asks for the password)
void HandleJoinRefused(Session &session, const QString &channel, qint64 reason)
{
    const QString finds = QStringLiteral("%raum%#%Time%#");
    Srv &srv = session.srv();
    // Capturing by reference is enough here because the lambda is called only within this
    // function, unlike the answer callback of the password question.
    const auto refused = [&](const QString &text) {
        srv.MsgBoxLater(KindMessage, Icon4, BarOk, QStringLiteral("Kein Login"),
                        fillTemplate(text, finds, {channel, timeText(session)}));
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
        // The answer may come after this function has returned, so the channel name is captured as
        // a copy. The session is captured by reference and has to outlive the question. Cancelling
        // or leaving the password empty sends no new join.
        srv.MsgBoxLater(KindInput, Icon4, BarOkCancel, QStringLiteral("Geschlossener Raum"),
                        QStringLiteral("Kennwort:"), [&session, channel](const MsgResult &answer) {
                            if (answer.accepted && !answer.text.isEmpty())
                                session.srv().JoinChannel(channel, answer.text);
                        });
        break;
    default:
        break;
    }
}

// cq<channel>#<topic>#<nick>#<flags>#...: the own join is confirmed; the window opens
void HandleOwnJoin(Session &session, const QString &channel, const QString &users)
{
    // A rejoin finds its window still open and keeps it; only a channel without a slot gets a new
    // window.
    if (session.ChannelIndexOf(channel) == -1)
        session.ui().showChannel(channel);
    // Looked up again after showChannel, since the slot may have come into being just now. If
    // there is still none, the user list is dropped.
    if (Target t = channelTarget(session, channel))
        changeNicks(session, t, NickListChange::Fill, users);
}

// (cq) the topic is kept until the own join line arrives
void HandleChannelData(Session &session, const QString &channel, const QString &topic)
{
    if (Target t = channelTarget(session, channel))
        t.slot->Topic = topic;
}

// cu<channel>#<nick>#<flags>#...: the users of a channel shown in the channel-list window
void HandleChannelUsers(Session &session, const QString &channel, const QString &users)
{
    // Makes no slot lookup, because the channel-list window can show the users of a channel that
    // has no window of its own.
    session.ui().channelListChanged({ChannelListUpdate::Users, channel, users});
}

// cj<channel>#<nick>#<flags>
void HandleJoin(Session &session, const QString &channel, const QString &nick, const QString &flags)
{
    Target t = channelTarget(session, channel);
    if (!t)
        return;
    Session &p = session;
    // Set before the triggers run, so whatever they start already finds the new nick here.
    t.slot->LastJoined = nick;
    RunTriggers(session, TriggerJoin, channel, nick, QString(), t.index);
    CountChannelStat(session.chatSlots(), t.index, 3);
    markActivity(session, t.index, 3, 0);
    // Announces the nick alone; the entry with its flags follows as a separate Add change once the
    // join message has been shown.
    changeNicks(session, t, NickListChange::Joined, nick);
    // The own join is shown even with join and leave messages switched off, and it resets the rank
    // to 0, since a rank held before a rejoin no longer counts. HandleOp sets it again if the
    // flags grant one.
    const bool own = isOwnNick(session, nick);
    if (p.tables().OptionFlags[OptionJoinLeaveMessages] || own) {
        if (own) {
            session.ui().ownLevelChanged(t.index, 0);
            t.slot->OwnLevel = 0;
        }
        showLine(session, t,
                 fillTemplate(QStringLiteral("%User% betritt %Raum%. %Time%"), kMemberFinds,
                              {nick, channel, timeText(session)}),
                 ColourJoin);
    }
    // Nick and flags travel as one text, in the form the server uses: nick "Anna" with flags "4"
    // becomes "Anna#4".
    changeNicks(session, t, NickListChange::Add, nick + u'#' + flags);
    if (own) {
        showLine(session, t, t.slot->Topic, ColourTopic);
    } else if (t.slot->Greet) {
        // The scope has the default cause Remote, as the greeting is set off by someone else's
        // join. It must live until SendChannel returns, or the line would not be marked as
        // automatic.
        const AutoLineBudget::Scope automatic(p.srv().connection().autoLines());
        p.srv().SendChannel(channel, p.tables().PersonalsTable[1].Text, {}, t.index);
    }
}

// cJ<channel>#<nick>: the window stays open, also for the own nick
void HandleLeave(Session &session, const QString &channel, const QString &nick)
{
    Target t = channelTarget(session, channel);
    if (!t)
        return;
    // Runs while the nick is still in the channel's list; the removal is the last step of this
    // handler.
    RunTriggers(session, TriggerLeave, channel, nick, QString(), t.index);
    CountChannelStat(session.chatSlots(), t.index, 4);
    markActivity(session, t.index, 3, 0);
    // There is no exception for the own nick as there is for a join: with the option off, our own
    // leaving shows no line either.
    if (session.tables().OptionFlags[OptionJoinLeaveMessages]) {
        showLine(session, t,
                 fillTemplate(QStringLiteral("%User% verlässt %Raum%. %Time%"), kMemberFinds,
                              {nick, channel, timeText(session)}),
                 ColourLeave);
    }
    changeNicks(session, t, NickListChange::Remove, nick);
}

// cs<channel>#<nick>#<text, may hold "#">
void HandleChannelMessage(Session &session, const QString &channel, const QString &nick, const QString &text)
{
    Target t = channelTarget(session, channel);
    if (!t)
        return;
    CountChannelStat(session.chatSlots(), t.index, 5);
    // Our nick in someone else's line draws attention; the search is case-sensitive.
    const QString &own = session.srv().account().nickname();
    // Three cases: a line without our nick gets the ordinary mark, someone else's line with it
    // gets the stronger one, and our own line that contains our nick gets none.
    if (!text.contains(own))
        markActivity(session, t.index, 1, 0);
    else if (!isOwnNick(session, nick))
        markActivity(session, t.index, 1, -1);
    LineClassifier &lines = session.lineClassifier();
    // The line is classified once and the result is used twice, first for the arrival handling and
    // then for the window, so both work from the same ChatLine.
    const ChatLine line = lines.channelLine(nick, text);
    lines.channelLineArrived(line, t.slot->Name, t.index);
    session.ui().channelText(t.index, line);
}

// cw<channel>#<operator>#<warning text>: we were warned
void HandleWarnMe(Session &session, const QString &channel, const QString &op, const QString &text)
{
    Target t = channelTarget(session, channel);
    if (!t)
        return;
    // The operator is passed as the one who acted and our own nick as the one affected, the same
    // order as for a warning to someone else.
    RunTriggers(session, TriggerWarn, channel, op, session.srv().account().nickname(), t.index);
    // The warning's text is shown as sent: a placeholder in it stays as it is.
    const QString finds = QStringLiteral("%Op%#%Time%#%raum%#");
    // Shared by both template pieces around the warning text, which is why the text itself can be
    // joined in without passing through the replacement.
    const QStringList values = {op, timeText(session), channel};
    showLine(session, t,
             fillTemplate(QStringLiteral("Warnung von %Op%: "), finds, values) + text +
                 fillTemplate(QStringLiteral(". %Time%"), finds, values),
             ColourKick);
}

// cW<channel>#<warned user>#<operator>
void HandleWarnOther(Session &session, const QString &channel, const QString &nick, const QString &op)
{
    Target t = channelTarget(session, channel);
    if (!t)
        return;
    RunTriggers(session, TriggerWarn, channel, op, nick, t.index);
    showLine(session, t,
             fillTemplate(QStringLiteral("%User% wurde von %Op% verwarnt. %Time%"),
                          QStringLiteral("%User%#%Raum%#%Time%#%Op%#"),
                          {nick, channel, timeText(session), op}),
             ColourKick);
}

// co/cp<channel>#<nick>#<operator>, and the operator bits of a cj<channel>#<nick>#<flags>
void HandleOp(Session &session, const QString &channel, const QString &nick, const QString &op,
              bool temporary, const QString &flags)
{
    Target t = channelTarget(session, channel);
    if (!t)
        return;
    // Rank 1 is permanent and 2 is temporary. This first value stands only when no flags were
    // passed.
    int level = temporary ? 2 : 1;
    if (!flags.isEmpty()) {
        // The flags replace the value above: bit 2 alone gives 2, while bits 2 and 3 together give
        // 1, because the later test overwrites the earlier one.
        const UserFlagBits bits = session.DecodeFlagBits(flags);
        level = 0;
        if (bits[2])
            level = 2;
        // A permanent rank wins over a temporary one.
        if (bits[3] || bits[4])
            level = 1;
        // Flags without an operator bit belong to an ordinary join, so this returns before
        // triggers, counters and messages.
        if (level == 0)
            return;
    }
    Session &p = session;
    RunTriggers(session, TriggerOp, channel, op, nick, t.index);
    CountChannelStat(session.chatSlots(), t.index, 1);
    if (isOwnNick(session, nick)) {
        const PersonalEntry &opText = p.tables().PersonalsTable[2];
        // The prepared text is sent only for a temporary rank, and only if its entry is enabled; a
        // permanent rank sends nothing.
        if (level == 2 && opText.Enabled) {
            // The nick is a value: it goes in after the macros and the input question.
            ValueText values;
            const QString text = ValueText::mark(opText.Text, {QStringLiteral("/user")}, {nick}, values);
            const AutoLineBudget::Scope automatic(p.srv().connection().autoLines());
            p.srv().SendChannel(t.slot->Name, text, values, t.index);
        }
        session.ui().ownLevelChanged(t.index, level);
        t.slot->OwnLevel = qint16(level);
        markActivity(session, t.index, 3, -1);
        // A temporary rank also settles a pending op request and asks the server for the channel's
        // users again; a permanent one leaves OpPending as it is.
        if (level == 2) {
            session.ui().playSound(3);
            t.slot->OpPending = 0;
            p.srv().GetChannelUser(channel);
        }
    } else {
        markActivity(session, t.index, 2, 0);
    }
    // Done for our own nick and others alike. The option below governs only the message line,
    // never the rank itself.
    changeNicks(session, t, NickListChange::Level, nick, level);
    if (p.tables().OptionFlags[OptionOpMessages]) {
        showLine(session, t,
                 fillTemplate(QStringLiteral("%User% wurde von %Operator% geoppt. %Time%."), kOpFinds,
                              {nick, op, channel, timeText(session)}),
                 ColourOp);
    }
}

// cO/cP<channel>#<nick>#<operator>
void HandleDeop(Session &session, const QString &channel, const QString &nick, const QString &op)
{
    Target t = channelTarget(session, channel);
    if (!t)
        return;
    Session &p = session;
    RunTriggers(session, TriggerDeop, channel, op, nick, t.index);
    CountChannelStat(session.chatSlots(), t.index, 2);
    // Losing the rank clears both the level and a pending request. The user list is asked for
    // again whichever kind of rank it was, as the line passed in does not tell them apart.
    if (isOwnNick(session, nick)) {
        session.ui().playSound(5);
        session.ui().ownLevelChanged(t.index, 0);
        t.slot->OwnLevel = 0;
        t.slot->OpPending = 0;
        p.srv().GetChannelUser(channel);
        markActivity(session, t.index, 3, -1);
    } else {
        markActivity(session, t.index, 2, 0);
    }
    // Level 0 takes the rank off the entry; the nick itself stays in the list.
    changeNicks(session, t, NickListChange::Level, nick, 0);
    if (p.tables().OptionFlags[OptionOpMessages]) {
        showLine(session, t,
                 fillTemplate(QStringLiteral("%User% wurde von %Operator% deoppt. %Time%."), kOpFinds,
                              {nick, op, channel, timeText(session)}),
                 ColourDeop);
    }
}

// ck<channel>#<nick>#<operator>#<reason, may hold "#">: the window stays open, also for us
void HandleKick(Session &session, const QString &channel, const QString &nick, const QString &op,
                const QString &reason)
{
    Target t = channelTarget(session, channel);
    if (!t)
        return;
    CountChannelStat(session.chatSlots(), t.index, 6);
    showLine(session, t,
             fillTemplate(QStringLiteral("%User% wurde von %Op% gekickt. %Time%"),
                          QStringLiteral("%User%#%Raum%#%Time%#%Op%#"),
                          {nick, channel, timeText(session), op}),
             ColourKick);
    // A reason of one character counts as none: "-" adds no line, while "Spam" adds "[Spam]".
    if (reason.size() > 1)
        showLine(session, t, u'[' + reason + u']', ColourKick);
    changeNicks(session, t, NickListChange::Remove, nick);
    markActivity(session, t.index, 2, 0);
    // Triggers run last here, after the nick has left the list, whereas for a leave or a ban they
    // run first. A script that sends a line therefore does so after the kick is shown.
    RunTriggers(session, TriggerKick, channel, op, nick, t.index);
}

// cb/cc<channel>#<nick>#<operator>#<address>
void HandleBan(Session &session, const QString &channel, const QString &nick, const QString &op,
               const QString &address)
{
    Target t = channelTarget(session, channel);
    if (!t)
        return;
    // A ban changes no nick list: the user's entry stays until a kick or leave line removes it.
    RunTriggers(session, TriggerBan, channel, op, nick, t.index);
    showLine(session, t,
             fillTemplate(QStringLiteral("%User% (%IP%) wurde von %Operator% gebannt. %Time%"),
                          QStringLiteral("%IP%#%User%#%Operator%#%Raum%#%Time%#"),
                          {address, nick, op, channel, timeText(session)}),
             ColourKick);
}

// cB<channel>#<operator>#<target>: a one-character target ("*") lifts every ban
void HandleDeban(Session &session, const QString &channel, const QString &target, const QString &op)
{
    Target t = channelTarget(session, channel);
    if (!t)
        return;
    // The target is passed in the place where other events pass a nick, but it can be an address
    // or "*".
    RunTriggers(session, TriggerDeban, channel, op, target, t.index);
    const QString finds = QStringLiteral("%IP%#%Operator%#%Raum%#%Time%#");
    const QStringList values = {target, op, channel, timeText(session)};
    if (target.size() == 1) {
        // Cleared before the windows are told, so none of them reads the old bans while handling
        // the change.
        t.slot->BanList.clear();
        showLine(
            session, t,
            fillTemplate(QStringLiteral("Alle User wurden von %Operator% debannt. %Time%"), finds, values),
            ColourKick);
        // The explorer asks for the list again if it shows it.
        session.ui().banListChanged(t.index, true);
        return;
    }
    showLine(session, t,
             fillTemplate(QStringLiteral("%IP% wurde von %Operator% debannt. %Time%"), finds, values),
             ColourKick);
}

// cl<channel>#<address>#<time>#<text>#...: kept as received for the statistics window
void HandleBanList(Session &session, const QString &channel, const QString &list)
{
    Target t = channelTarget(session, channel);
    if (!t)
        return;
    // An empty list is stored too and so wipes the old one, but the windows are told only when
    // there is something to show.
    t.slot->BanList = list;
    if (!list.isEmpty())
        session.ui().banListChanged(t.index, false);
}

// cV<channel>#<nick>#<operator>
void HandleMute(Session &session, const QString &channel, const QString &nick, const QString &op)
{
    Target t = channelTarget(session, channel);
    if (!t)
        return;
    showLine(session, t,
             fillTemplate(QStringLiteral("%User% wurde stummgestellt von %Operator%. %Time%"), kOpFinds,
                          {nick, op, channel, timeText(session)}),
             ColourMute);
    RunTriggers(session, TriggerMute, channel, op, nick, t.index);
    // For mutes the level field carries codes instead of ranks: -1 marks the nick as muted and -2,
    // sent by HandleUnmute, lifts that. The slot's OwnLevel is not touched, even when the nick is
    // ours.
    changeNicks(session, t, NickListChange::Level, nick, -1);
}

// cv<channel>#<nick>#<operator>
void HandleUnmute(Session &session, const QString &channel, const QString &nick, const QString &op)
{
    Target t = channelTarget(session, channel);
    if (!t)
        return;
    showLine(session, t,
             fillTemplate(
                 QStringLiteral("Die Stummschaltung von %User% wurde durch %Operator% aufgehoben. %Time%"),
                 kOpFinds, {nick, op, channel, timeText(session)}),
             ColourMute);
    // As with a mute, the message is shown first, then triggers run, and the list changes last.
    RunTriggers(session, TriggerDemute, channel, op, nick, t.index);
    changeNicks(session, t, NickListChange::Level, nick, -2);
}

// cT<channel>#<password>: an empty password opens the channel
void HandleChannelLock(Session &session, const QString &channel, const QString &password)
{
    Target t = channelTarget(session, channel);
    if (!t)
        return;
    // An empty password means the channel was opened, so this case needs its own message and
    // returns before the one that quotes the password.
    if (password.isEmpty()) {
        showLine(session, t,
                 fillTemplate(QStringLiteral("Der Channel ist jetzt geöffnet. %Time%"),
                              QStringLiteral("%Raum%#%Time%#"), {channel, timeText(session)}),
                 ColourKick);
        return;
    }
    // The password goes in as a value in the single pass, so one that contains "%Time%" is shown
    // exactly as it was set.
    showLine(session, t,
             fillTemplate(QStringLiteral("Channel wurde verschlossen Kennwort: '%Kennwort%'. %Time%"),
                          QStringLiteral("%Kennwort%#%Raum%#%Time%#"),
                          {password, channel, timeText(session)}),
             ColourKick);
}

// ci/cI<channel>#<user>
void HandleChannelVisibility(Session &session, const QString &channel, const QString &user, bool visible)
{
    Target t = channelTarget(session, channel);
    if (!t)
        return;
    const QString text =
        visible ? QStringLiteral("Dieser Channel wurde von %User% in der Liste sichtbar gemacht. %Time%")
                : QStringLiteral("Dieser Channel wurde von %User% versteckt. %Time%");
    // Both wordings use the same names, so one value list fits either; the channel's name is
    // supplied although neither text mentions it.
    showLine(session, t, fillTemplate(text, kMemberFinds, {user, channel, timeText(session)}), ColourNotice);
}
