// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <utility>

class QHostInfo;
class QObject;

// Reverse name lookup of IP addresses, without blocking the window.
namespace HostLookup {

enum class Result { Found, InvalidAddress, NotFound };

// True for a dotted IPv4 address such as "10.0.0.1".
bool isDottedAddress(const QString &address);

// Looks the host name of a dotted IPv4 address up and calls `done` with it once known; `done`
// is not called when `context` is gone by then. An invalid address answers at once.
void reverse(const QString &address, QObject *context,
             std::function<void(Result result, const QString &host)> done);

// What the finished lookup of `address` found: its host name, or NotFound.
std::pair<Result, QString> answer(const QString &address, const QHostInfo &info);

} // namespace HostLookup
