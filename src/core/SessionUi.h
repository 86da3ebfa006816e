// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/common/ValueText.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct ChatLine;

// ---- the console and the connection: what a box asks and answers ----
// The kinds, icons and button bars of the program's boxes.
enum MsgBoxKind { KindMessage = 0, KindList = 1, KindInput = 2 };
enum MsgBoxIcon { Icon0 = 0, Icon1 = 1, Icon2 = 2, Icon3 = 3, Icon4 = 4 };
enum MsgBoxBar { BarOkCancel = 0, BarOk = 1, BarYesNoCancel = 2, BarYesNo = 3 };

// Button indexes as callers compare them: OK 0 or 3, yes 4 or 7, no 2 or 6, cancel 1 or 5.
enum MsgButton {
    BtnOk = 0,
    BtnCancel = 1,
    BtnNo3 = 2,
    BtnOkOnly = 3,
    BtnYes3 = 4,
    BtnCancel3 = 5,
    BtnNo = 6,
    BtnYes = 7
};

// One box: what it shows and, for the input and list kinds, what it offers.
struct MsgRequest
{
    int kind = KindMessage;
    int icon = Icon0;
    int bar = BarOk;
    QString title;
    QString text;
    QString defaultText;
    QString list; // "#"-separated choices for KindList
};

// How the user answered a box.
struct MsgResult
{
    int button = -1;       // index of the pressed button; -1 when no box was shown
    bool accepted = false; // an accepting button (0, 3, 4, 7) was pressed
    QString text;          // entered or chosen text of the input kinds when accepted, maybe ""

    bool shown() const { return button >= 0; }
};
// ---- end boxes ----

// ---- types of the channel windows and the server's lists ----
// A change to the nick list of a channel window, or to the nicks its view knows.
struct NickListChange
{
    enum Kind {
        Fill,   // the whole list again, from the server's "nick#flags#..." pairs in `text`
        Joined, // the nick `text` came in: the view knows it from now on
        Add,    // the entry `text` ("nick#flags") joins the list
        Remove, // the nick `text` left the list
        Level,  // the nick `text` has `level`: 0..2 operator level, -1 muted, -2 mute lifted
    };
    Kind kind = Fill;
    QString text;
    int level = 0;
};

// A change to the channel-list window.
struct ChannelListUpdate
{
    enum Kind {
        Rows,    // the server's list of channels in `text`: the window opens and shows them
        Users,   // the users of `channel` in `text` ("nick#flags#..."), when the window is open
        Removed, // `channel` left the list, when the window is open
    };
    Kind kind = Rows;
    QString channel;
    QString text;
};
// ---- end types of the channel windows and the server's lists ----

// ---- dialog windows, friends and ignore lists, the pre-dialog queue: status tags, sounds ----
// What a click on a status-bar message does. The kind is kept apart from the value, so that a
// nickname such as "igor", "clipper" or "http" still opens a dialog.
struct StatusTag
{
    enum class Kind {
        None,       // nothing
        Clip,       // value goes to the clipboard
        Url,        // value is opened as a web address
        IgnoreList, // the lists window opens on its dialog-ignore tab
        Mail,       // the web reader opens the mailbox page; value: the unread count
        Nick,       // the private dialog with value opens or comes to the front
    };

    Kind kind = Kind::None;
    QString value;

    static StatusTag none() { return {}; }
    static StatusTag clip(const QString &text) { return {Kind::Clip, text}; }
    static StatusTag url(const QString &address) { return {Kind::Url, address}; }
    static StatusTag ignoreList() { return {Kind::IgnoreList, QString()}; }
    static StatusTag mail(const QString &count = QStringLiteral("0")) { return {Kind::Mail, count}; }
    static StatusTag nick(const QString &name) { return {Kind::Nick, name}; }
    // The tag text the server-command object sends with its messages: "" (none), a web address
    // ("http://" or "https://") or a nickname. Other actions are passed typed.
    static StatusTag fromSrv(const QString &tag);

    bool operator==(const StatusTag &) const = default;
};

// The program events that play a sound; 4, 6 and 9 can be set up but nothing raises them.
enum SoundEvent {
    SoundChannelOpened = 1,
    SoundChannelClosed = 2,
    SoundOpGained = 3,
    SoundOpLost = 5,
    SoundDialogRefused = 7,
    SoundNewMail = 8,
    SoundWordMatch = 10,
    SoundOwnNick = 11,
};
constexpr int kSoundEventCount = 11;
// ---- end status tags, sounds ----

// ---- the connection keeper ----
// Where a connect goes: the server the user chose (host empty: none).
struct ServerAddress
{
    QString host;
    quint16 port = 0;
};
// ---- end connection keeper ----

// ---- the connection's events ----
// The nickname and password a login sends.
struct LoginFields
{
    QString nick;
    QString password;
};
// ---- end connection's events ----

