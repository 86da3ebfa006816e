// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/common/ValueText.h"
#include "core/platform/Ansi.h"

#include <gtest/gtest.h>

TEST(AnsiTest, EveryByteSurvivesDecodeAndEncode)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Ansi::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Ansi::encode(text), all);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(Ansi::toByte(Ansi::fromByte(uchar(b))), b) << b;
}

// Server lines and the program's files are decoded from the code page, which has no byte for the
// noncharacters that stand for filled-in values: no such text can pose as one.
TEST(AnsiTest, NoByteDecodesToAValueMark)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Ansi::decode(all);
    EXPECT_EQ(OutsideText(text), text);
}

TEST(AnsiTest, CodePageCharacters)
{
    struct Case
    {
        const char *name;
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"ascii", QStringLiteral("Hallo #1"), QByteArray("Hallo #1")},
        {"umlauts", QStringLiteral("Grüße"),
         QByteArray("Gr\xFC\xDF"
                    "e")},
        {"euro sign is 0x80", QStringLiteral("€"), QByteArray("\x80")},
        {"quotes of 0x93 0x94", QStringLiteral("\u201Cx\u201D"), QByteArray("\x93x\x94")},
        {"y diaeresis is 0x9F", QStringLiteral("Ÿ"), QByteArray("\x9F")},
        {"outside the code page", QStringLiteral("a\u0100b"), QByteArray("a?b")},
        {"one character beyond the BMP is one ?", QStringLiteral("a\U0001F600b"), QByteArray("a?b")},
        {"lone surrogate", QString(QChar(0xD800)), QByteArray("?")},
        {"empty", QString(), QByteArray()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ansi::encode(c.text), c.bytes) << c.name;
}

TEST(AnsiTest, DecodesTheHighHalfByTheCodePage)
{
    EXPECT_EQ(Ansi::decode("\x80\xE4\x9C"), QStringLiteral("€äœ"));
    // Unassigned codes stay as their control character, so they still come back as the same byte.
    EXPECT_EQ(Ansi::decode("\x81").at(0).unicode(), 0x81);
    EXPECT_EQ(Ansi::toByte(QChar(0x20AC)), 0x80);
    EXPECT_EQ(Ansi::toByte(QChar(0x0080)), '?');
}
