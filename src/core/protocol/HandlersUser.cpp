// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/Handlers.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/chat/LineClassifier.h"
#include "core/chat/Slots.h"
#include "core/chat/TaskTable.h"
#include "core/common/AddressMemory.h"
#include "core/common/TextCore.h"
#include "core/options/KovScript.h"
#include "core/options/ScriptRuntime.h"
#include "core/platform/TickCount.h"
#include "core/protocol/AwayMode.h"
#include "core/protocol/InData.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"

#include <QHash>
#include <QTime>

#include <climits>

// Friends, ignore, mail and private-message events.

namespace {

// Automatic away and note replies to one partner keep at least this gap, so a partner who
// floods us never makes us flood the server; option 25 holds them back longer.
constexpr qint64 kReplyGapMs = 2000;
// Also serves as the age limit when the table is pruned, so an entry that still counts under the
// longer gap is not dropped.
constexpr qint64 kReplyGapSlowMs = 10000;
// The size at which pruning starts, not a hard cap: if more than 500 partners got a reply within
// the last ten seconds, the table grows past it.
constexpr int kReplyMemory = 500;

QString localTime()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

// The index is used unchecked, and a negative one would turn into a huge offset; the callers here
// pass fixed option numbers.
bool hasOption(Session &session, int index)
{
    return session.tables().OptionFlags[size_t(index)];
}

// When the last automatic reply went to each partner (monotonic clock); it lives with the
// server-command object, so every run starts afresh.
class ReplyPacer : public QObject
{
public:
    // The class has no Q_OBJECT, so findChild can't tell it from other QObject children by type.
    // The object name is what makes the lookup in replyPacer hit the right one.
    explicit ReplyPacer(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("ReplyPacer")); }

    // Asks and records in one step: true means the reply has been booked, so the caller should
    // send it. A refusal leaves the stored time alone and doesn't prolong the wait. With option 25
    // off and a reply at 0 ms, a request at 1500 ms is refused and one at 2100 ms passes.
    bool allow(Session &session, const QString &nick)
    {
        const qint64 now = TickCount::now();
        const qint64 gap = hasOption(session, 25) ? kReplyGapSlowMs : kReplyGapMs;
        const Srv &srv = session.srv();
        // The same nick as isGleich sees it.
        const QString key = srv.account().isCaseSensitive() ? nick : TrimBlanks(nick.toLower());
        const auto it = m_last.constFind(key);
        if (it != m_last.cend() && now - *it < gap)
            return false;
        // Prunes before the insert, and by the slow gap even while the short one applies, so
        // switching option 25 on during a run still finds the recent replies.
        if (m_last.size() >= kReplyMemory)
            forgetOlderThan(now - kReplyGapSlowMs);
        m_last.insert(key, now);
        return true;
    }

private:
    void forgetOlderThan(qint64 tick)
    {
        // The loop header has no increment because erase already returns the next valid iterator;
        // stepping on after it would skip an entry or run past the end.
        for (auto it = m_last.begin(); it != m_last.end();)
            it = *it < tick ? m_last.erase(it) : std::next(it);
    }
    // Normalised nick to the tick of the last reply that was let through.
    QHash<QString, qint64> m_last;
};

// Creates the pacer on first use and finds the same one afterwards. The server-command object is
// its parent and deletes it, so callers don't keep the reference.
ReplyPacer &replyPacer(Session &session)
{
    Srv &srv = session.srv();
    auto *pacer = srv.findChild<ReplyPacer *>(QStringLiteral("ReplyPacer"), Qt::FindDirectChildrenOnly);
    return pacer ? *pacer : *new ReplyPacer(&srv);
}

// An automatic reply ("AWAY: ..." or "NOTE: ...") to the partner, paced per partner.
void sendAutoReply(Session &session, const QString &nick, const QString &text, int dialogIndex)
{
    // Away and note replies share this gap: a note that comes right after an away reply to the
    // same nick is dropped.
    if (!replyPacer(session).allow(session, nick))
        return;
    Srv &srv = session.srv();
    // Has to be a named object: it covers SendUser because it lives to the end of the function,
    // whereas a temporary would be gone before the line is sent.
    const AutoLineBudget::Scope automatic(srv.connection().autoLines());
    srv.SendUser(nick, srv.dialogMacros(text, dialogIndex));
}

