// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/SessionUi.h"
#include "core/common/ValueText.h"
#include "core/options/SettingsTables.h"
#include "core/protocol/AutoLineBudget.h"
#include "core/protocol/LineFraming.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>

class Inet;
class Session;
class Winsock;

// The names of a "#"-list in a hash, for lookups that do not scan the list. The list stays the
// text that windows read and settings store; the hash is built again whenever the list is another
// text than the one it was built from (the text is shared, so any change to it makes another).
class NickSet
{
public:
    // How a list entry and a looked-up nick become a key.
    enum Keys {
        IgnoringCase, // any case matches
        AsTheyStand,  // exact
    };
    explicit NickSet(Keys keys) : m_keys(keys) {}

    bool contains(const QString &list, QStringView nick) const;
    // Appends an entry to the list ("#"-framed) and keeps the hash.
    void append(QString &list, const QString &nick);
    // Removes every entry equal to the nick from the list, as RemoveListNick does.
    void remove(QString &list, const QString &nick);

private:
    QString key(QStringView nick) const;
    void follow(const QString &list) const;

    Keys m_keys;
    mutable QString m_list;
    mutable QSet<QString> m_names;
};

// The server-command object: the connection, every command to the chat server, the session's
// state and the per-user lists. One instance lives for the whole run.
class Srv : public QObject
{
    Q_OBJECT

public:
    // `session`: the session the object belongs to (it outlives the object).
    explicit Srv(Session &session, QObject *parent = nullptr);
    ~Srv() override;

    // The session's state, in the order the rest of the program knows it.
    QString SessionId;
    QString Nickname;
    // Former name of Nickname, kept until its last users have moved over.
    QString &OwnNick = Nickname;
    quint16 ServerPort = 0;
    QString Kennwort;
    QString ServerHost;
    // Set when the server accepts the login, cleared when the connection ends or a new one
    // starts; the gate of Senddata.
    bool LoggedIn = false;
    // First character of the last line handed to Senddata; "" before the first.
    QString LastSentLetter;
    QString FriendList = QStringLiteral("#");
    QString OnlineFriendList;
    qint32 GameProcessId = 0;
    QString FriendsText;
    qint16 StatusValue = 0;
    // Code of the last line handed to Senddata followed by its time (seconds since midnight).
    QString LastSentCode;
    bool CaseSensitive = false;
    // The end of the connection was asked for: no automatic reconnect.
    bool EndRequested = false;
    qint32 ClientShare = 0;
    // Time (seconds since midnight, as text) of the last own line that was not an "s" code.
    QString LastActivity;
    // The same moment on the monotonic clock, for the automatic away check.
    qint64 LastActivityTick = 0;
    // Set once the password has been sent in answer to the server's request.
    bool PasswordSent = false;
    QString DiaIgnoreList = QStringLiteral("#");
    qint32 AccountKind = 0;
    qint16 buchid = 0;
    QString ServerName;
    // True while the socket connection is open.
    bool Connected = false;
    QString AwayText;
    // Ignored nicks, each as "#³" nick "³#"; rebuilt from the server after each connect.
    QString IgnoreList;

    // Nick comparison: exact in case-sensitive mode, else ignoring case and outer blanks.
    bool isGleich(const QString &a, const QString &b) const;
    static int ZähleRaute(const QString &text);
    bool isFiend(const QString &nick) const;
    bool isOnlineFriend(const QString &nick) const;
    // The server ignores this nick for us.
    bool isIgnored(const QString &nick) const;
    // A friend came online / went offline: the list of friends online gains or loses the nick.
    void AddOnlineFriend(const QString &nick);
    void RemoveOnlineFriend(const QString &nick);
    bool isDiaIgnore(const QString &nick) const;
    void DiaIgnoreSet(const QString &nick);
    void DiaIgnoreDel(const QString &nick);
    static QString TimeUnix() { return QStringLiteral("00000"); }
    // Keeps the difference between the server's clock ("sz", Unix seconds) and the local one.
    void DifferenzCalc(const QString &serverTime);
    // "hh:mm:ss": the server's time when asked for (or option 23), else the local time.
    QString sTime(bool server) const;
    static QString Unix2Normal(const QString &text);
    int UserColorStr(const QString &nick) const;
    qint64 UserColorGet(const QString &nick) const;
    void UserColorSet(const QString &nick, qint64 colour);
    void UserColorDel(const QString &nick);
    QString UserColorRGB(const QString &nick) const;
    QString UserColorMatrix() const;
    // The word replacements of the options (option 4) applied to an outgoing text.
    QString Verbes2(QString &text) const;

