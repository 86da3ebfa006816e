// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

class Session;

// Opens a web or mail address the user clicked or a command named. Web addresses go through the
// community's redirect page, into the own reader (option 26) or the desktop's browser; mail
// addresses go to the mail program with a fixed subject. The caller's web address is changed to
// its redirect form.
void OpenURL(Session &session, QString &address);
void OpenURL(Session &session, const QString &address);

// The redirect form of a web address.
QString RedirectAddress(const QString &address);

// A query value as the search pages expect it (UTF-8, every reserved character escaped).
QString QueryValue(const QString &text);
// The page the chat command "leo", "google" or "translate" opens for `text`; "" for any other word.
QString SearchPageAddress(const QString &command, const QString &text);