// Away and note replies are never answered, so two clients can't answer each other forever.
bool isReplyText(const QString &text)
{
    // Just the first four characters count, in upper or lower case, so the "AWAY: " and "NOTE: "
    // heads that this code sends are both recognised.
    const QString head = text.left(4).toLower();
    return head == u"away" || head == u"note";
}

// A notice about a friend going on- or offline: dialog (option 12), console, status bar.
void friendNotice(Session &session, const QString &nick, const QString &pattern)
{
    const QString message = ReplaceEachOnce(pattern, {QStringLiteral("%user%"), QStringLiteral("%time%")},
                                            {nick, session.srv().sTime(false)});
    const int idx = session.tasks().FindTaskByName(nick, TaskDialog);
    SessionUi &ui = session.ui();
    if (idx != -1 && hasOption(session, 12))
        ui.dialogLine(idx, message, ColourDiaSystem);
    ui.consoleLine(message);
    ui.statusMessage(message, StatusTag::nick(nick));
}

// Both callers change the ignore list after this returns, so the triggers are started while the
// list still holds its old state. The passiv word tells the script which of the two events it is.
void ignoreChanged(Session &session, const QString &nick, const QString &passiv, const QString &pattern)
{
    RunTriggers(session, TriggerUser, QString(), nick, passiv, -1);
    session.ui().statusMessage(
        ReplaceEachOnce(pattern, {QStringLiteral("%user%"), QStringLiteral("%time%")}, {nick, localTime()}),
        StatusTag::ignoreList());
}

// Adding and removing must build the entry the same way, or an unignore wouldn't match what was
// stored. "Bob" becomes "#³Bob³#".
QString ignoreEntry(const QString &nick)
{
    return QStringLiteral("#³") + nick + QStringLiteral("³#");
}

// True when no word of the "Reject" list is in the text (an empty word is in every non-empty text).
bool PassesRejectList(Session &session, const QString &text)
{
    const QString lower = text.toLower();
    for (const QString &word : session.tables().Reject) {
        // A plain contains() with an empty word is true even for an empty text, hence the separate
        // case. An empty text therefore passes whatever the list holds.
        if (word.isEmpty() ? !text.isEmpty() : lower.contains(word.toLower()))
            return false;
    }
    return true;
}

// True: open a dialog window now. Otherwise the request was refused or queued here.
bool DecideDialogRequest(Session &session, const QString &nick, int index, bool replyable,
                         const QString &text)
{
    Session &p = session;
    Srv &srv = p.srv();
    const bool isFriend = srv.people().isFiend(nick);
    SessionUi &ui = session.ui();
    const bool inChannel = p.chatSlots().inChannelNickList(nick, SessionNickRule(p));
    // Any one matching option is enough: a friend who shares a channel gets in through 16 or 15.
    // Option 17 covers just those who are neither, so a friend outside the channels is refused
    // when 16 is off, even with 17 on.
    bool result = (hasOption(session, 16) && isFriend) || (hasOption(session, 15) && inChannel) ||
                  (hasOption(session, 17) && !isFriend && !inChannel);
    // Friends skip the word list; it is checked for everyone else whom the options would let in.
    if (result && !isFriend)
        result = PassesRejectList(session, text);

    // The refused text is added to the notice in text mode only; otherwise the line names just the
    // nick.
    const bool textMode = p.consoleState().TextMode;
    const QString line = QStringLiteral("(Dia) User ") + nick + QStringLiteral(" abgewiesen.") +
                         (textMode ? QStringLiteral(" - ") + text : QString());
    // A user whose dialogs are refused stays refused, whatever the menu accepts.
    if (result && srv.people().isDiaIgnore(nick))
        result = false;
    if (!result) {
        // The console's flood filter keeps a stream of refusals from one nick off the console.
        bool filterStarts = false;
        // The flood filter affects the console and status lines alone. The note reply and the
        // sound below happen for a muted nick too, the note being held back by its own pacing.
        if (p.consoleState().AddUserAblehnen(nick, &filterStarts)) {
            ui.consoleLine(line);
            ui.statusMessage(line, StatusTag::nick(nick));
        } else if (filterStarts) {
            ui.consoleLine(ConsoleState::floodFilterLine());
        }
        const PersonalEntry &note = p.tables().PersonalsTable[5];
        // A text that is itself an away or note reply gets no note back, which is what keeps two
        // clients from answering each other.
        if (replyable && note.Enabled)
            sendAutoReply(session, nick, QStringLiteral("NOTE: ") + note.Text, index);
        ui.playSound(SoundDialogRefused);
        return false;
    }
    // The request was accepted, but the text waits in the queue. The false return tells the caller
    // to open no window and not to handle the text again.
    if (hasOption(session, 18)) {
        ui.preDialogQueued(nick, text);
        return false;
    }
    return true;
}

