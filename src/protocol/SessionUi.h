// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// ---- types of the channel windows and the server's lists ----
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
    // ---- end console ----

    // ---- channel windows ----
    // One line in the window of channel slot `slot`, in a style of ChatSlots.h (Colour*); nothing
    // when the slot has no window.
    virtual void channelLine(int slot, const QString &text, int colour) = 0;
    // ---- end channel windows ----

    // ---- dialog windows, friends and ignore lists, the pre-dialog queue ----
    // The same for dialog slot `slot`.
    virtual void dialogLine(int slot, const QString &text, int colour) = 0;
    // ---- end dialog windows ----

    // ---- the server's lists and the tool windows ----
    // The channel-list window changed.
    virtual void channelListChanged(const ChannelListUpdate &update) = 0;
    // The channel selected in the channel-list window; empty when none is or the window is closed.
    virtual QString channelListSelection() = 0;
    // ---- end lists ----

    // ---- what event scripts run in a window ----
    // ---- end script actions ----
};

// Drops every call: the session of a test or a tool that has no windows.
class NullSessionUi : public SessionUi
{
public:
    // ---- the console and the connection ----
    void consoleLine(const QString &) override {}
    void playSound(int) override {}
    // ---- end console ----

    // ---- channel windows ----
    void channelLine(int, const QString &, int) override {}
    // ---- end channel windows ----

    // ---- dialog windows, friends and ignore lists, the pre-dialog queue ----
    void dialogLine(int, const QString &, int) override {}
    // ---- end dialog windows ----

    // ---- the server's lists and the tool windows ----
    void channelListChanged(const ChannelListUpdate &) override {}
    QString channelListSelection() override { return QString(); }
    // ---- end lists ----

    // ---- what event scripts run in a window ----
    // ---- end script actions ----
};

// The installed windows' side; a NullSessionUi while none is installed.
SessionUi &sessionUi();
// Installs `ui` (not owned; nullptr goes back to the null one). Returns the one installed before.
SessionUi *setSessionUi(SessionUi *ui);
