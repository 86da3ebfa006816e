// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Gives the command table the windows' handlers of the commands that need a window (once).
void RegisterWindowCommands();

// Each window's own handlers (in its commands file).
void RegisterChannelCommands();
void RegisterDialogCommands();
void RegisterConsoleCommands();
