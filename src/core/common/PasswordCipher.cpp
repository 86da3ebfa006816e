// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/common/PasswordCipher.h"

#include "core/platform/Ansi.h"

#include <array>
#include <cstdint>

namespace {

// The PC1 state with a 16-byte key; every call starts from a fresh one.
class Pc1
{
public:
    explicit Pc1(const QString &key)
    {
        const QByteArray bytes = Ansi::encode(key).left(int(m_key.size()));
        for (qsizetype i = 0; i < bytes.size(); ++i)
            m_key[size_t(i)] = uint8_t(bytes.at(i));
    }

    // The next key-stream byte.
    uint8_t nextMask()
    {
        uint16_t inter = 0;
        uint16_t word = 0;
        for (size_t round = 0; round < 8; ++round) {
            word ^= uint16_t((m_key[2 * round] << 8) | m_key[2 * round + 1]);
            inter ^= step(round, word);
        }
        return uint8_t((inter >> 8) ^ (inter & 0xFF));
    }

    // Feeds the plain byte back into the key.
    void feed(uint8_t plain)
    {
        for (uint8_t &k : m_key)
            k ^= plain;
    }

private:
    // One round of the key step: replaces `word` by its successor and returns the round's mix.
    // All arithmetic is 16-bit with wrap-around.
    uint16_t step(size_t round, uint16_t &word)
    {
        constexpr uint32_t kMulA = 20021;
        constexpr uint32_t kMulB = 346;
        const uint32_t w = word;
        const uint16_t mixed = uint16_t(uint16_t(m_sum + round) * kMulA + kMulB * w);
        m_sum = uint16_t(mixed + m_carry);
        m_carry = uint16_t(kMulB * w);
        word = uint16_t(w * kMulA + 1);
        return uint16_t(word ^ m_sum);
    }

    std::array<uint8_t, 16> m_key{};
    uint16_t m_carry = 0;
    uint16_t m_sum = 0;
};

} // namespace

QString PC1Encrypt(const QString &text, const QString &key)
{
    Pc1 pc1(key);
    QString out;
    const QByteArray plain = Ansi::encode(text);
    out.reserve(plain.size() * 2);
    for (const char ch : plain) {
        const uint8_t p = uint8_t(ch);
        const uint8_t c = p ^ pc1.nextMask();
        pc1.feed(p);
        out.append(QChar(u'a' + (c >> 4)));
        out.append(QChar(u'a' + (c & 0x0F)));
    }
    return out;
}

QString PC1Decrypt(const QString &cipher, const QString &key)
{
    Pc1 pc1(key);
    QByteArray plain;
    plain.reserve(cipher.size() / 2 + 1);
    for (qsizetype i = 0; i < cipher.size(); i += 2) {
        // Foreign letters keep the low bits of their distance from "a"; a missing second letter counts as
        // "a".
        const int hi = (cipher.at(i).unicode() - u'a') & 0x0F;
        const int lo = i + 1 < cipher.size() ? (cipher.at(i + 1).unicode() - u'a') & 0x0F : 0;
        const uint8_t p = uint8_t((hi << 4) | lo) ^ pc1.nextMask();
        pc1.feed(p);
        plain.append(char(p));
    }
    return Ansi::decode(plain);
}
