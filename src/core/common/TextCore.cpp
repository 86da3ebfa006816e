// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/common/TextCore.h"

#include "core/platform/Ansi.h"
#include "core/platform/Files.h"

#include <algorithm>

namespace {

// The items of a "#"-list; a missing final "#" is implied.
QStringList hashItems(const QString &list)
{
    // "a#b#" splits into "a", "b" and "", and the last is dropped. An empty list still gives one
    // empty item.
    QStringList items = list.split(u'#');
    if (list.endsWith(u'#'))
        items.removeLast();
    return items;
}

bool isWordChar(QChar c)
{
    // Accepts the digits, "@", the ASCII letters and the six characters between "Z" and "a", among
    // them "_". Umlauts are not included, so a word beside one still counts as whole.
    const char16_t u = c.unicode();
    return u >= 48 && u <= 122 && !(u >= 58 && u <= 63);
}

} // namespace

QString ReplaceList(const QString &text, const QString &findList, const QString &valueList)
{
    const QStringList finds = hashItems(findList);
    const QStringList values = hashItems(valueList);
    QString out = text;
    const qsizetype n = std::min(finds.size(), values.size());
    // Later pairs see earlier results: with finds "a#b#" and values "b#c#", the text "a" becomes
    // "b" and then "c". ReplaceEachOnce would stop at "b".
    for (qsizetype i = 0; i < n; ++i) {
        // QString::replace would insert the value between all characters if the search text were
        // empty.
        if (!finds.at(i).isEmpty())
            out.replace(finds.at(i), values.at(i), Qt::CaseSensitive);
    }
    return out;
}

QString ReplaceEachOnce(const QString &text, const QStringList &finds, const QStringList &values)
{
    const qsizetype n = std::min(finds.size(), values.size());
    QString out;
    out.reserve(text.size());
    const QStringView view(text);
    // The step varies: one character without a hit, the length of the find with one.
    for (qsizetype i = 0; i < text.size();) {
        qsizetype hit = -1;
        // List order beats length: with finds "ab" and "abc", the text "abc" gives the value of
        // "ab" followed by "c".
        for (qsizetype k = 0; k < n && hit < 0; ++k) {
            // An empty find would match at each position and advance i by 0, so the loop would
            // never end.
            if (!finds.at(k).isEmpty() && view.mid(i).startsWith(finds.at(k)))
                hit = k;
        }
        if (hit < 0) {
            out.append(text.at(i++));
            continue;
        }
        out.append(values.at(hit));
        i += finds.at(hit).size();
    }
    return out;
}

QString URLEncode(const QString &text)
{
    QString out;
    out.reserve(text.size() * 3);
    for (const QChar c : text) {
        // For example, "ä" is byte 0xE4 and becomes "%E4". A "?" byte from a character other than
        // "?" marks one that has no code.
        const uchar b = Ansi::toByte(c);
        if (c == u' ')
            out.append(u'+');
        else if (b == '?' && c != u'?')
            out.append(c); // no Windows-1252 code
        else if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
            out.append(c);
        else
            out.append(u'%' + Hex2(b));
    }
    return out;
}

QString URLEncodeText(const QString &text)
{
    return URLEncode(text);
}

QString TrimLeadingBlanks(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return text.mid(i);
}

// The result points into the caller's text and is valid only as long as that text is.
QStringView TrimBlanks(QStringView text)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

QString TrimBlanks(const QString &text)
{
    const QStringView kept = TrimBlanks(QStringView(text));
    // With nothing cut off, the original QString is returned and shares its data instead of being
    // built anew.
    return kept.size() == text.size() ? text : kept.toString();
}

QString DauerText(qint64 end, qint64 start)
{
    // A d of 3725000 gives "1 std. 2 min. 5 sek. ". Hours are not wrapped at 24.
    const qint64 d = std::max<qint64>(end - start, 0);
    return QString::number(d / 3600000) + QStringLiteral(" std. ") + QString::number(d / 60000 % 60) +
           QStringLiteral(" min. ") + QString::number(d / 1000 % 60) + QStringLiteral(" sek. ");
}

void ReplaceAll(QString &text, const QString &find, const QString &replacement, Qt::CaseSensitivity cs)
{
    // An empty search text would match everywhere.
    if (find.isEmpty())
        return;
    qsizetype from = 0;
    for (;;) {
        const qsizetype hit = text.indexOf(find, from, cs);
        if (hit < 0)
            return;
        text.replace(hit, find.size(), replacement);
        // Going on behind the inserted text lets the loop end even when the replacement contains
        // the search text, as with "a" replaced by "aa".
        from = hit + replacement.size();
    }
}

QString Hex2(qint64 number)
{
    // Negative numbers are cut to 32 bits, so -1 gives "FFFFFFFF"; others keep their full width.
    const QString hex = number < 0 ? QString::number(quint32(number), 16) : QString::number(number, 16);
    return hex.toUpper().rightJustified(2, u'0');
}

QString ZahlZuBuchstaben(qint64 number)
{
    QString out;
    for (const QChar d : QString::number(number)) {
        // Skips the minus sign, so 205 and -205 both give "CAF".
        if (d.isDigit())
            out.append(QChar(u'A' + d.digitValue()));
    }
    return out;
}

QString FindWholeWord(const QString &text, const QString &word, const QString &replacement, bool wholeWord)
{
    if (word.isEmpty())
        return text;
    // Only this first occurrence is examined; when its neighbours rule it out, later ones are not
    // tried.
    const qsizetype p = text.indexOf(word, 0, Qt::CaseInsensitive);
    if (p < 0)
        return text;
    const qsizetype after = p + word.size();
    if (wholeWord) {
        // The start and the end of the text count as word boundaries.
        if (p > 0 && isWordChar(text.at(p - 1)))
            return text;
        if (after < text.size() && isWordChar(text.at(after)))
            return text;
    }
    return text.left(p) + replacement + text.mid(after);
}

bool FileLength(const QString &path)
{
    return Files::fileLength(path);
}

QString RemoveListNick(const QString &list, const QString &nick)
{
    const QString wanted = nick.toLower();
    QStringList kept;
    for (const QString &entry : list.split(u'#')) {
        // Empty entries are kept because they carry the outer "#": "#Anna#Bert#" splits into "",
        // "Anna", "Bert" and "", and without Anna joins to "#Bert#".
        if (entry.isEmpty() || entry.toLower() != wanted)
            kept.append(entry);
    }
    return kept.join(u'#');
}