    // The send path: gate, record, then out through the 60 ms pacing queue.
    void Senddata(const QString &msg);
    // Writes one line now: CR/LF become blanks, cut to 999 characters, LF appended.
    void SendReal(const QString &msg);
    // Lines waiting for their turn, the log-off of a closing connection among them.
    int queuedLines() const { return int(m_queue.size()); }
    // Forgets the lines still waiting for their turn (not the log-off of a closing connection),
    // and those waiting for the login; the console tells how many.
    void DropQueuedLines();
    // The login was accepted: the lines that waited for it follow, in call order.
    void SendHeldLines();

    // Outgoing commands; channel commands put the channel first on the wire.
    void BanUser(const QString &nick, const QString &channel);
    void KickUser(const QString &nick, const QString &channel);
    void Kickban(const QString &nick, const QString &channel);
    void DeBanUser(const QString &nick, const QString &channel);
    void SetOp(const QString &nick, const QString &channel);
    void DelOp(const QString &nick, const QString &channel);
    void MuteUser(const QString &nick, const QString &channel);
    void DeMuteUser(const QString &nick, const QString &channel);
    void Warn(const QString &nick, const QString &channel, int index);
    void SetChannelTopic(const QString &channel, const QString &topic);
    void SetChannelPage(const QString &channel, const QString &page);
    void ChannelOpAdmin(const QString &channel, const QString &nick);
    void ChannelDeopAdmin(const QString &channel, const QString &nick);
    void ChannelToken(const QString &channel, const QString &password);
    void ChannelDeToken(const QString &channel);
    void ChannelInvisible(const QString &channel);
    void ChannelVisible(const QString &channel);
    void GetBanliste(const QString &channel);
    void GetChannelUser(const QString &channel);
    // A room as typed may carry its password: "room#password". Every join splits it here, so the
    // password goes into the join line alone and everything else gets the room's name.
    struct RoomAndPassword
    {
        QString room;
        QString password;
    };
    static RoomAndPassword SplitRoom(const QString &typed);
    // Joins the room a typed "room" or "room#password" names; the greeting (when on) goes to the
    // room.
    void JoinChannel(const QString &typed);
    void JoinChannel(const QString &room, const QString &password);
    void LeaveChannel(const QString &channel);
    // Leaves an open channel and joins it again.
    void Rejoin(const QString &channel);
    // `macroSlot` of SendChannel when the text's macros were put in (as marks) already.
    static constexpr int kMacrosDone = -2;
    // The one way the user's or a script's own text goes to a channel as chat: the macros of
    // channel slot `macroSlot` (-1: of no channel) put their values in as marks, each "/input" of
    // the own text is asked for (a cancel sends nothing), and every value from outside is filled
    // in last. A text with no values is wholly the user's: a mark in it is taken out.
    void SendChannel(const QString &channel, QString text, ValueText values = {},
                     int macroSlot = kMacrosDone);
    // A chat text as it stands (pasted, looked up, filled from outside): nothing in it is asked for.
    void SendChannelData(const QString &channel, QString text);
    // Asks for the text of each "/input" in the marked text (after the running handler returns),
    // then hands on the text with the answer and every value filled in; a cancel hands on nothing.
    void AskInput(QString text, ValueText values, std::function<void(const QString &)> then);
    void SendUser(const QString &nick, QString text);
    void GetUserIP(const QString &nick);
    void IgnoreUser(const QString &nick);
    void DeIgnore(const QString &nick);
    void SOPKick(const QString &nick);
    void SOPBan(const QString &nick);
    void SOPMute(const QString &nick);
    void AddFriend(const QString &nick);
    void DelFriend(const QString &nick);
    void GetFriendlist();
    void GetChannelList();
    void GetUserNumber();
    void Server();
    void GetTime();
    void Ping();
    void LeaveChat();
    void SetKennwort();
    void SendShake(const QString &challenge);
    void ClientInfo(const QString &versionText);
    void GetServerName();
    void LOGIN();
    // Asks for the users of the channel the channel-list window shows.
    void LastStoppCommand(const QString &channel);
    void GetMailCount() {}
    void GetUserinfo(const QString &nick);
    void SendMail(const QString &nick);

