// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/chat/LineClassifier.h"
#include "core/platform/NoWait.h"

#include <QString>
#include <QStringList>

// Records what the protocol asked of the windows, one line per call ("channelLine 2 5 Anna
// betritt Lobby."), and installs itself in the session for its lifetime in place of the program's
// windows.
class FakeSessionUi : public SessionUi
{
public:
    explicit FakeSessionUi(Session &session) : m_session(session), m_before(session.setUi(this)) {}
    ~FakeSessionUi() override { m_session.setUi(m_before); }
    FakeSessionUi(const FakeSessionUi &) = delete;
    FakeSessionUi &operator=(const FakeSessionUi &) = delete;

    QStringList calls;

    // ---- the console and the connection ----
    void consoleLine(const QString &text) override { calls << QStringLiteral("consoleLine ") + text; }
    void playSound(int event) override { calls << QStringLiteral("playSound %1").arg(event); }
    // A box is checked like the real one (never inside the receive path), recorded as "askBox kind
    // icon bar title: text" and answered by answerBox (unset: as not shown).
    std::function<MsgResult(const MsgRequest &)> answerBox;
    void askBox(const MsgRequest &r, std::function<void(const MsgResult &)> done) override
    {
        NoWait::check("a message box");
        calls << QStringLiteral("askBox %1 %2 %3 ").arg(r.kind).arg(r.icon).arg(r.bar) + r.title +
                     QStringLiteral(": ") + r.text;
        const MsgResult result = answerBox ? answerBox(r) : MsgResult{};
        if (done)
            done(result);
    }
    void nickColourChanged(const QString &nick, int removed) override
    {
        calls << QStringLiteral("nickColourChanged %1 %2").arg(nick).arg(removed);
    }
    void taskActivity(int task) override { calls << QStringLiteral("taskActivity %1").arg(task); }
    // ---- end console ----

    // ---- channel windows ----
    void channelLine(int slot, const QString &text, int colour) override
    {
        calls << QStringLiteral("channelLine %1 %2 ").arg(slot).arg(colour) + text;
    }
    void showChannel(const QString &channel) override { calls << QStringLiteral("showChannel ") + channel; }
    // Recorded with the nick and the text as received; the classified lines are kept whole.
    QList<ChatLine> channelLines;
    void channelText(int slot, const ChatLine &line) override
    {
        calls << QStringLiteral("channelText %1 ").arg(slot) + line.nick + u' ' + line.text;
        channelLines << line;
    }
    void nickListChanged(int slot, const NickListChange &change) override
    {
        static const char *const kinds[] = {"fill", "joined", "add", "remove", "level"};
        QString call =
            QStringLiteral("nickListChanged %1 %2 ").arg(slot).arg(QLatin1String(kinds[change.kind])) +
            change.text;
        if (change.kind == NickListChange::Level)
            call += QStringLiteral(" %1").arg(change.level);
        calls << call;
    }
    void ownLevelChanged(int slot, int level) override
    {
        calls << QStringLiteral("ownLevelChanged %1 %2").arg(slot).arg(level);
    }
    // ---- end channel windows ----

    // ---- dialog windows, friends and ignore lists, the pre-dialog queue ----
    void dialogLine(int slot, const QString &text, int colour) override
    {
        calls << QStringLiteral("dialogLine %1 %2 ").arg(slot).arg(colour) + text;
    }
    QList<ChatLine> dialogLines;
    void dialogText(int slot, const ChatLine &line) override
    {
        calls << QStringLiteral("dialogText %1 ").arg(slot) + line.nick + u' ' + line.text;
        dialogLines << line;
    }
    void showDialog(const QString &nick, bool activate) override
    {
        calls << QStringLiteral("showDialog ") + nick + (activate ? QStringLiteral(" activate") : QString());
    }
    void dialogTitle(int slot, const QString &title) override
    {
        calls << QStringLiteral("dialogTitle %1 ").arg(slot) + title;
    }
    void peopleListsChanged(bool online) override
    {
        calls << QStringLiteral("peopleListsChanged ") + (online ? QStringLiteral("online") : QString());
    }
    void preDialogQueued(const QString &nick, const QString &text) override
    {
        calls << QStringLiteral("preDialogQueued ") + nick + u' ' + text;
    }
    void statusMessage(const QString &text, const StatusTag &tag) override
    {
        calls << QStringLiteral("statusMessage %1 ").arg(int(tag.kind)) + tag.value + u' ' + text;
    }
    // ---- end dialog windows ----

