// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <functional>

class Session;

// Fetching a web page as text for the dialog window, and the difference of two clock texts.

// Cancels any page fetch still running and fetches `url`; `done` gets the page text later
// ("" or what arrived when the fetch fails or is cancelled).
void GetPage(Session &session, const QString &url, std::function<void(const QString &text)> done);
// A fetched page as GetPage hands it on: a page that starts with its HTTP header loses it.
QString PageBody(const QString &page);
// The text after the first empty line (CR LF CR LF); unchanged without one; "" for 3 or
// fewer characters.
QString Header(const QString &text);
// Both clock texts read as numbers after removing ":" (hh:mm:ss counts as hhmmss), first minus
// second; 0 when either is empty or no number.
double SeTime(const QString &first, const QString &second);
