// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/QtPrinters.h"

#include "core/protocol/Handshake.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The answer worked out here from its definition: each challenge byte XOR the key byte at the
// same position, over at most 32 positions, then MD5 as lowercase hexadecimal.
QString expectedDigest(const QByteArray &challenge)
{
    const QByteArray key = ClientKey.toLatin1();
    QByteArray bytes;
    for (qsizetype i = 0; i < std::min<qsizetype>(challenge.size(), 32); ++i)
        bytes.append(char(uchar(challenge.at(i)) ^ uchar(key.at(i))));
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

struct DigestRow
{
    const char *name;
    QByteArray challenge;
    // A literal result where one is pinned; "" to rely on the computed one alone.
    QString literal;
};

} // namespace

TEST(HandshakeTest, TheKeyIsTheBuiltInOne)
{
    EXPECT_EQ(ClientKey, QStringLiteral("qa7Z5c20d9e17b6a4c8f02e5d1b9a7c4"));
    EXPECT_EQ(ClientKey.size(), 32);
}

TEST(HandshakeTest, DigestOfChallengesOfEveryLength)
{
    const DigestRow rows[] = {
        {"empty: the MD5 of zero bytes", "", QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")},
        {"5 characters: 5 bytes, no padding", "abcde", QStringLiteral("8883b1a503c1a7374606256b7c234fad")},
        {"32 characters: all take part", "0123456789abcdefABCDEFGHIJKLMNOP",
         QStringLiteral("06ea4d064f280b383c1d35578062362f")},
        {"40 characters: only the first 32", "0123456789abcdefABCDEFGHIJKLMNOPxyzxyzxy",
         QStringLiteral("06ea4d064f280b383c1d35578062362f")},
        {"equal to the key: five zero bytes are digested", "qa7Z5",
         QStringLiteral("ca9c491ac66b2c62500882e93f3719a8")},
        {"one zero byte in the middle", "Xa7", QStringLiteral("9a5189f0cf3cc0ca9ac5cd6e4f58a151")},
        {"case matters", "ABCDE", QString()},
        {"blanks are not trimmed", " abcde ", QString()},
        {"31 characters", "0123456789abcdefABCDEFGHIJKLMNO", QString()},
    };
    for (const DigestRow &row : rows) {
        const QString digest = HandshakeDigest(QString::fromLatin1(row.challenge), ClientKey);
        EXPECT_EQ(digest, expectedDigest(row.challenge)) << row.name;
        if (!row.literal.isEmpty()) {
            EXPECT_EQ(digest, row.literal) << row.name;
        }
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(digest).hasMatch())
            << row.name;
    }
    // Zero bytes do not end the text: five of them are not the empty text.
    EXPECT_NE(HandshakeDigest(QStringLiteral("qa7Z5"), ClientKey), HandshakeDigest(QString(), ClientKey));
    EXPECT_NE(HandshakeDigest(QStringLiteral("ABCDE"), ClientKey),
              HandshakeDigest(QStringLiteral("abcde"), ClientKey));
}

TEST(HandshakeTest, DigestTextHexIsPlainMd5OfOneBytePerCharacter)
{
    EXPECT_EQ(DigestTextHex(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(DigestTextHex(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // A character of the code page's high half is its one byte.
    EXPECT_EQ(DigestTextHex(QStringLiteral("\u00e4")),
              QString::fromLatin1(QCryptographicHash::hash("\xe4", QCryptographicHash::Md5).toHex()));
}