    // The connection. GoConnect drops any connection and connects to the server, or to the
    // proxy when it is to be used (the server is then reached through SOCKS4).
    void GoConnect(const QString &host, quint16 port, const ProxySettings &proxy);
    // Logs off ("se" while connected), closes the socket and runs the disconnect handling; with
    // `lost` (the server is going away) that handling treats it as a lost connection.
    void Ende(bool lost = false);
    void StartLogin();
    void PostLoginRequests();
    // The disconnect handling: notices, reconnect or back to the login page.
    void WinSockClose();
    Winsock &socket() { return *m_socket; }
    Inet &inet() { return *m_inet; }
    bool ProxyReplyPending() const { return m_framing.proxyReplyPending(); }

    // A box for the user, shown once the running handler has returned and after every box asked
    // for before it, one at a time; `answered` gets the result. The receive path asks for its
    // boxes here: it never waits for the user, and nothing it uses can go away under it. Of plain
    // messages with one title and picture at most a few wait; further ones go to the console and
    // are counted in one box after them.
    void MsgBoxLater(int kind, int icon, int bar, const QString &title, const QString &text,
                     std::function<void(const MsgResult &)> answered = {});
    // The same for a notice that a burst of server lines may ask for many times: while one of
    // this kind waits to be shown, a further request only counts into it; `text` gets the count.
    void NoticeLater(const QString &kind, const QString &title, std::function<QString(int count)> text);
    // A box shown now, or, when the caller runs inside the socket handler (a script or a greeting
    // that a server line set off), as MsgBoxLater once it has returned; `answered` gets the
    // result either way.
    void MsgBoxThen(int kind, int icon, int bar, const QString &title, const QString &text,
                    std::function<void(const MsgResult &)> answered = {});
    // Boxes asked for and not yet shown.
    int pendingBoxes() const { return int(m_pendingBoxes.size()); }

    // Received bytes as the socket delivers them (tests feed the receive path here): every whole
    // line in them is handled now.
    void receiveData(const QByteArray &data);
    // One step of the socket's reading: the bytes read, then lines for a bounded time; what is
    // left is handled in the next turn of the event loop, before the socket is read again.
    void receiveStep(const QByteArray &data);
    // Forgets a partial line and an awaited proxy reply.
    void ClearReceiveBuffer() { m_framing.clear(); }
    // The lag meter: the first incoming line with the code of the last sent one.
    void UpdateLagMeter(const QString &code);
    qint64 TrafficTotal = 0;

    // The login dialog's nickname and password, read when the login starts; unset: Nickname
    // and Kennwort are used as they are.
    struct LoginFields
    {
        QString nick;
        QString password;
    };
    std::function<LoginFields()> loginFields;
    // The channel name the channel-list window shows, for the users request after the login;
    // unset or none: there is no such window and no request.
    std::function<std::optional<QString>()> channelListText;
    // The outgoing-text macros for a channel text (text, slot, flag) and a dialog text (text,
    // slot); unset: text unchanged.
    // Each value goes in as a mark kept in the ValueText.
    std::function<QString(const QString &, int, ValueText &)> replaceMacros;
    std::function<QString(const QString &, int, ValueText &)> replaceDialogMacros;
    QString channelMacros(const QString &text, int slot, ValueText &values) const
    {
        return replaceMacros ? replaceMacros(text, slot, values) : text;
    }
    // The same with the values filled in.
    QString channelMacros(const QString &text, int slot) const
    {
        ValueText values;
        return values.fill(channelMacros(text, slot, values));
    }
    QString dialogMacros(const QString &text, int slot) const
    {
        ValueText values;
        return values.fill(replaceDialogMacros ? replaceDialogMacros(text, slot, values) : text);
    }
    // The budget of the lines Kovra sends on its own; a line sent inside its Scope counts.
    AutoLineBudget &autoLines() { return m_autoLines; }
    // Runs while the traffic panel holds back a newer count.
    bool trafficPanelWaits() const { return m_trafficPanel.isActive(); }

