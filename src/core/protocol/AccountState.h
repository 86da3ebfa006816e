// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// Who the session is logged in as, where to, and the flags of the connection's login: the values
// the login and the server's answers set and the rest of the program reads.
class AccountState
{
public:
    const QString &sessionId() const { return m_sessionId; }
    void setSessionId(const QString &id) { m_sessionId = id; }
    const QString &nickname() const { return m_nickname; }
    void setNickname(const QString &nick) { m_nickname = nick; }
    const QString &kennwort() const { return m_kennwort; }
    void setKennwort(const QString &password) { m_kennwort = password; }
    const QString &serverHost() const { return m_serverHost; }
    void setServerHost(const QString &host) { m_serverHost = host; }
    quint16 serverPort() const { return m_serverPort; }
    void setServerPort(quint16 port) { m_serverPort = port; }
    const QString &serverName() const { return m_serverName; }
    void setServerName(const QString &name) { m_serverName = name; }
    qint32 gameProcessId() const { return m_gameProcessId; }
    void setGameProcessId(qint32 id) { m_gameProcessId = id; }
    qint16 statusValue() const { return m_statusValue; }
    void setStatusValue(qint16 value) { m_statusValue = value; }
    qint32 clientShare() const { return m_clientShare; }
    void setClientShare(qint32 share) { m_clientShare = share; }
    qint32 accountKind() const { return m_accountKind; }
    void setAccountKind(qint32 kind) { m_accountKind = kind; }
    qint16 buchid() const { return m_buchid; }
    void setBuchid(qint16 id) { m_buchid = id; }
    const QString &awayText() const { return m_awayText; }
    void setAwayText(const QString &text) { m_awayText = text; }
    // Nicks compare exactly in case-sensitive mode, else ignoring case and outer blanks.
    bool isCaseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool on) { m_caseSensitive = on; }

    // Set when the server accepts the login, cleared when the connection ends or a new one
    // starts; the gate of the send path.
    bool isLoggedIn() const { return m_loggedIn; }
    void setLoggedIn(bool on) { m_loggedIn = on; }
    // True while the socket connection is open.
    bool isConnected() const { return m_connected; }
    void setConnected(bool on) { m_connected = on; }
    // The end of the connection was asked for: no automatic reconnect.
    bool endRequested() const { return m_endRequested; }
    void setEndRequested(bool on) { m_endRequested = on; }
    // Set once the password has been sent in answer to the server's request.
    bool passwordSent() const { return m_passwordSent; }
    void setPasswordSent(bool on) { m_passwordSent = on; }

private:
    QString m_sessionId;
    QString m_nickname;
    QString m_kennwort;
    QString m_serverHost;
    quint16 m_serverPort = 0;
    QString m_serverName;
    qint32 m_gameProcessId = 0;
    qint16 m_statusValue = 0;
    qint32 m_clientShare = 0;
    qint32 m_accountKind = 0;
    qint16 m_buchid = 0;
    QString m_awayText;
    bool m_caseSensitive = false;
    bool m_loggedIn = false;
    bool m_connected = false;
    bool m_endRequested = false;
    bool m_passwordSent = false;
};

// When the session last sent what: the stamps the keep-alive, the automatic away and the
// anti-flood wait read.
class ActivityStamps
{
public:
    // First character of the last line handed to the send path; "" before the first.
    const QString &lastSentLetter() const { return m_lastSentLetter; }
    void setLastSentLetter(const QString &letter) { m_lastSentLetter = letter; }
    // Code of the last line handed to the send path followed by its time (seconds since midnight).
    const QString &lastSentCode() const { return m_lastSentCode; }
    void setLastSentCode(const QString &code) { m_lastSentCode = code; }
    // Time (seconds since midnight, as text) of the last own line that was not an "s" code.
    const QString &lastActivity() const { return m_lastActivity; }
    void setLastActivity(const QString &time) { m_lastActivity = time; }
    // The same moment on the monotonic clock, for the automatic away check.
    qint64 lastActivityTick() const { return m_lastActivityTick; }
    void setLastActivityTick(qint64 tick) { m_lastActivityTick = tick; }

private:
    QString m_lastSentLetter;
    QString m_lastSentCode;
    QString m_lastActivity;
    qint64 m_lastActivityTick = 0;
};
