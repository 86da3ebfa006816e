// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/Socks4.h"

#include <QStringList>

// Builds the SOCKS4 connect request and turns the proxy's reply into a console line. The request
// takes the decimal user id through ByteToHex and HexToBytes: "1000" becomes "03E8", then the
// bytes 03 E8. Nothing is kept between calls; failure shows as an empty result or a text starting
// with "---".
QString ByteToHex(const QString &value, int width)
{
    bool ok = false;
    const qulonglong n = value.trimmed().toULongLong(&ok);
    if (!ok)
        return QString();
    QString hex = QString::number(n, 16).toUpper();
    if (width > 0)
        hex = hex.rightJustified(width, u'0');
    else if (hex.size() % 2 != 0)
        hex.prepend(u'0');
    return hex;
}

QByteArray HexToBytes(const QString &hex)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < hex.size(); i += 2)
        bytes.append(char(hex.mid(i, 2).toUInt(nullptr, 16)));
    return bytes;
}

QByteArray BuildSocks4Request(const QString &host, int port, const QString &id)
{
    // Empty parts are kept, so "1..2.3" passes the count of four and fails at the octet check.
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4 || port < 0 || port > 0xFFFF)
        return QByteArray();
    QByteArray address;
    for (const QString &part : parts) {
        bool ok = false;
        const uint octet = part.toUInt(&ok);
        // An octet must be one byte, or the request would carry a wrong address.
        if (!ok || octet > 255)
            return QByteArray();
        address.append(char(octet));
    }
    QByteArray request;
    request.append(char(4));
    request.append(char(1));
    // The port in network byte order.
    request.append(char(port >> 8));
    // Port 7000 is 0x1B58: 0x1B goes first, then 0x58.
    request.append(char(port & 0xFF));
    request += address;
    request += HexToBytes(ByteToHex(id, 0));
    request.append(char(0));
    return request;
}

QString Socks4ReplyMessage(const QByteArray &reply)
{
    // Bytes of a proxy that hung up early end here too.
    if (reply.size() != 8)
        return QStringLiteral("---Der Proxy arbeitet mit einem ungültigen Protokoll");
    if (uchar(reply.at(0)) != 0)
        return QStringLiteral("---[ProxyServer] Fehler im Protokoll");
    // 90 is SOCKS4's "request granted".
    if (uchar(reply.at(1)) == 90)
        return QStringLiteral(":::Verbindung zum Proxy erfolgreich");
    return QStringLiteral("---[ProxyServer] Anfrage wurde abgewiesen");
}
