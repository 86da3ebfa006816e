// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// What the windows keep about the frame and its child windows while the program runs: the
// window mode, the states last seen, what a popup applies to and whether the settings are loaded.
struct FrameState
{
    // Child windows live outside the main frame (console commands "sdi" / "mdi").
    bool SdiMode = false;
    // True while the connect question is on screen.
    bool AskConnectBusy = false;
    // Set by the window openers just before a window is created while another one is maximised.
    bool PendingLayout = false;
    // Last seen window states (0 normal, 1 minimised, 2 maximised) of a child and of the frame.
    int LastChildState = 0;
    int LastFrameState = 0;
    // The main window's inner size in twips, kept by its resize handling for the child windows.
    qint32 FrameInnerWidth = 0;
    qint32 FrameInnerHeight = 0;
    // Set while a tray operation runs; calls arriving meanwhile do nothing.
    bool TrayBusy = false;
    // Channel of the channel window activated last.
    QString CurrentChannelName;
    // The nicks a popup action applies to, each followed by "#".
    QString PopupTarget;
    // The settings were loaded into the windows; changes the pages report before are their filling.
    bool LoadComplete = false;
};

// The running program's frame state.
FrameState &frameState();