    // ---- the server's lists and the tool windows ----
    void channelListChanged(const ChannelListUpdate &update) override
    {
        static const char *const kinds[] = {"rows", "users", "removed"};
        QString call = QStringLiteral("channelListChanged ") + QLatin1String(kinds[update.kind]);
        if (!update.channel.isEmpty())
            call += u' ' + update.channel;
        if (!update.text.isEmpty())
            call += u' ' + update.text;
        calls << call;
    }
    // What the channel-list window has selected, as the test sets it (not a recorded call).
    QString listSelection;
    QString channelListSelection() override { return listSelection; }
    void banListChanged(int slot, bool refetch) override
    {
        calls << QStringLiteral("banListChanged %1 %2").arg(slot).arg(refetch ? "refetch" : "shown");
    }
    // ---- end lists ----

    // ---- what event scripts run in a window ----
    void runInChannel(int slot, const QString &line, const ValueText &values, bool asTyped) override
    {
        calls << QStringLiteral("runInChannel %1 ").arg(slot) + values.fill(line) +
                     (asTyped ? QStringLiteral(" (typed)") : QString());
    }
    void runInDialog(int slot, const QString &line, const ValueText &values) override
    {
        calls << QStringLiteral("runInDialog %1 ").arg(slot) + values.fill(line);
    }
    void runConsoleCommand(const QString &line) override
    {
        calls << QStringLiteral("runConsoleCommand ") + line;
        if (consoleCommand)
            consoleCommand(line);
    }
    // Stands in for the console window that runs a script's console line, when set.
    std::function<void(const QString &)> consoleCommand;
    // ---- end script actions ----

    // ---- the away mode ----
    void awayModeShown(bool on) override { calls << QStringLiteral("awayModeShown %1").arg(on); }
    void awayTextChanged(const QString &text) override { calls << QStringLiteral("awayTextChanged ") + text; }
    // ---- end away mode ----

    // ---- the connection's events ----
    // Recorded apart from `calls` ("connectedChanged 1", "panelText 3 1,5 KByte"), so the tests
    // of what a handler shows are not about the connection's bookkeeping.
    QStringList events;
    // Called with each event as it is recorded (a line queued too, as "lineQueued <line>").
    std::function<void(const QString &)> onEvent;
    void record(const QString &event)
    {
        events << event;
        if (onEvent)
            onEvent(event);
    }
    void connectedChanged(bool connected) override
    {
        record(QStringLiteral("connectedChanged %1").arg(connected));
    }
    void disconnected(bool byUser) override { record(QStringLiteral("disconnected %1").arg(byUser)); }
    void reconnectRequested() override { record(QStringLiteral("reconnectRequested")); }
    void askConnect() override { record(QStringLiteral("askConnect")); }
    void loginAccepted() override { record(QStringLiteral("loginAccepted")); }
    void panelText(int panel, const QString &text) override
    {
        record(QStringLiteral("panelText %1 ").arg(panel) + text);
    }
    void diaIgnoreListChanged() override { record(QStringLiteral("diaIgnoreListChanged")); }
    void userInfoRequested(const QString &nick) override
    {
        record(QStringLiteral("userInfoRequested ") + nick);
    }
    void browserRequested(const QString &url) override { record(QStringLiteral("browserRequested ") + url); }
    void urlOpenRequested(const QString &url) override { record(QStringLiteral("urlOpenRequested ") + url); }
    // The lines that passed the send gate, in order.
    QStringList queued;
    void lineQueued(const QString &line) override
    {
        queued << line;
        if (onEvent)
            onEvent(QStringLiteral("lineQueued ") + line);
    }
    // What the login dialog would show, as the test sets it (not a recorded call).
    std::optional<LoginFields> login;
    std::optional<LoginFields> loginFields() override { return login; }
    std::optional<QString> listText;
    std::optional<QString> channelListText() override { return listText; }
    // The events of one kind, each without its name ("panelText 3 x" → "3 x").
    QStringList eventsOf(const QString &name) const
    {
        QStringList found;
        for (const QString &e : events) {
            if (e == name)
                found << QString();
            else if (e.startsWith(name + u' '))
                found << e.mid(name.size() + 1);
        }
        return found;
    }
    // ---- end connection's events ----

    // ---- the outgoing-text macros ----
    // What the nick lists have marked and the media player plays, as the test sets them (not
    // recorded calls); `marked` holds for every channel slot.
    QStringList marked;
    QString media;
    QStringList markedNicks(int) override { return marked; }
    QString mediaTitle() override { return media; }
    // ---- end outgoing-text macros ----

private:
    Session &m_session;
    SessionUi *m_before;
};
