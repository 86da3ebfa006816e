// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "chat/VexRichText.h"
#include "chat/WindowMode.h"
#include "chat/mChannel.h"
#include "common/SystemServices.h"
#include "core/chat/TaskTable.h"
#include "core/protocol/Srv.h"
#include "mainwin/Program.h"
#include "platform/ColorDialogs.h"
#include "tools/Matrix.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

#include <initializer_list>

namespace {

// Builds the nick popup and the dialog partner's entries in the text popup, and turns their
// choices into server calls. A nick popup entry passes its code to DoUserAction, which does the
// channel-wide work once and then handles the target nicks one by one, mostly through the table
// behind DoNickAction. The nicks wait in frameState().PopupTarget and the channel in
// m_popupChannel between showing the menu and the click. SetPopupMode reads the first and clears
// the second, so the target must be stored before it runs and the channel after it. The partner
// entries ignore both and act on the active chat.
enum UserActionCode {
    UserAddFriend = 1,
    UserDelFriend = 2,
    UserKickban = 4,
    UserBan = 5,
    UserMute = 6,
    UserKick = 7,
    UserOp = 8,
    UserDeop = 9,
    UserIgnore = 10,
    UserUnignore = 11,
    UserInfo = 12,
    UserLocalizer = 13,
    UserDiaIgnore = 14,
    UserDeMute = 15,
    UserDiaUnIgnore = 16,
    UserNewColor = 33,
    UserStandardColor = 34,
    UserFriendOp = 41,
    UserRestoreOps = 42,
    UserSaveOps = 43,
    UserMail = 45,
};

// The text popup's entries for the dialog partner.
enum PartnerActionCode {
    PartnerMail,
    PartnerAddFriend,
    PartnerDelFriend,
    PartnerCopy,
    PartnerIgnore,
    PartnerDiaIgnore
};

// These two captions also serve as state: both Dia-Ignore entries compare their text with
// kDiaIgnore to decide between setting and lifting the ignore. Text and comparison have to stay
// the same string.
const QString kDiaIgnore = QStringLiteral("DiaIgnore");
const QString kDiaUnIgnore = QStringLiteral("DiaUnIgnore");

// One server call per nick; the channel is the one the popup acts on.
struct NickAction
{
    int code;
    // A plain function pointer is enough because the table's lambdas capture nothing, which also
    // lets the table be constexpr.
    void (*act)(Srv &srv, const QString &nick, const QString &channel);
};

// Codes without a row here, such as UserMail or UserSaveOps, are dealt with in DoUserAction. An
// action that concerns the person and not a channel leaves the channel argument unused.
constexpr NickAction kNickActions[] = {
    {UserAddFriend, [](Srv &s, const QString &n, const QString &) { s.AddFriend(n); }},
    {UserDelFriend, [](Srv &s, const QString &n, const QString &) { s.DelFriend(n); }},
    {UserKickban, [](Srv &s, const QString &n, const QString &c) { s.Kickban(n, c); }},
    {UserBan, [](Srv &s, const QString &n, const QString &c) { s.BanUser(n, c); }},
    {UserMute, [](Srv &s, const QString &n, const QString &c) { s.MuteUser(n, c); }},
    {UserKick, [](Srv &s, const QString &n, const QString &c) { s.KickUser(n, c); }},
    {UserOp, [](Srv &s, const QString &n, const QString &c) { s.SetOp(n, c); }},
    {UserDeop, [](Srv &s, const QString &n, const QString &c) { s.DelOp(n, c); }},
    {UserIgnore, [](Srv &s, const QString &n, const QString &) { s.IgnoreUser(n); }},
    {UserUnignore, [](Srv &s, const QString &n, const QString &) { s.DeIgnore(n); }},
    {UserInfo, [](Srv &s, const QString &n, const QString &) { s.GetUserinfo(n); }},
    {UserLocalizer, [](Srv &, const QString &, const QString &) {}},
    {UserDiaIgnore, [](Srv &s, const QString &n, const QString &) { s.people().DiaIgnoreSet(n); }},
    {UserDeMute, [](Srv &s, const QString &n, const QString &c) { s.DeMuteUser(n, c); }},
    {UserDiaUnIgnore, [](Srv &s, const QString &n, const QString &) { s.people().DiaIgnoreDel(n); }},
};

// The nicks of a target list, in order: the pieces before each "#", trimmed, blanks left out.
QStringList targetNicks(const QString &target)
{
    // "Anna# Bob ##" yields Anna and Bob, and "Anna#Bob" yields both as well. An empty target
    // gives an empty list, and a nick named twice is kept twice.
    QStringList pieces = target.split(u'#');
    // Text after the last "#" counts as a nick only when the list lacks its final "#".
    if (target.endsWith(u'#'))
        pieces.removeLast();
    QStringList nicks;
    for (const QString &piece : pieces) {
        if (const QString nick = piece.trimmed(); !nick.isEmpty())
            nicks.append(nick);
    }
    return nicks;
}

// The entries of a "#"-list, blanks left out (for the case-sensitive operator lists).
QStringList listEntries(const QString &list)
{
    // Entries are neither trimmed nor changed in case, so "#Anna##Bob#" gives exactly Anna and
    // Bob.
    return list.split(u'#', Qt::SkipEmptyParts);
}

// The nick of a popup target, without the "#" a one-nick target ends with.
QString popupNick(const QString &target)
{
    // Only one closing "#" is removed: "Anna#" becomes "Anna", but "Anna#Bob#" becomes the joined
    // text "Anna#Bob".
    return target.endsWith(u'#') ? target.chopped(1) : target;
}

void setShown(std::initializer_list<QAction *> actions, bool shown)
{
    for (QAction *a : actions)
        a->setVisible(shown);
}

} // namespace

