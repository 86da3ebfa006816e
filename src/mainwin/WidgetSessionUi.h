// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/SessionUi.h"

// The session's side of the windows: each call goes to the window code that shows it.
class WidgetSessionUi : public SessionUi
{
public:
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

    // ---- the connection keeper ----
    ServerAddress chosenServer() override;
    // ---- end connection keeper ----

    // ---- the away mode ----
    void awayModeShown(bool on) override;
    void awayTextChanged(const QString &text) override;
    // ---- end away mode ----
};
