// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/SessionUi.h"

#include <QObject>

class Session;

// The connection's events as signals, for the windows that follow them while they are open
// (each connects when it is made; they hear of them in that order).
class Session;

class SessionEvents : public QObject
{
    Q_OBJECT

signals:
    void connectedChanged(bool connected);
    void disconnected(bool byUser);
    void reconnectRequested();
    void askConnect();
    void loginAccepted();
    void panelText(int panel, const QString &text);
    void diaIgnoreListChanged();
    void userInfoRequested(const QString &nick);
    void browserRequested(const QString &url);
    void urlOpenRequested(const QString &url);
    void lineQueued(const QString &line);
};

// The session's side of the windows: each call goes to the window code that shows it.
class WidgetSessionUi : public SessionUi
{
public:
    // `session` is the one this is the way out of.
    explicit WidgetSessionUi(Session &session) : m_session(session) {}

    // ---- the console and the connection ----
    void consoleLine(const QString &text) override;
    void playSound(int event) override;
    void askBox(const MsgRequest &request, std::function<void(const MsgResult &)> done) override;
    void nickColourChanged(const QString &nick, int removed) override;
    void taskActivity(int task) override;
    // ---- end console ----

    // ---- channel windows ----
    void channelLine(int slot, const QString &text, int colour) override;
    void showChannel(const QString &channel) override;
    void channelText(int slot, const ChatLine &line) override;
    void nickListChanged(int slot, const NickListChange &change) override;
    void ownLevelChanged(int slot, int level) override;
    // ---- end channel windows ----

    // ---- dialog windows, friends and ignore lists, the pre-dialog queue ----
    void dialogLine(int slot, const QString &text, int colour) override;
    void dialogText(int slot, const ChatLine &line) override;
    void showDialog(const QString &nick, bool activate) override;
    void dialogTitle(int slot, const QString &title) override;
    void peopleListsChanged(bool online) override;
    void preDialogQueued(const QString &nick, const QString &text) override;
    void statusMessage(const QString &text, const StatusTag &tag) override;
    // ---- end dialog windows ----

    // ---- the server's lists and the tool windows ----
    void channelListChanged(const ChannelListUpdate &update) override;
    QString channelListSelection() override;
    void banListChanged(int slot, bool refetch) override;
    // ---- end lists ----

    // ---- what event scripts run in a window ----
    void runInChannel(int slot, const QString &line, const ValueText &values, bool asTyped) override;
    void runInDialog(int slot, const QString &line, const ValueText &values) override;
    void runConsoleCommand(const QString &line) override;
    // ---- end script actions ----

    // ---- the away mode ----
    void awayModeShown(bool on) override;
    void awayTextChanged(const QString &text) override;
    // ---- end away mode ----

    // ---- the connection's events ----
    void connectedChanged(bool connected) override;
    void disconnected(bool byUser) override;
    void reconnectRequested() override;
    void askConnect() override;
    void loginAccepted() override;
    void panelText(int panel, const QString &text) override;
    void diaIgnoreListChanged() override;
    void userInfoRequested(const QString &nick) override;
    void browserRequested(const QString &url) override;
    void urlOpenRequested(const QString &url) override;
    void lineQueued(const QString &line) override;
    std::optional<LoginFields> loginFields() override;
    std::optional<QString> channelListText() override;
    // The windows that follow the connection connect here.
    SessionEvents &events() { return m_events; }
    // Where the login's nick and password come from (the login dialog, or a test); unset: the
    // session's own.
    std::function<LoginFields()> loginFieldsSource;
    // ---- end connection's events ----

    // ---- the outgoing-text macros ----
    QStringList markedNicks(int slot) override;
    QString mediaTitle() override;
    // ---- end outgoing-text macros ----

private:
    Session &m_session;
    SessionEvents m_events;
};

// The running program's session events; null without a program.
SessionEvents *sessionEvents();