QMenu *MainMdi::NickPopup()
{
    // The menu is built on the first call and reused afterwards, so its handlers are connected
    // only once.
    if (popuser)
        return popuser;
    popuser = new QMenu(QStringLiteral("PopupUserlist"), this);
    const auto code = [this](QMenu *menu, const QString &caption, int userCode) {
        QAction *a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, userCode] { DoUserAction(userCode); });
        return a;
    };
    // Shortcuts are shown as the entries' hints only: an invisible menu takes no keys.
    diastart = popuser->addAction(QStringLiteral("&Dialog mit..."));
    diastart->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    // The dialog entry bypasses DoUserAction and hands over the target as stored, with its "#"
    // signs.
    connect(diastart, &QAction::triggered, this, [] { OpenDialog(frameState().PopupTarget, true); });
    myMail = code(popuser, QStringLiteral("Mail &zusenden"), UserMail);
    AddFriend = code(popuser, QStringLiteral("Buddy &hinzufügen"), UserAddFriend);
    DelFriend = code(popuser, QStringLiteral("Buddy &entfernen"), UserDelFriend);
    popuser->addSeparator();
    Nickcopy = popuser->addAction(QStringLiteral("Nicknamen &kopieren"));
    connect(Nickcopy, &QAction::triggered, this,
            [] { CopyToClipboard(QString(frameState().PopupTarget).replace(u'#', QStringLiteral("\r\n"))); });
    Extras = popuser->addMenu(QStringLiteral("&Extras.."));
    Friendop = code(Extras, QStringLiteral("A&lle Freunde oppen"), UserFriendOp);
    ReSet = code(Extras, QStringLiteral("Operator &wiederherstellen"), UserRestoreOps);
    Opssave = code(Extras, QStringLiteral("Operator s&peichern"), UserSaveOps);
    tLine16 = popuser->addSeparator();
    Kickban = code(popuser, QStringLiteral("K&ickban"), UserKickban);
    Ban = code(popuser, QStringLiteral("&Ban"), UserBan);
    Mute = code(popuser, QStringLiteral("&Mute"), UserMute);
    DeMute = code(popuser, QStringLiteral("DeM&ute"), UserDeMute);
    tLine17 = popuser->addSeparator();
    Kick = code(popuser, QStringLiteral("&Kick"), UserKick);
    Kick->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    oppen = code(popuser, QStringLiteral("&Op"), UserOp);
    deopen = code(popuser, QStringLiteral("&Deop"), UserDeop);
    popuser->addSeparator();
    // The entry decides by its own caption, which SetPopupMode sets.
    DiaIgnore = popuser->addAction(QStringLiteral("Dia-Ignore"));
    connect(DiaIgnore, &QAction::triggered, this,
            [this] { DoUserAction(DiaIgnore->text() == kDiaIgnore ? UserDiaIgnore : UserDiaUnIgnore); });
    Ignore = code(popuser, QStringLiteral("I&gnore"), UserIgnore);
    Unignore = code(popuser, QStringLiteral("&Unignore"), UserUnignore);
    popuser->addSeparator();
    SetColor = popuser->addMenu(QStringLiteral("&Userfarbe"));
    Standard = code(SetColor, QStringLiteral("&Standard"), UserStandardColor);
    SetColor->addSeparator();
    NewColor = code(SetColor, QStringLiteral("&Farbe zuweisen..."), UserNewColor);
    Localizer = code(popuser, QStringLiteral("&Localizer (Prototyp)"), UserLocalizer);
    Localizer->setVisible(false);
    Informationen = code(popuser, QStringLiteral("&Informationen..."), UserInfo);
    Informationen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    return popuser;
}

