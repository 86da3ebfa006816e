// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/QtPrinters.h"

#include "core/protocol/Socks4.h"

#include <gtest/gtest.h>

// Checks how SOCKS4 connect requests are built, from the decimal-to-hex helpers up to the finished
// bytes. ByteToHex pads to whole bytes even when the width is 0, so 300 becomes 012C, and
// HexToBytes turns such text into raw bytes.
TEST(Socks4Test, HexHelpers)
{
    EXPECT_EQ(ByteToHex(QStringLiteral("10"), 2), QStringLiteral("0A"));
    EXPECT_EQ(ByteToHex(QStringLiteral("6667"), 4), QStringLiteral("1A0B"));
    EXPECT_EQ(ByteToHex(QStringLiteral("0"), 0), QStringLiteral("00"));
    EXPECT_EQ(ByteToHex(QStringLiteral("300"), 0), QStringLiteral("012C"));
    EXPECT_EQ(ByteToHex(QStringLiteral("x"), 0), QString());
    EXPECT_EQ(HexToBytes(QStringLiteral("012C")), QByteArray("\x01\x2c", 2));
}

TEST(Socks4Test, RequestBytesForADottedHost)
{
    struct Row
    {
        const char *name;
        QString host;
        int port;
        QString id;
        QByteArray bytes;
    };
    // Layout is 04 01, the port high byte first (6667 is 1a 0b), four address octets, the id's
    // bytes and a closing 00. Id 0 adds one byte, 300 adds two, an empty id none. Hosts that
    // aren't four octets of at most 255 yield an empty request.
    const Row rows[] = {
        {"id 0", "10.0.0.5", 6667, "0", QByteArray("\x04\x01\x1a\x0b\x0a\x00\x00\x05\x00\x00", 10)},
        {"id 300", "10.0.0.5", 6667, "300", QByteArray("\x04\x01\x1a\x0b\x0a\x00\x00\x05\x01\x2c\x00", 11)},
        {"no id", "127.0.0.1", 7000, "", QByteArray("\x04\x01\x1b\x58\x7f\x00\x00\x01\x00", 9)},
        {"host name", "chat.talkoria.example", 7000, "0", QByteArray()},
        {"octet too big", "10.0.0.300", 7000, "0", QByteArray()},
        {"five parts", "1.2.3.4.5", 7000, "0", QByteArray()},
    };
    for (const Row &row : rows) {
        const QByteArray request = BuildSocks4Request(row.host, row.port, row.id);
        EXPECT_EQ(request.toHex(' '), row.bytes.toHex(' ')) << row.name;
        EXPECT_FALSE(request.endsWith('\n')) << row.name;
    }
}
