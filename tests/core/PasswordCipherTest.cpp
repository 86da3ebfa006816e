// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/common/PasswordCipher.h"

#include "core/platform/Ansi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// PC1 with a 128-bit key as Alexander Pukall published it (register names and all), written out
// separately here so the client's cipher is checked against the algorithm, not against itself.
struct ReferencePc1
{
    // The registers are 16 bits wide, and dropping the overflow is part of the algorithm. si and
    // x1a2 carry over from one character to the next, so each text needs a fresh object.
    unsigned short ax = 0, bx = 0, cx = 0, dx = 0, si = 0, tmp = 0, x1a2 = 0, x1a0[8] = {}, res = 0, i = 0,
                   inter = 0, cfc = 0, cfd = 0, compte = 0;
    unsigned char cle[17] = {};

    // strncpy fills up with zero bytes: "trevol" gives six letters and ten zeros. Anything past
    // sixteen characters is cut off.
    explicit ReferencePc1(const char *key) { std::strncpy(reinterpret_cast<char *>(cle), key, 16); }

    // One round on word i. With w as the old x1a0[i], the register moves come to this, all modulo
    // 65536: x1a0[i] = w * 0x4e35 + 1, si = w * 0x015a, and x1a2 = (x1a2 + i) * 0x4e35 + w *
    // 0x015a + the old si. res is the new x1a0[i] xor the new x1a2. The round also steps i, which
    // must be back at 0 before a ninth call, as x1a0 has eight words.
    void code()
    {
        dx = x1a2 + i;
        ax = x1a0[i];
        cx = 0x015a;
        bx = 0x4e35;
        tmp = ax;
        ax = si;
        si = tmp;
        tmp = ax;
        ax = dx;
        dx = tmp;
        if (ax != 0)
            ax = (unsigned short)(unsigned(ax) * bx);
        tmp = ax;
        ax = cx;
        cx = tmp;
        if (ax != 0) {
            ax = (unsigned short)(unsigned(ax) * si);
            cx = ax + cx;
        }
        tmp = ax;
        ax = si;
        si = tmp;
        ax = (unsigned short)(unsigned(ax) * bx);
        dx = cx + dx;
        ax = ax + 1;
        x1a2 = dx;
        x1a0[i] = ax;
        res = ax ^ dx;
        i = i + 1;
    }

    // Turns the key into eight words, runs a round on each and gathers the xor of the eight
    // results in inter. si and x1a2 are not reset here, so even an unchanged key gives another
    // inter for the next character.
    void assemble()
    {
        // The first byte of a pair is the high one: "tr" becomes 0x7472.
        x1a0[0] = (cle[0] * 256) + cle[1];
        code();
        inter = res;
        for (int k = 1; k < 8; ++k) {
            // x1a0[k - 1] is the value code() has just written back, not the plain key word, so
            // building all the words first and running the rounds afterwards would give another
            // result.
            x1a0[k] = x1a0[k - 1] ^ ((cle[2 * k] * 256) + cle[2 * k + 1]);
            code();
            inter = inter ^ res;
        }
        i = 0;
    }

    std::string encrypt(const std::string &plain)
    {
        std::string out;
        // Read as unsigned, bytes from 0x80 up stay positive; a negative c would push c >> 4 out
        // of the letter range.
        for (unsigned char c0 : plain) {
            short c = c0;
            assemble();
            cfc = inter >> 8;
            cfd = inter & 255;
            // The key takes in the plain byte, so this has to run before c turns into the cipher
            // byte below. The next assemble() then starts from the changed key.
            for (compte = 0; compte <= 15; compte++)
                cle[compte] = cle[compte] ^ c;
            c = c ^ (cfc ^ cfd);
            // The high half goes first, each half as a letter from 'a' to 'p': 0x6B is written as
            // "gl".
            out += char(0x61 + (c >> 4));
            out += char(0x61 + (c & 15));
        }
        return out;
    }
};

QString encryptByReference(const QByteArray &plain, const char *key)
{
    return QString::fromLatin1(ReferencePc1(key).encrypt(plain.toStdString()));
}

QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// Some plain texts with every kind of byte in them, the same every run.
QByteArray pseudoRandomBytes(int n, unsigned seed)
{
    QByteArray b;
    for (int i = 0; i < n; ++i) {
        // The product wraps modulo 2^32 as unsigned arithmetic does. The top byte is taken because
        // the low bits of such a generator repeat after a few steps.
        seed = seed * 1664525u + 1013904223u;
        b.append(char(seed >> 24));
    }
    return b;
}

} // namespace

TEST(PasswordCipherTest, KeyIsTheProgramConstant)
{
    EXPECT_STREQ(kPasswordKey, "trevol");
}

TEST(PasswordCipherTest, AgreesWithThePublishedAlgorithm)
{
    struct Case
    {
        const char *name;
        QByteArray plain;
        const char *key;
    };
    // The keys cover one letter, six letters padded with zeros, and sixteen letters that leave no
    // padding.
    const Case cases[] = {
        {"password", "geheim123", "trevol"},
        {"one byte", "a", "trevol"},
        {"every byte", allBytes(), "trevol"},
        {"every byte backwards",
         [] {
             QByteArray b = allBytes();
             std::reverse(b.begin(), b.end());
             return b;
         }(),
         "trevol"},
        {"mixed bytes", pseudoRandomBytes(500, 7), "trevol"},
        {"long key", pseudoRandomBytes(64, 3), "abcdefghijklmnop"},
        {"other key", "Hallo Welt", "x"},
    };
    for (const Case &c : cases) {
        // The client takes text and the reference takes bytes, so the rows agree only if decoding
        // keeps all 256 byte values apart.
        const QString text = Ansi::decode(c.plain);
        EXPECT_EQ(PC1Encrypt(text, QString::fromLatin1(c.key)), encryptByReference(c.plain, c.key)) << c.name;
    }
}

