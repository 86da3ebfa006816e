// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/common/ValueText.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QObject;
class Session;

// The windows a command line can be typed in; a command names the ones it applies to.
enum CommandWindow : unsigned { InChannel = 1, InDialog = 2, InConsole = 4 };

// One command line as the window it was typed in took it apart.
struct CommandCall
{
    CommandWindow window = InChannel;
    int slot = -1;              // the channel or dialog slot; -1 in the console
    QObject *view = nullptr;    // the window the line was typed in, for the commands it runs itself
    Session *session = nullptr; // the session the window follows
    QString target;             // the window's channel or dialog partner; "" in the console
    QString word;               // the command word, lower case
    QString after;              // (channel) everything after the word as typed, values filled in
    QString rest;               // the arguments; the target when none (console: the parameter as typed)
    QString arg1;               // rest up to its first blank; "" when rest was defaulted
    QString arg2;               // rest from its first blank on; "" when rest was defaulted
    QString ownRest;            // (chat windows) rest as written, values still marked
    QString ownArg2;            // arg2 as written, values still marked
    ValueText values;           // the values to fill into the own texts
    // (dialog) the macros of an own text, asked only by the commands that send one: a macro may
    // ask the user for input.
    std::function<QString(const QString &own, ValueText &values)> ownMacros;
    // (console) the console the line was typed in; unset: the session's console.
    std::function<void(const QString &text)> consoleOut;
};

// Takes a channel line apart: the word and the macros from the text as written, a value filled
// in after that, whole, so it never picks the command or a macro. `text` starts with the prefix
// and a word; `macros` expands the own text, adding its values to `values`.
CommandCall ChannelCommandCall(const QString &text, const QString &channel, const ValueText &values,
                               const std::function<QString(const QString &, ValueText &)> &macros);
// Takes a dialog line apart: the word runs from the second character to the first blank; the
// arguments keep their macros (only the sent texts expand them, through `ownMacros`).
CommandCall DialogCommandCall(const QString &text, const QString &partner, const ValueText &values);
// A console command: the word (lower case, no prefix) and its parameter as typed.
CommandCall ConsoleCommandCall(const QString &word, const QString &param);

using CommandRun = void (*)(Session &session, const CommandCall &call);
using WindowCommandRun = void (*)(const CommandCall &call);

// One command: written once, with the windows it applies to. A command the session can carry
// out alone runs in the core; one that needs a window (a view, a box of its own, the main
// window) is run by the handler the windows register for it.
struct CommandRow
{
    std::array<const char *, 2> words; // one or two words; an unused place is nullptr
    unsigned windows;                  // CommandWindow bits
    CommandRun run;                    // nullptr: a window-side command
};

// Every command of the channel, dialog and console lines.
const std::vector<CommandRow> &CommandTable();
// The command of the word in the window, nullptr when there is none.
const CommandRow *FindCommand(const QString &word, CommandWindow window);
// Runs the call's command; false when the word is no command in the call's window (the window
// then gives its own answer: chat text, or the console's "not found").
bool RunCommand(Session &session, const CommandCall &call);

// The windows' handler of the window-side command `word` in `windows`; false when the table has
// no such window-side command there.
bool SetWindowCommand(const char *word, unsigned windows, WindowCommandRun run);
// The window-side commands no handler was set for, as "word in window-bit" texts.
QStringList MissingWindowCommands();

// Shows a command's answer in the window it was typed in: a notice in a chat window, a finished
// message (an empty line after it) in the console.
void CommandNotice(Session &session, const CommandCall &call, const QString &text);
