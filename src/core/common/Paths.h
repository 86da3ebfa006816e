// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// Where the settings files and folders are, inside the program folder; set at start-up.
struct Paths
{
    QString UsersPfad;
    QString SoundsPfad;
    QString FixTextsPfad;
    QString PersonalsPfad;
    QString ScriptPfad;
    QString LayoutPfad;
    QString BrowserPfad;
    QString TextbasePfad;
    QString OptionsPfad;
    QString ProxyPfad;
};