// How the protocol, the settings and the scripts reach the windows: one narrow interface, so that
// the connection and the server lines' handlers need no window code. The program installs the
// implementation that forwards to its windows (WidgetSessionUi); tests install one that records
// the calls; without either, every call is dropped (NullSessionUi).
//
// Nothing here may wait: these are called from inside the receive path.
class SessionUi
{
public:
    virtual ~SessionUi() = default;

    // ---- the console and the connection ----
    // One line on the status console.
    virtual void consoleLine(const QString &text) = 0;
    // The sound of a program event (the numbers of the sound options), if the user set one.
    virtual void playSound(int event) = 0;
    // Shows a box and hands the answer to `done` (when set). The one call that may wait for the
    // user, so it is never made inside the receive path: Srv::MsgBoxLater defers those boxes.
    virtual void askBox(const MsgRequest &request, std::function<void(const MsgResult &)> done) = 0;
    // A nick's colour was set (`removed` -1) or removed (`removed` its index; the later ones moved
    // down): the chat windows show their lines again in the current colours.
    virtual void nickColourChanged(const QString &nick, int removed) = 0;
    // The activity mark of task-bar position `task` changed: the task bar shows it.
    virtual void taskActivity(int task) = 0;
    // ---- end console ----

    // ---- channel windows ----
    // One line in the window of channel slot `slot`, in a style of chat/Slots.h (Colour*); nothing
    // when the slot has no window.
    virtual void channelLine(int slot, const QString &text, int colour) = 0;
    // Opens the window of a channel whose join the server confirmed (a full slot table leaves the
    // channel again).
    virtual void showChannel(const QString &channel) = 0;
    // A received chat line, classified (core/chat/LineClassifier.h), in the window of channel slot
    // `slot`, shown with its marks and links.
    virtual void channelText(int slot, const ChatLine &line) = 0;
    // The nick list of channel slot `slot` changed.
    virtual void nickListChanged(int slot, const NickListChange &change) = 0;
    // Our operator level in channel slot `slot` (0 none, 1 permanent, 2 temporary): the buttons follow.
    virtual void ownLevelChanged(int slot, int level) = 0;
    // ---- end channel windows ----

    // ---- dialog windows, friends and ignore lists, the pre-dialog queue ----
    // The same for dialog slot `slot`.
    virtual void dialogLine(int slot, const QString &text, int colour) = 0;
    // A private line of the partner, or the own line, classified, in the window of dialog slot
    // `slot`; nothing when the slot has no window.
    virtual void dialogText(int slot, const ChatLine &line) = 0;
    // Opens the dialog window with the nick; `activate` also brings it to the front.
    virtual void showDialog(const QString &nick, bool activate) = 0;
    // The title of the window of dialog slot `slot`.
    virtual void dialogTitle(int slot, const QString &title) = 0;
    // The friends or the ignore list changed; `online`: a friend came or went.
    virtual void peopleListsChanged(bool online) = 0;
    // A private message of a nick without a dialog window waits in the pre-dialog queue: the
    // queue's window adds it to the session's senders (ChatSlots::PreDialogs) and shows it.
    virtual void preDialogQueued(const QString &nick, const QString &text) = 0;
    // (also for the console) A message in the status bar's history; `tag` says what a click does.
    virtual void statusMessage(const QString &text, const StatusTag &tag) = 0;
    // ---- end dialog windows ----

    // ---- the server's lists and the tool windows ----
    // The channel-list window changed.
    virtual void channelListChanged(const ChannelListUpdate &update) = 0;
    // The channel selected in the channel-list window; empty when none is or the window is closed.
    virtual QString channelListSelection() = 0;
    // The ban list of channel slot `slot` changed: a shown channel explorer lists its view again,
    // with `refetch` after asking the server for the list again.
    virtual void banListChanged(int slot, bool refetch) = 0;
    // ---- end lists ----

    // ---- what event scripts run in a window ----
    // Runs a line in the window of channel slot `slot` as if typed there (`asTyped`: also kept in
    // its input history); the command word comes from `line`, the values are filled in after.
    // Nothing when the slot has no window.
    virtual void runInChannel(int slot, const QString &line, const ValueText &values, bool asTyped) = 0;
    // The same in the window of dialog slot `slot`, always kept in its input history.
    virtual void runInDialog(int slot, const QString &line, const ValueText &values) = 0;
    // Runs a line as typed into the console.
    virtual void runConsoleCommand(const QString &line) = 0;
    // ---- end script actions ----

    // ---- the away mode ----
    // Away mode went on or off: the away button shows it.
    virtual void awayModeShown(bool on) = 0;
    // The away text (personal entry 4) was set by a command: the options dialog's field takes it.
    virtual void awayTextChanged(const QString &text) = 0;
    // ---- end away mode ----