// Counts a line for an inactive dialog window and marks its task button.
void markUnread(Session &session, int idx)
{
    Session &p = session;
    // Two different numbers: idx is the dialog slot, position the place in the task table. The
    // active task and the button marks go by position, the line counter by idx.
    const int position = p.tasks().FindTaskByIndex(TaskDialog, idx);
    if (position == session.tasks().active)
        return;
    ChatSlot &slot = p.chatSlots().DialogSlot[size_t(idx)];
    // Stops at INT_MAX, since a signed overflow would be undefined.
    if (slot.LineCount < INT_MAX)
        ++slot.LineCount;
    // The counter was already raised, so the first three unread lines take this branch (2 becomes
    // 3) and the fourth (3 becomes 4) takes the other.
    if (slot.LineCount <= 3)
        MarkTaskActivity(session, position, 4, 0);
    else
        MarkTaskActivity(session, position, 2, -1);
}

} // namespace

// "by": f0 = nick
void HandleFriendAdded(Session &session, const QString &nick)
{
    Srv &srv = session.srv();
    // A repeated message for a known friend adds no second entry and shows no notice, but the
    // lists are still refreshed.
    if (!srv.people().isFiend(nick)) {
        srv.people().addFriend(nick);
        session.ui().statusMessage(
            ReplaceList(QStringLiteral("%user% wurde zu deiner Freundesliste hinzugefügt"),
                        QStringLiteral("%user%#"), nick + u'#'),
            StatusTag::nick(nick));
    }
    session.ui().peopleListsChanged(false);
}

// "bz": f0 = nick
void HandleFriendRemoved(Session &session, const QString &nick)
{
    Srv &srv = session.srv();
    if (srv.people().isFiend(nick)) {
        // The other friends keep their spelling.
        srv.people().setFriendList(RemoveListNick(srv.people().friendList(), nick));
        session.ui().statusMessage(
            ReplaceList(QStringLiteral("%user% wurde von deiner Freundesliste entfernt"),
                        QStringLiteral("%user%#"), nick + u'#'),
            StatusTag::none());
    }
    session.ui().peopleListsChanged(false);
}

// "bx": the whole friend list, "#"-separated
void HandleFriendList(Session &session, const QString &list)
{
    // The outer separators give the first and last nick a "#" on both sides like the rest:
    // "Anna#Bob" becomes "#Anna#Bob#".
    session.srv().people().setFriendList(u'#' + list + u'#');
    session.ui().consoleLine(QStringLiteral("...Freundesliste wurde geladen"));
}

// "ba" (1): the friends online, "#"-separated; "bb" (2) / "bc" (3): f0 = nick on- / offline
void HandleFriendStatus(Session &session, qint32 kind, const QString &text)
{
    Session &p = session;
    Srv &srv = p.srv();
    switch (kind) {
    case 1:
        srv.people().setOnlineFriendList(u'#' + text);
        break;
    case 2:
        friendNotice(session, text, QStringLiteral("%user% ist online %time%"));
        srv.people().AddOnlineFriend(text);
        break;
    case 3:
        // Someone who is no longer a friend goes offline without a notice, yet is still taken off
        // the online list below.
        if (srv.people().isFiend(text))
            friendNotice(session, text, QStringLiteral("%user% geht offline %time%"));
        srv.people().RemoveOnlineFriend(text);
        break;
    default:
        // An unknown kind changed nothing, so the refresh after the switch is skipped.
        return;
    }
    session.ui().peopleListsChanged(true);
}

