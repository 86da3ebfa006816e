// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/Ansi.h"

#include <array>

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five unassigned codes, kept as their C1 control.
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

namespace Ansi {

// Total over all 256 byte values: 0x80 gives U+20AC from the table, while 0x81, whose entry is 0,
// comes back as U+0081, so toByte can restore the same byte.
QChar fromByte(uchar b)
{
    if (b >= 0x80 && b <= 0x9F && kHighTable[b - 0x80] != 0)
        return QChar(kHighTable[b - 0x80]);
    return QChar(b);
}

// Inverse of fromByte. A '?' result means "not encodable" unless c is itself '?', which callers
// must tell apart.
uchar toByte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return uchar(u);
    for (int i = 0; i < int(kHighTable.size()); ++i) {
        if (kHighTable[i] == u)
            return uchar(0x80 + i);
        // A C1 control is accepted only where its table entry is 0: U+0081 becomes 0x81, but
        // U+0080 falls through to '?', because byte 0x80 belongs to U+20AC.
        if (kHighTable[i] == 0 && u == 0x80 + i)
            return uchar(u);
    }
    return '?';
}

QByteArray encode(const QString &text)
{
    QByteArray out;
    appendEncoded(out, text);
    return out;
}

void appendEncoded(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    // One byte per UTF-16 unit is the upper bound; surrogate pairs need fewer, so the surplus is
    // cut off at the end.
    out.resize(start + text.size());
    char *to = out.data() + start;
    const QChar *from = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        // A character outside the BMP is one character to the user, so it becomes one '?'.
        if (from[i].isHighSurrogate() && i + 1 < size && from[i + 1].isLowSurrogate())
            ++i;
        const char16_t u = from[i].unicode();
        *to++ = u < 0x80 ? char(u) : char(toByte(from[i]));
    }
    out.truncate(to - out.constData());
}

QString unencodable(const QString &text)
{
    QString found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A genuine '?' is below 0x80 and so is not taken for a loss.
        if (c.unicode() < 0x80 || toByte(c) != '?')
            continue;
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, length);
        // A repeated character is listed once, at its first occurrence.
        if (!found.contains(one))
            found += one;
        i += length - 1;
    }
    return found;
}

QString decode(const QByteArray &bytes)
{
    // Every byte but 0x80-0x9F is its Latin-1 character.
    QString out = QString::fromLatin1(bytes);
    const auto *from = reinterpret_cast<const uchar *>(bytes.constData());
    uchar high = 0;
    // The mask keeps the top three bits, so just 0x80..0x9F match: 0x93 gives 0x80, 0xA4 gives
    // 0xA0.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        high |= (from[i] & 0xE0) == 0x80;
    if (!high)
        return out;
    // Latin-1 yields one QChar per byte, so index i addresses the same character in both buffers.
    QChar *to = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if ((from[i] & 0xE0) == 0x80)
            to[i] = fromByte(from[i]);
    }
    return out;
}

} // namespace Ansi
