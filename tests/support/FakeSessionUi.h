// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "protocol/SessionUi.h"

#include <QString>
#include <QStringList>

// Records what the protocol asked of the windows, one line per call ("channelLine 2 5 Anna
// betritt Lobby."), and installs itself for its lifetime in place of the program's windows.
class FakeSessionUi : public SessionUi
{
public:
    FakeSessionUi() : m_before(setSessionUi(this)) {}
    ~FakeSessionUi() override { setSessionUi(m_before); }
    FakeSessionUi(const FakeSessionUi &) = delete;
    FakeSessionUi &operator=(const FakeSessionUi &) = delete;

    QStringList calls;

    // ---- the console and the connection ----
    void consoleLine(const QString &text) override { calls << QStringLiteral("consoleLine ") + text; }
    void playSound(int event) override { calls << QStringLiteral("playSound %1").arg(event); }
    // ---- end console ----

    // ---- channel windows ----
    void channelLine(int slot, const QString &text, int colour) override
    {
        calls << QStringLiteral("channelLine %1 %2 ").arg(slot).arg(colour) + text;
    }
    // ---- end channel windows ----

    // ---- dialog windows, friends and ignore lists, the pre-dialog queue ----
    void dialogLine(int slot, const QString &text, int colour) override
    {
        calls << QStringLiteral("dialogLine %1 %2 ").arg(slot).arg(colour) + text;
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
    // ---- end lists ----

    // ---- what event scripts run in a window ----
    // ---- end script actions ----

private:
    SessionUi *m_before;
};