// "ui": f0 = nick
void HandleIgnore(Session &session, const QString &nick)
{
    ignoreChanged(session, nick, QStringLiteral("ignore"),
                  QStringLiteral("Der User %user% wird jetzt ignoriert. %time%"));
    Srv &srv = session.srv();
    // A repeated ignore message must not store the entry twice.
    if (!srv.people().isIgnored(nick))
        srv.people().addIgnoreEntry(ignoreEntry(nick));
    session.ui().peopleListsChanged(false);
}

// "uI": f0 = nick
void HandleUnignore(Session &session, const QString &nick)
{
    ignoreChanged(session, nick, QStringLiteral("unignore"),
                  QStringLiteral("Der User %user% wird jetzt _nicht_ mehr ignoriert. %time%"));
    session.srv().people().removeIgnoreEntry(ignoreEntry(nick));
    session.ui().peopleListsChanged(false);
}

// "mu": f0 = number of unread mails
void HandleMailCount(Session &session, const QString &count)
{
    // Compared as text after trimming: " 0 " stays silent, everything else is announced as it
    // came.
    if (count.trimmed() == u"0")
        return;
    SessionUi &ui = session.ui();
    ui.playSound(SoundNewMail);
    ui.statusMessage(ReplaceEachOnce(QStringLiteral("Sie haben %mail% ungelesene Mails - %time%"),
                                     {QStringLiteral("%mail%"), QStringLiteral("%time%")},
                                     {count, localTime()}),
                     StatusTag::mail());
}

// "mn": f0 = sender (f1 unused)
void HandleNewMail(Session &session, const QString &from, const QString &)
{
    SessionUi &ui = session.ui();
    ui.playSound(SoundNewMail);
    ui.statusMessage(ReplaceEachOnce(QStringLiteral("Du hast eine Mail von %user% erhalten %time%"),
                                     {QStringLiteral("%user%"), QStringLiteral("%time%")},
                                     {from, session.srv().sTime(false)}),
                     StatusTag::mail(from));
}

// "us": f0 = sender, rest1 = text
void HandlePrivateMessage(Session &session, const QString &nick, const QString &text)
{
    Session &p = session;
    Srv &srv = p.srv();
    int idx = p.tasks().FindTaskByName(nick, TaskDialog);
    // A message from the server itself goes to a box instead of through the dialog rules, unless a
    // dialog under that name is already open.
    if (idx == -1 && srv.isGleich(nick, srv.account().serverName())) {
        srv.MsgBoxLater(KindMessage, Icon1, BarOk, nick, text);
        return;
    }
    const bool replyable = !isReplyText(text);
    const PersonalEntry &away = p.tables().PersonalsTable[4];
    // Runs before the dialog decision, so the sender gets the away reply even if the request is
    // then refused. The note reply of that refusal follows within the gap and is dropped.
    if (p.away().isAway() && away.Enabled && replyable) {
        sendAutoReply(session, nick,
                      QStringLiteral("AWAY: seit ") + DauerText(TickCount::now(), p.away().since()) +
                          QStringLiteral(" - ") + away.Text,
                      idx);
    }
    SessionUi &ui = session.ui();
    // A partner who already waits in PreDialogs isn't judged again; the further text goes straight
    // on to the checks below.
    if (idx == -1 && !p.chatSlots().PreDialogs.isEntry(nick, SessionNickRule(p))) {
        if (!DecideDialogRequest(session, nick, idx, replyable, text))
            return;
        ui.showDialog(nick, false);
    }
    // Looked up again because showDialog may have created the window, and the earlier index was -1
    // in that case.
    idx = p.tasks().FindTaskByName(nick, TaskDialog);
    // Must come before markUnread, which uses idx as an array index. Without a busy window the
    // text is queued rather than dropped.
    if (!session.chatSlots().isDialogBusy(idx)) {
        ui.preDialogQueued(nick, text);
        return;
    }
    markUnread(session, idx);
    ui.dialogText(idx, p.lineClassifier().dialogLine(nick, text));
}

