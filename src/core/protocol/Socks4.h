// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The SOCKS4 connect request through a proxy and the check of its 8-byte reply.

// Hexadecimal (upper case) of the decimal number in `value`: width > 0 pads with "0" up to
// that many digits; width 0 puts one "0" in front of an odd digit count. "" when `value` is
// no whole number of 0 or more.
QString ByteToHex(const QString &value, int width);
// One byte per pair of hex digits, from the left (a last single digit is a byte of its own).
QByteArray HexToBytes(const QString &hex);
// Version 4, command 1, port (high byte first), the 4 octets of a dotted IPv4 host, the user id
// (the decimal id as bytes of its hexadecimal form; none when it is no number), a 0 byte. No LF.
// Empty when the host is not a dotted IPv4 address or the port is out of range.
QByteArray BuildSocks4Request(const QString &host, int port, const QString &id);
// The console line for the proxy's reply: ":::" when the tunnel is granted, else "---" & why.
QString Socks4ReplyMessage(const QByteArray &reply);
