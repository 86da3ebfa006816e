// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/SessionUi.h"
#include "core/common/ValueText.h"
#include "core/options/SettingsTables.h"
#include "core/protocol/AutoLineBudget.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class ServerConnection;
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

// The server-command object: every command to the chat server, the session's state and the
// per-user lists; it owns the connection (ServerConnection). One instance lives for the whole run.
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

    // The connection: socket, framing, send path, login gate, traffic and lag.
    ServerConnection &connection() { return *m_connection; }
    // The send path of the connection (gate, record, 60 ms pacing), for the many callers.
    void Senddata(const QString &msg);
    void SendReal(const QString &msg);
    int queuedLines() const;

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

    // The connection's connect and end, for the many callers (see ServerConnection).
    void GoConnect(const QString &host, quint16 port, const ProxySettings &proxy);
    void Ende(bool lost = false);
    Winsock &socket();
    // The login on a connection just made to `host` and `port` (through the proxy, if any).
    void StartLogin(const QString &host, quint16 port);
    void PostLoginRequests();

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

    // Received bytes as the socket delivers them (tests and fuzzers feed the receive path here).
    void receiveData(const QByteArray &data);

    // The outgoing-text macros for a channel text and a dialog text of slot `slot`; each value
    // goes in as a mark kept in the ValueText.
    QString channelMacros(const QString &text, int slot, ValueText &values) const;
    // The same with the values filled in.
    QString channelMacros(const QString &text, int slot) const;
    QString dialogMacros(const QString &text, int slot) const;
    // The budget of the lines Kovra sends on its own; a line sent inside its Scope counts.
    AutoLineBudget &autoLines();

    // The update page and the address for error reports.
    static const QString UpdatePage;
    static const QString SupportAddress;

private:
    void saveUserColors() const;
    void showNextBox();
    bool moreOfKindWaiting(const MsgRequest &request) const;
    void countLater(const QString &kind, const MsgRequest &request, std::function<QString(int count)> text);

    QString TimeOffset;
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
    // Declared last: it goes first, before the state it reads.
    std::unique_ptr<ServerConnection> m_connection;
};

// The "Timer" value: seconds since midnight as text with the locale's decimal separator.
QString TimerText();
// A number in the locale's short form, rounded to at most `decimals` places ("25", "12,5").
QString LocaleNumber(double value, int decimals);