    // ---- the connection's events ----
    // Socket open (true): connect button, login dialog, list windows, "reconnected" lines in chat
    // windows. Back to not connected (false): connect button, login dialog on its login page.
    virtual void connectedChanged(bool connected) = 0;
    // The connection is gone: the login dialog's buttons, the chat windows' notices and operator
    // bars; `byUser` (the end was asked for) tells whether a reconnect notice is due.
    virtual void disconnected(bool byUser) = 0;
    // The automatic reconnect is on its way: the connect button offers to connect again.
    virtual void reconnectRequested() = 0;
    // A line was dropped for want of a connection: offer to connect. The offer is a box, so it
    // is shown after the caller has returned.
    virtual void askConnect() = 0;
    // The server accepted the login: the login profiles are saved.
    virtual void loginAccepted() = 0;
    // Text of a status-bar panel (2 lag, 3 traffic, 4 user count).
    virtual void panelText(int panel, const QString &text) = 0;
    // The dialog-ignore list changed: the lists window redraws it when it shows it.
    virtual void diaIgnoreListChanged() = 0;
    // The user information window asks for the nick.
    virtual void userInfoRequested(const QString &nick) = 0;
    // Opens the web reader on this address.
    virtual void browserRequested(const QString &url) = 0;
    // Opens the address in the system browser.
    virtual void urlOpenRequested(const QString &url) = 0;
    // A line passed the send gate and waits for its turn on the wire.
    virtual void lineQueued(const QString &line) = 0;
    // The nickname and password of the login dialog, read when a login starts; none: the
    // session's own are sent.
    virtual std::optional<LoginFields> loginFields() = 0;
    // The channel name the channel-list window shows, for the users request after the login;
    // none when there is no such window.
    virtual std::optional<QString> channelListText() = 0;
    // ---- end connection's events ----

    // ---- the outgoing-text macros ----
    // The nicks marked in the nick list of channel slot `slot`'s window; none without a window.
    virtual QStringList markedNicks(int slot) = 0;
    // The title the media player plays, empty when none is known.
    virtual QString mediaTitle() = 0;
    // ---- end outgoing-text macros ----
};

// Drops every call: the session of a test or a tool that has no windows.
class NullSessionUi : public SessionUi
{
public:
    // ---- the console and the connection ----
    void consoleLine(const QString &) override {}
    void playSound(int) override {}
    // No box can be shown: answered at once as not shown (button -1), so no box waits forever.
    void askBox(const MsgRequest &, std::function<void(const MsgResult &)> done) override
    {
        if (done)
            done(MsgResult{});
    }
    void nickColourChanged(const QString &, int) override {}
    void taskActivity(int) override {}
    // ---- end console ----

    // ---- channel windows ----
    void channelLine(int, const QString &, int) override {}
    void showChannel(const QString &) override {}
    void channelText(int, const ChatLine &) override {}
    void nickListChanged(int, const NickListChange &) override {}
    void ownLevelChanged(int, int) override {}
    // ---- end channel windows ----

    // ---- dialog windows, friends and ignore lists, the pre-dialog queue ----
    void dialogLine(int, const QString &, int) override {}
    void dialogText(int, const ChatLine &) override {}
    void showDialog(const QString &, bool) override {}
    void dialogTitle(int, const QString &) override {}
    void peopleListsChanged(bool) override {}
    void preDialogQueued(const QString &, const QString &) override {}
    void statusMessage(const QString &, const StatusTag &) override {}
    // ---- end dialog windows ----

    // ---- the server's lists and the tool windows ----
    void channelListChanged(const ChannelListUpdate &) override {}
    QString channelListSelection() override { return QString(); }
    void banListChanged(int, bool) override {}
    // ---- end lists ----

    // ---- what event scripts run in a window ----
    void runInChannel(int, const QString &, const ValueText &, bool) override {}
    void runInDialog(int, const QString &, const ValueText &) override {}
    void runConsoleCommand(const QString &) override {}
    // ---- end script actions ----

    // ---- the away mode ----
    void awayModeShown(bool) override {}
    void awayTextChanged(const QString &) override {}
    // ---- end away mode ----

    // ---- the connection's events ----
    void connectedChanged(bool) override {}
    void disconnected(bool) override {}
    void reconnectRequested() override {}
    void askConnect() override {}
    void loginAccepted() override {}
    void panelText(int, const QString &) override {}
    void diaIgnoreListChanged() override {}
    void userInfoRequested(const QString &) override {}
    void browserRequested(const QString &) override {}
    void urlOpenRequested(const QString &) override {}
    void lineQueued(const QString &) override {}
    std::optional<LoginFields> loginFields() override { return std::nullopt; }
    std::optional<QString> channelListText() override { return std::nullopt; }
    // ---- end connection's events ----

    // ---- the outgoing-text macros ----
    QStringList markedNicks(int) override { return {}; }
    QString mediaTitle() override { return QString(); }
    // ---- end outgoing-text macros ----
};
