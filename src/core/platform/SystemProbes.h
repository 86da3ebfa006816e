// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// What the client asks of the system at start-up.
namespace SystemProbes {

QString osName();
// True unless the system reports that it is offline (an unknown state counts as connected).
bool internetConnected();
// The program that opens web pages.
QString defaultBrowser();

} // namespace SystemProbes
