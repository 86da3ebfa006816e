// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The switches the console commands set ("mcon"/"con", "text", "flood", "predia", "cit",
// "timestamp"). They are plain data beside the console window, so the send and receive paths and
// the scripts read them without building or touching that window.
struct ConsoleState
{
    // Raw-line mode: typed lines go to the server as they are; sent and received lines are traced.
    bool MConsole = false;
    bool TextMode = false;
    bool AntiFlood = false;
    bool PreDiaFlag = false;
    bool CommandInTask = false;
    bool TimeStamp = false;
};
