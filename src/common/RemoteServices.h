// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <functional>

class QObject;

// The reverse name lookup and the media-player control.

// Looks the host name of a dotted IP address up without blocking; `found` gets it once known,
// unless `context` is gone by then. A failure's German text goes to `failed`, or to the status
// console when there is none.
void GetHostFromIP(const QString &address, QObject *context, std::function<void(const QString &host)> found,
                   std::function<void(const QString &failure)> failed = {});

// The player's current title, or "(Winamp) Status: Winamp ist nicht aktiv." when none runs.
QString WinampTitle();
// The same, as last learned from the players without asking them (the "/np" macro).
QString WinampKnownTitle();
// Skips to the next title and returns the title, or "Winamp ist nicht aktiv" when none runs.
QString WinampPlay();