    // The update page and the address for error reports.
    static const QString UpdatePage;
    static const QString SupportAddress;

signals:
    // Socket open (true): connect button, login dialog, list windows, "reconnected" lines in chat
    // windows. Back to not connected (false): connect button, login dialog on its login page.
    void connectedChanged(bool connected);
    // The connection is gone: the login dialog's buttons, the chat windows' notices and operator
    // bars; byUser (EndRequested) tells whether a reconnect notice is due.
    void disconnected(bool byUser);
    // Start the 11 s reconnect timer.
    void reconnectRequested();
    // Start the 2.5 s timer during which no connect offer is made.
    void forbidReconnect();
    // A line was dropped before login: offer to connect.
    void askConnect();
    // Login accepted: save the profiles, rejoin open channels, run the login triggers.
    void loginAccepted();
    // A status-bar history message with its action tag.
    void statusMessage(const QString &text, const QString &tag);
    // Text of a status-bar panel (2 lag, 3 traffic, 4 user count).
    void panelText(int panel, const QString &text);
    // The dialog-ignore list changed: the lists window redraws it when it shows it.
    void diaIgnoreListChanged();
    void userInfoRequested(const QString &nick);
    // Open the web reader on this address.
    void browserRequested(const QString &url);
    // Open the address in the system browser.
    void urlOpenRequested(const QString &url);
    // A line passed the send gate and waits for its turn on the wire.
    void lineQueued(const QString &line);

private:
    enum LineKind {
        LinePlain,
        LineFloodHeld, // a channel line with the anti-flood switch on
        LineLast,      // the log-off, last on a connection already closed for everything else
    };
    struct QueuedLine
    {
        QString text;
        LineKind kind = LinePlain;
    };
    enum Gate { GatePass, GateHold, GateDrop };
    // What happens to a line handed over before the login is accepted.
    Gate loginGate(const QString &head) const;
    void enqueue(const QString &msg, LineKind kind);
    void drainQueue();
    void transmit(const QueuedLine &line);
    static QString wireLine(const QString &msg);

    void onSocketConnected();
    void onSocketData();
    void onSocketClosed();
    void onSocketError(int number, const QString &description);
    // Runs `then` once the lines already received are handled; false when none wait.
    bool afterBacklog(std::function<void()> then);
    void SendProxyRequest();
    void CheckProxyReply(const QByteArray &reply);
    void AddTraffic(qint64 n);
    void showTraffic();
    void saveUserColors() const;
    void showNextBox();
    bool moreOfKindWaiting(const MsgRequest &request) const;
    void countLater(const QString &kind, const MsgRequest &request, std::function<QString(int count)> text);

    Winsock *m_socket = nullptr;
    Inet *m_inet = nullptr;
    LineFraming m_framing;
    // End of the running receive step on the tick clock; unset outside a step.
    std::optional<qint64> m_stepEndsNs;
    bool m_stepQueued = false;
    std::function<void()> m_afterBacklog;
    // The traffic panel follows the count at most every 250 ms; a flood would otherwise lay out
    // the status bar on every read. The timer runs only while a count waits to be shown.
    QTimer m_trafficPanel;
    std::optional<qint64> m_trafficShownTick;
    // At most one line per 60 ms leaves; channel lines wait 1150 ms with the anti-flood switch.
    // Both run on the tick clock (nanoseconds), which tests can drive.
    QTimer SrvTrigger;
    QTimer NoFloodFilter;
    std::deque<QueuedLine> m_queue;
    std::optional<qint64> m_lastTransmitNs;
    // When the held channel line at the front may leave.
    std::optional<qint64> m_floodReadyNs;
    // Lines handed over while the connection's login was not yet accepted.
    std::deque<QueuedLine> m_held;
    AutoLineBudget m_autoLines;
    qint64 m_lastSentCodeTick = 0;
    QString TimeOffset;
    // Where GoConnect was asked to go; the proxy settings of that connect.
    QString m_targetHost;
    quint16 m_targetPort = 0;
    ProxySettings m_proxy;
    struct PendingBox
    {
        MsgRequest request;
        std::function<void(const MsgResult &)> answered;
        // A notice counted by NoticeLater: its kind, how often it was asked for, its text.
        QString notice;
        int count = 1;
        std::function<QString(int)> noticeText;
    };
    std::deque<PendingBox> m_pendingBoxes;
    NickSet m_friends{NickSet::IgnoringCase};
    NickSet m_onlineFriends{NickSet::IgnoringCase};
    NickSet m_ignored{NickSet::AsTheyStand};
    NickSet m_diaIgnored{NickSet::AsTheyStand};
    bool m_boxOpen = false;
    Session &m_session;
};

// The "Timer" value: seconds since midnight as text with the locale's decimal separator.
QString TimerText();
// A number in the locale's short form, rounded to at most `decimals` places ("25", "12,5").
QString LocaleNumber(double value, int decimals);