void MainMdi::SetPopupMode(int Mode, int Status)
{
    NickPopup();
    // Forgets the channel of the previous popup. A caller that knows its channel sets it after
    // this method, otherwise the choice falls back to other ways of finding one.
    m_popupChannel = -1;
    Program &p = program();
    const QString nick = popupNick(frameState().PopupTarget);
    const Srv &srv = p.srv();
    DiaIgnore->setText(srv.people().isDiaIgnore(nick) ? kDiaUnIgnore : kDiaIgnore);
    const bool f = srv.people().isFiend(nick);

    // A submenu is hidden through the action that represents it in its parent menu.
    QAction *const colour = SetColor->menuAction();
    QAction *const extras = Extras->menuAction();
    switch (Mode) {
    case 1:
        // Everything is shown first and then reduced by Status, because the menu is reused and
        // still carries the visibility of its last use. Status 0 loses the operator entries and
        // the extras but keeps the colour menu. Status 2 loses only Kickban, Ban, Mute and the
        // separator above them, so DeMute, Kick, Op and Deop remain. Other values keep the full
        // set.
        setShown({colour, extras, tLine16, Kickban, Ban, DeMute, Kick, Mute, tLine17, oppen, deopen}, true);
        if (Status == 0)
            setShown({extras, Kickban, Ban, Mute, DeMute, Kick, oppen, tLine16, tLine17, deopen}, false);
        else if (Status == 2)
            setShown({tLine16, Kickban, Ban, Mute}, false);
        AddFriend->setVisible(!f);
        DelFriend->setVisible(f);
        break;
    case 2:
    case 4:
    case 3:
        // These modes have no channel context, so Status is not looked at and the colour menu goes
        // too.
        setShown({colour, extras, tLine16, Kickban, Ban, Mute, DeMute, tLine17, Kick, oppen, deopen}, false);
        // A friend list offers removal only, whatever the comparison says.
        AddFriend->setVisible(Mode != 3 && !f);
        DelFriend->setVisible(Mode == 3 || f);
        break;
    default:
        break;
    }
}

void MainMdi::ShowNickPopup(int Mode, int Status, const QString &nicks, std::optional<QPoint> at)
{
    // Stored first because SetPopupMode takes the nick for the buddy and Dia-Ignore entries from
    // it. QMenu::popup returns at once, so the target also has to outlive this call until an entry
    // is chosen.
    frameState().PopupTarget = nicks;
    SetPopupMode(Mode, Status);
    popuser->popup(at.value_or(QCursor::pos()));
}