// "uS": f0 = partner, rest1 = the own text
void HandleAwayNote(Session &session, const QString &nick, const QString &text)
{
    Session &p = session;
    // The echo of an automatic reply opens no window, otherwise being away would bring up a dialog
    // for each partner who gets one.
    if (p.tasks().FindTaskByName(nick, TaskDialog) == -1 && !isReplyText(text))
        session.ui().showDialog(nick, true);
    const int idx = p.tasks().FindTaskByName(nick, TaskDialog);
    if (idx != -1)
        session.ui().dialogText(idx, p.lineClassifier().dialogLine(p.srv().account().nickname(), text));
}

// "ux": f0 = nick
void HandleUserOffline(Session &session, const QString &nick)
{
    const int idx = session.tasks().FindTaskByName(nick, TaskDialog);
    if (session.chatSlots().isDialogBusy(idx)) {
        session.ui().dialogLine(
            idx,
            ReplaceList(QStringLiteral("[Der User %user% befindet sich nicht mehr im Chat]"),
                        QStringLiteral("%user%"), nick),
            ColourDiaSystem);
        return;
    }
    session.ui().consoleLine(QStringLiteral("(User) ") + nick + QStringLiteral(" offline!\r\n"));
}

// "uw": f0 = nick, f1, f2 unused, f3 = network address, f4 = client name
void HandleUserInfo(Session &session, const QString &nick, const QString &, const QString &,
                    const QString &address, const QString &client)
{
    Session &p = session;
    const int idx = p.tasks().FindTaskByName(nick, TaskDialog);
    ChatSlot *slot = idx == -1 ? nullptr : &p.chatSlots().DialogSlot[size_t(idx)];
    // With a window open, the tag decides. Empty on the first answer: nothing is reported, and a
    // busy slot then stores the address as its tag. The next answer finds that tag and is
    // reported. The tag "area" stays silent, as the script started below handles it.
    const bool report = !slot || (!slot->RequestTag.isEmpty() && slot->RequestTag != u"area");
    SessionUi &ui = session.ui();
    if (report) {
        ui.consoleLine(QStringLiteral("(Client) ") + nick + QStringLiteral(": ") + client +
                       QStringLiteral(" (") + address + u')');
        ui.statusMessage(nick + QStringLiteral(" - Client: ") + client + QStringLiteral(" - Ip-Adresse: ") +
                             address,
                         StatusTag::clip(address));
    }
    // Leaves before the address is remembered, so addresses are collected just for partners with a
    // dialog slot.
    if (!slot)
        return;
    if (slot->Shown) {
        // Has to be read before remember() stores this address for the current nick, or the
        // earlier nick could be lost. If the address is known for "Anna" and "Bob" now has it, the
        // hint names Anna; a match with the same nick gives none.
        const QString known = session.addresses().nickFor(address);
        if (hasOption(session, 11) && !known.isEmpty() && !p.srv().isGleich(known, nick)) {
            ui.dialogLine(idx,
                          QStringLiteral("Hierbei könnte es sich um den Benutzer ") + known +
                              QStringLiteral(" handeln."),
                          ColourDiaResult);
        }
        if (slot->Busy) {
            // Saved first because the next line overwrites the tag. The script then starts with
            // the address already in place.
            const bool wasArea = slot->RequestTag == u"area";
            slot->RequestTag = address;
            if (wasArea)
                ui.runInDialog(idx, QStringLiteral(".area"), {});
            ui.dialogTitle(idx, slot->Name + QStringLiteral(" - ") + address);
        }
    }
    // Addresses starting with 127 are loopback and would be the same for unrelated users, so
    // remembering them would produce false hints.
    if (!address.startsWith(QLatin1String("127")))
        session.addresses().remember(nick, address);
}

// "!d": f0 = nick
void HandleOpenDialog(Session &session, const QString &nick)
{
    session.ui().showDialog(nick, true);
}
