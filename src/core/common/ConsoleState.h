// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <array>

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

    // The flood filter of refused dialogs: true while a refusal of `nick` is still reported (five
    // in a row; nicks compare by case). The sixth is not, and sets `filterStarts` once so the
    // caller can say that the filter took over. The last eleven nicks are remembered.
    bool AddUserAblehnen(const QString &nick, bool *filterStarts = nullptr);
    // What the console says when the filter takes over.
    static QString floodFilterLine();

private:
    struct FloodReject
    {
        QString nick;
        int count = 0;
    };
    std::array<FloodReject, 11> m_floodRejects;
};