void MainMdi::ConnectNickPopup(mChannel *window)
{
    // The handlers belong to the main window and can outlast the channel window. The QPointer
    // turns null when that window is destroyed, and the checks below then end the handler.
    const QPointer<mChannel> channel = window;
    // The window's own handlers have stored the target nicks before these run.
    const auto show = [this, channel](bool inList, const QPoint &at) {
        if (!channel)
            return;
        const int slot = channel->ChannelIndex;
        const int level = program().chatSlots().ChannelSlot[size_t(slot)].OwnLevel;
        // A nick in the user list gets mode 1 with the user's own level in this channel. One that
        // is not listed gets mode 2, where the level plays no part.
        SetPopupMode(inList ? 1 : 2, inList ? level : 0);
        // Must follow SetPopupMode, which resets the value to -1.
        m_popupChannel = slot;
        popuser->popup(at);
    };
    connect(window->Userliste(), &Userliste::contextMenuRequested, this,
            [show, channel](Qt::MouseButton button, const QPoint &pos) {
                // The list reports the position in its own coordinates, while the popup expects
                // screen coordinates.
                if (button == Qt::RightButton && channel)
                    show(true, channel->Userliste()->mapToGlobal(pos));
            });
    connect(window->VexRTF(), &VexRichText::USERMouseR, this, [show, channel](const QString &) {
        if (!channel)
            return;
        // The signal's argument is left aside and the nick is read from the stored target, the
        // same source SetPopupMode uses.
        const QString nick = popupNick(frameState().PopupTarget);
        show(channel->Userliste()->GetItemID(nick) > 0, QCursor::pos());
    });
    addDialogEntries();
}

mChannel *MainMdi::popupChannelWindow(int *slot) const
{
    // The popup's own channel wins as long as its window still exists. Failing that, a task table
    // entry is accepted, but only if it is busy and belongs to a channel.
    int s = ChannelWindow(m_popupChannel) ? m_popupChannel : -1;
    if (s < 0 && TaskTable::isPosition(w)) {
        const TaskEntry &entry = program().tasks().at(w);
        if (entry.Busy && entry.WTyp == TaskChannel)
            s = entry.WIndex;
    }
    // The window is looked up once more for the chosen slot, so the caller gets either a window
    // with its slot or null with -1, never a mix.
    mChannel *window = ChannelWindow(s);
    *slot = window ? s : -1;
    return window;
}

void MainMdi::DoUserAction(int Code)
{
    Program &p = program();
    Srv &srv = p.srv();
    // The nicks are split off before the colour dialog opens, so the loop at the end works on this
    // list even if the stored target changes in the meantime.
    const QStringList nicks = targetNicks(frameState().PopupTarget);
    int slot = -1;
    mChannel *window = popupChannelWindow(&slot);
    if (window)
        window->OffFocus();
    // Stays null without a channel window, and the three operator commands below then do nothing.
    ChatSlot *channel = window ? &p.chatSlots().ChannelSlot[size_t(slot)] : nullptr;

    switch (Code) {
    case UserNewColor: {
        // The early returns below leave the colour at -1 and skip the loop, so a cancelled dialog
        // changes no nick.
        PickedColour = -1;
        if (nicks.isEmpty())
            return;
        // The dialog is given the first nick's colour, but the answer is applied to all target
        // nicks.
        const ColorDialogs::Answer answer = ColorDialogs::pickColour(this, srv.UserColorGet(nicks.first()));
        if (!answer.accepted)
            return;
        PickedColour = answer.colour;
        break;
    }
    case UserFriendOp:
        if (channel) {
            // Both sides are lowered, so case does not matter. The "#" on either side forces a
            // whole-name match: "ann" is not found in "#anna#".
            const QString friends = srv.people().friendList().toLower();
            for (const QString &user : listEntries(window->Userliste()->GetList())) {
                if (friends.contains(u'#' + user.toLower() + u'#'))
                    srv.SetOp(user, channel->Name);
            }
        }
        break;
    case UserRestoreOps:
        if (channel) {
            // Saved operators get their status back, every other current operator loses it.
            const QStringList saved = listEntries(channel->SavedOps);
            const QStringList current = listEntries(window->Userliste()->GetOperator());
            for (const QString &user : listEntries(window->Userliste()->GetList())) {
                if (saved.contains(user))
                    srv.SetOp(user, channel->Name);
                else if (current.contains(user))
                    srv.DelOp(user, channel->Name);
            }
            window->VexRTF()->text(QStringLiteral("Operator wurden wiederhergestellt"), ColourNotice);
        }
        break;
    case UserSaveOps:
        if (channel) {
            // Replaces an earlier save in this slot; UserRestoreOps reads the list back from here.
            channel->SavedOps = window->Userliste()->GetOperator();
            window->VexRTF()->text(QStringLiteral("Operator wurden gespeichert"), ColourNotice);
        }
        break;
    default:
        break;
    }

    for (const QString &nick : nicks) {
        switch (Code) {
        case UserMail:
            srv.SendMail(nick);
            break;
        case UserNewColor:
            srv.UserColorSet(nick, PickedColour);
            break;
        case UserStandardColor:
            srv.UserColorDel(nick);
            break;
        default:
            // The operator commands handled above arrive here too when there are target nicks.
            // They have no row in the table, so DoNickAction does nothing for them.
            DoNickAction(nick, Code);
            break;
        }
    }
}

