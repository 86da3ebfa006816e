// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/SessionUi.h"
#include "core/common/ValueText.h"
#include "core/options/SettingsTables.h"
#include "core/protocol/AccountState.h"
#include "core/protocol/AutoLineBudget.h"
#include "core/protocol/PeopleLists.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class ServerConnection;
class Session;

// The server-command object: every command to the chat server. It holds the session's state
// (account(), activity(), people()), which lives and goes with it, and owns the connection
// (ServerConnection), reached through connection(). One instance lives for the whole run.
class Srv : public QObject
{
    Q_OBJECT

public:
    // `session`: the session the object belongs to (it outlives the object).
    explicit Srv(Session &session, QObject *parent = nullptr);
    ~Srv() override;

    // The session's state: who is logged in where, when it last sent, its lists of people.
    AccountState &account() { return m_account; }
    const AccountState &account() const { return m_account; }
    ActivityStamps &activity() { return m_activity; }
    const ActivityStamps &activity() const { return m_activity; }
    PeopleLists &people() { return m_people; }
    const PeopleLists &people() const { return m_people; }

    // Nick comparison: exact in case-sensitive mode, else ignoring case and outer blanks.
    bool isGleich(const QString &a, const QString &b) const;
    static int ZähleRaute(const QString &text);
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
    const ServerConnection &connection() const { return *m_connection; }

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

    // The outgoing-text macros for a channel text and a dialog text of slot `slot`; each value
    // goes in as a mark kept in the ValueText.
    QString channelMacros(const QString &text, int slot, ValueText &values) const;
    // The same with the values filled in.
    QString channelMacros(const QString &text, int slot) const;
    QString dialogMacros(const QString &text, int slot) const;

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
    AccountState m_account;
    ActivityStamps m_activity;
    PeopleLists m_people;
    bool m_boxOpen = false;
    Session &m_session;
    // Declared last: it goes first, before the state it reads.
    std::unique_ptr<ServerConnection> m_connection;
};

// The "Timer" value: seconds since midnight as text with the locale's decimal separator.
QString TimerText();
// A number in the locale's short form, rounded to at most `decimals` places ("25", "12,5").
QString LocaleNumber(double value, int decimals);