TEST(PasswordCipherTest, EveryByteComesBack)
{
    const QString all = Ansi::decode(allBytes());
    const QString key = QString::fromLatin1(kPasswordKey);
    EXPECT_EQ(PC1Decrypt(PC1Encrypt(all, key), key), all);
    // Each byte value stands once at the start and once at the end of a short text; for 0 the text
    // is 0x00, "xy", 0xFF.
    for (int b = 0; b < 256; ++b) {
        const QString one =
            Ansi::decode(QByteArray(1, char(b)) + QByteArray("xy") + QByteArray(1, char(255 - b)));
        EXPECT_EQ(PC1Decrypt(PC1Encrypt(one, key), key), one) << b;
    }
}

TEST(PasswordCipherTest, CipherTextIsTwoLettersAToPPerCharacter)
{
    const QString key = QString::fromLatin1(kPasswordKey);
    for (const QByteArray &plain : {allBytes(), pseudoRandomBytes(300, 11), QByteArray("Passwort")}) {
        const QString cipher = PC1Encrypt(Ansi::decode(plain), key);
        ASSERT_EQ(cipher.size(), plain.size() * 2);
        for (const QChar c : cipher)
            EXPECT_TRUE(c >= u'a' && c <= u'p') << int(c.unicode());
    }
    EXPECT_EQ(PC1Encrypt(QString(), key), QString());
    EXPECT_EQ(PC1Decrypt(QString(), key), QString());
}

TEST(PasswordCipherTest, SameInputGivesSameOutput)
{
    const QString key = QString::fromLatin1(kPasswordKey);
    EXPECT_EQ(PC1Encrypt(QStringLiteral("geheim"), key), PC1Encrypt(QStringLiteral("geheim"), key));
    // No state is carried from one call to the next.
    const QString first = PC1Encrypt(QStringLiteral("abc"), key);
    PC1Encrypt(QStringLiteral("something else"), key);
    PC1Decrypt(QStringLiteral("ppppaa"), key);
    EXPECT_EQ(PC1Encrypt(QStringLiteral("abc"), key), first);
}

TEST(PasswordCipherTest, PlainBytesFeedIntoTheKey)
{
    const QString key = QString::fromLatin1(kPasswordKey);
    // The first cipher byte depends only on the key and the first plain byte.
    EXPECT_EQ(PC1Encrypt(QStringLiteral("ab"), key).left(2), PC1Encrypt(QStringLiteral("ac"), key).left(2));
    EXPECT_EQ(PC1Encrypt(QStringLiteral("a"), key), PC1Encrypt(QStringLiteral("azzz"), key).left(2));
    // A change in an earlier byte changes the later ones, though they are equal.
    EXPECT_NE(PC1Encrypt(QStringLiteral("axxx"), key).mid(2), PC1Encrypt(QStringLiteral("bxxx"), key).mid(2));
    // The same byte twice does not give the same cipher byte twice.
    const QString twice = PC1Encrypt(QStringLiteral("aa"), key);
    EXPECT_NE(twice.left(2), twice.mid(2));
}

TEST(PasswordCipherTest, KeyIsPaddedWithZeroBytes)
{
    const QString shortKey = QString::fromLatin1(kPasswordKey);
    // "trevol" has six letters, so ten zero characters are added.
    const QString padded = shortKey + QString(16 - shortKey.size(), QChar(0));
    const QString plain = QStringLiteral("Passwort!");
    EXPECT_EQ(PC1Encrypt(plain, shortKey), PC1Encrypt(plain, padded));
    EXPECT_EQ(PC1Decrypt(PC1Encrypt(plain, shortKey), padded), plain);
    // Only the sixth letter differs, which shows that the key counts up to its last letter.
    EXPECT_NE(PC1Encrypt(plain, shortKey), PC1Encrypt(plain, QStringLiteral("trevom")));
}

TEST(PasswordCipherTest, ForeignCipherTextDecodesWithoutFailing)
{
    const QString key = QString::fromLatin1(kPasswordKey);
    // Three letters make one full pair and a half one, and the half still yields a character: two
    // in all.
    const QString odd = PC1Decrypt(QStringLiteral("abc"), key);
    EXPECT_EQ(odd.size(), 2);
    // None of these six characters lies between 'a' and 'p', yet each pair still counts as one
    // character.
    EXPECT_EQ(PC1Decrypt(QStringLiteral("zz!!ÄÖ"), key).size(), 3);
    // A damaged letter spoils its own byte; the bytes before it still come back.
    const QString cipher = PC1Encrypt(QStringLiteral("geheim"), key);
    QString damaged = cipher;
    // Index 6 is the first letter of the fourth pair; the three pairs before it hold "geh". The
    // rest is not compared, because a wrong plain byte also goes into the key for the bytes after
    // it.
    damaged[6] = u'z';
    EXPECT_EQ(PC1Decrypt(damaged, key).left(3), QStringLiteral("geh"));
}