void MainMdi::DoNickAction(const QString &Nick, int Code)
{
    if (Nick.isEmpty())
        return;
    Program &p = program();
    // The channel of the window the popup came from; from other lists the one activated last.
    const mChannel *window = ChannelWindow(m_popupChannel);
    // Unlike popupChannelWindow, this does not consult the task table. A popup without a channel
    // of its own uses the current channel name.
    const QString channel = window ? window->channelName() : frameState().CurrentChannelName;
    for (const NickAction &action : kNickActions) {
        if (action.code == Code) {
            action.act(p.srv(), Nick, channel);
            // The codes in the table are unique, so the first match is the only one.
            return;
        }
    }
}

void MainMdi::addDialogEntries()
{
    QMenu *menu = TextPopup();
    // myMail2 doubles as the mark that the entries exist. This makes the method free to call
    // again, as ConnectNickPopup does for each window and SetPopupModeDia on each run.
    if (myMail2)
        return;
    const auto partner = [this, menu](const QString &caption, int code) {
        // The menu is the parent and so owns the action, but the action appears only once it is
        // inserted further down, which leaves its place open until then.
        auto *a = new QAction(caption, menu);
        connect(a, &QAction::triggered, this, [this, code] { dialogPartnerAction(code); });
        return a;
    };
    myMail2 = partner(QStringLiteral("Mail &zusenden"), PartnerMail);
    BuddyAdd = partner(QStringLiteral("Buddy &hinzufügen"), PartnerAddFriend);
    BuddyDel = partner(QStringLiteral("Buddy &entfernen"), PartnerDelFriend);
    Nickcopy2 = partner(QStringLiteral("Nicknamen kopieren"), PartnerCopy);
    Kovat = new QAction(QStringLiteral("Channel&explorer"), menu);
    connect(Kovat, &QAction::triggered, this, [this] {
        const ActiveChat chat = activeChat();
        Matrix &explorer = matrix();
        if (chat.slot && chat.wTyp == TaskChannel)
            explorer.ShowChannel(chat.slot->Name);
        else
            explorer.show();
    });
    Ignr = partner(QStringLiteral("Ignore"), PartnerIgnore);
    DiaIgnore2 = partner(QStringLiteral("Dia-Ignore"), PartnerDiaIgnore);
    // The games submenu has no handler; only its visibility changes.
    Games = new QMenu(QStringLiteral("Spiele..."), menu);
    Games->addAction(QStringLiteral("Loading"));

    scrollblock = new QAction(QStringLiteral("Autoscroll blockieren"), menu);
    scrollblock->setCheckable(true);
    connect(scrollblock, &QAction::triggered, this, [this] {
        const ActiveChat chat = activeChat();
        if (!chat.slot || !chat.slot->Busy || !chat.view)
            return;
        // The view holds the real state. Qt has already flipped the check mark by the time this
        // runs, so the mark is set again from the view, and setChecked does not emit triggered.
        chat.view->Scroll(!chat.view->scrollHalted());
        scrollblock->setChecked(chat.view->scrollHalted());
    });

    // Menu order: partner entries before "Ben&utzer begrüßen", the scroll block closing the
    // text entries, the ignore entries opening the last group but one.
    menu->insertActions(Greet, {myMail2, BuddyAdd, BuddyDel, Kovat});
    menu->insertMenu(Greet, Games);
    menu->insertAction(Greet, Nickcopy2);
    const QList<QAction *> entries = menu->actions();
    // Looked up after the insertions above, since those shift the positions. A result of 0 or -1
    // means there is no entry before Rejoinchan to examine.
    const qsizetype rejoin = entries.indexOf(Rejoinchan);
    QAction *groupStart =
        rejoin > 0 && entries.at(rejoin - 1)->isSeparator() ? entries.at(rejoin - 1) : Rejoinchan;
    // If a separator stands directly before Rejoinchan, the scroll block goes above it and ends
    // the group before. The ignore entries then go below the separator: scrollblock, separator,
    // Ignr, DiaIgnore2, Rejoinchan. Without a separator, all three simply precede Rejoinchan.
    menu->insertAction(groupStart, scrollblock);
    menu->insertActions(Rejoinchan, {Ignr, DiaIgnore2});

    // Whoever pops the menu up, it shows the state of the window it acts on.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        const ActiveChat chat = activeChat();
        if (chat.slot)
            SetPopupModeDia(chat.wTyp == TaskChannel ? -1 : 0);
    });
}

