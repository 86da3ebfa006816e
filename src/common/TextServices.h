// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/common/TextCore.h"

#include <QString>

class Session;

// Text services shared by many windows: word-list checks, the nick/number list of the nick popup
// and changes applied to every open window. The pure text helpers are in TextCore.

// "" when the word may enter a word list, else the message to show.
QString CheckWordEntry(Session &session, const QString &word);
// Entries "#" nick "#" number " " kept for the nick popup.
QString &NickNumberList();
void ListAddWord(const QString &nick, qint64 number);
// True when an entry was removed.
bool ListRemoveWord(const QString &nick);

// Applies a colour/word change to the text view of every open chat window.
void ForAllWindows(const QString &nick, qint64 colour, const QString &word, bool flag);
// Every open chat and tool window lays itself out again and applies the current design.
void NeueWerteAll();
