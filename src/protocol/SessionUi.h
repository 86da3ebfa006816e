// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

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
    // One line in the window of channel slot `slot`, in a style of chat/Slots.h (Colour*); nothing
    // when the slot has no window.
    virtual void channelLine(int slot, const QString &text, int colour) = 0;
    // Opens the window of a channel whose join the server confirmed (a full slot table leaves the
    // channel again).
    virtual void showChannel(const QString &channel) = 0;
    // A chat line of `nick` in the window of channel slot `slot`, shown with its marks and links.
    virtual void channelText(int slot, const QString &nick, const QString &text) = 0;
    // The nick list of channel slot `slot` changed.
    virtual void nickListChanged(int slot, const NickListChange &change) = 0;
    // Our operator level in channel slot `slot` (0 none, 1 permanent, 2 temporary): the buttons follow.
    virtual void ownLevelChanged(int slot, int level) = 0;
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
    // The ban list of channel slot `slot` changed: a shown channel explorer lists its view again,
    // with `refetch` after asking the server for the list again.
    virtual void banListChanged(int slot, bool refetch) = 0;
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
    void showChannel(const QString &) override {}
    void channelText(int, const QString &, const QString &) override {}
    void nickListChanged(int, const NickListChange &) override {}
    void ownLevelChanged(int, int) override {}
    // ---- end channel windows ----

    // ---- dialog windows, friends and ignore lists, the pre-dialog queue ----
    void dialogLine(int, const QString &, int) override {}
    // ---- end dialog windows ----

    // ---- the server's lists and the tool windows ----
    void channelListChanged(const ChannelListUpdate &) override {}
    QString channelListSelection() override { return QString(); }
    void banListChanged(int, bool) override {}
    // ---- end lists ----

    // ---- what event scripts run in a window ----
    // ---- end script actions ----
};

// The installed windows' side; a NullSessionUi while none is installed.
SessionUi &sessionUi();
// Installs `ui` (not owned; nullptr goes back to the null one). Returns the one installed before.
SessionUi *setSessionUi(SessionUi *ui);