void MainMdi::SetPopupModeDia(int IsChannel)
{
    addDialogEntries();
    // Any value other than 0 means channel; the aboutToShow handler passes -1 for a channel and 0
    // otherwise.
    const bool channel = IsChannel != 0;
    const ActiveChat chat = activeChat();
    const Srv &srv = program().srv();
    Rejoinchan->setVisible(channel);
    Kovat->setVisible(channel);
    Nickcopy2->setVisible(!channel);
    if (channel) {
        setShown({DiaIgnore2, BuddyDel, BuddyAdd}, false);
    } else {
        // The slot is read without a null check once the type matches, here and for Greet below.
        // The aboutToShow handler calls this method only when the active chat has a slot.
        const QString partner = chat.wTyp == TaskDialog ? chat.slot->Name : QString();
        // The caption chosen here decides what dialogPartnerAction does on a click.
        DiaIgnore2->setText(srv.people().isDiaIgnore(partner) ? kDiaUnIgnore : kDiaIgnore);
        DiaIgnore2->setVisible(true);
        const bool f = srv.people().isFiend(partner);
        BuddyDel->setVisible(f);
        BuddyAdd->setVisible(!f);
    }
    setShown({Ignr, myMail2, Informationen2, Games->menuAction()}, !channel);
    Greet->setVisible(channel);
    if (channel)
        Greet->setChecked(chat.wTyp == TaskChannel && chat.slot->Greet);
    // Scrolling can be halted separately for each view, so the mark is refreshed for the active
    // one, and cleared if there is none.
    scrollblock->setChecked(chat.view && chat.view->scrollHalted());
}

void MainMdi::dialogPartnerAction(int Code)
{
    // The chat is determined at the moment of the click. Unless it is a busy dialog, the command
    // is dropped.
    const ActiveChat chat = activeChat();
    if (chat.wTyp != TaskDialog || !chat.slot || !chat.slot->Busy)
        return;
    // A copy, so the name does not depend on the slot while the commands below run.
    const QString partner = chat.slot->Name;
    Srv &srv = program().srv();
    switch (Code) {
    case PartnerMail:
        srv.SendMail(partner);
        break;
    case PartnerAddFriend:
        srv.AddFriend(partner);
        break;
    case PartnerDelFriend:
        srv.DelFriend(partner);
        break;
    case PartnerCopy:
        CopyToClipboard(partner);
        break;
    case PartnerIgnore:
        srv.IgnoreUser(partner);
        // Ignoring the partner also closes the dialog window, whereas Dia-Ignore leaves it open.
        CloseChildWindow(TaskWindow(TaskDialog, chat.wIndex));
        break;
    case PartnerDiaIgnore:
        if (DiaIgnore2->text() == kDiaIgnore)
            srv.people().DiaIgnoreSet(partner);
        else
            srv.people().DiaIgnoreDel(partner);
        break;
    default:
        break;
    }
}
