// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/common/ValueText.h"

#include "core/common/TextCore.h"

#include <algorithm>

namespace {

// Noncharacters: they never stand in text a user or a script writer means.
constexpr char16_t kFirstMark = 0xFDD0;
// Both ends belong to the range, so one line can carry up to 32 values.
constexpr char16_t kLastMark = 0xFDEF;

bool isMark(QChar c)
{
    return c.unicode() >= kFirstMark && c.unicode() <= kLastMark;
}

} // namespace

QString ValueText::mark(const QString &text, const QStringList &placeholders, const QStringList &values,
                        ValueText &out)
{
    // Placeholders beyond the shorter list or the last free mark stay in the text as they are.
    const qsizetype count =
        std::min<qsizetype>({placeholders.size(), values.size(), kLastMark - kFirstMark + 1});
    out.m_values = values.mid(0, count);
    QStringList marks;
    for (qsizetype k = 0; k < count; ++k)
        marks.append(QChar(char16_t(kFirstMark + k)));
    // Marks are stripped before new ones go in; one already in the text would be filled with a
    // value it was never meant for.
    return ReplaceEachOnce(OutsideText(text), placeholders.mid(0, count), marks);
}

QString ValueText::add(const QString &value)
{
    // The last mark has index 31, so a size above 31 means that all 32 are taken.
    if (m_values.size() > kLastMark - kFirstMark)
        return QString();
    m_values.append(value);
    return QChar(char16_t(kFirstMark + m_values.size() - 1));
}

QString ValueText::fill(const QString &marked) const
{
    if (m_values.isEmpty())
        return marked;
    QString out;
    out.reserve(marked.size());
    for (const QChar c : marked) {
        const qsizetype k = c.unicode() - kFirstMark;
        // A mark without a stored value stays in the text. Inserted values are not scanned again,
        // so a mark inside one is not expanded.
        if (isMark(c) && k < m_values.size())
            out.append(m_values.at(k));
        else
            out.append(c);
    }
    return out;
}

bool ValueText::hasMark(const QString &text) const
{
    // Without stored values the answer is false even if a mark character is present, matching
    // fill, which then changes nothing.
    return !m_values.isEmpty() && std::any_of(text.begin(), text.end(), isMark);
}

QString OutsideText(QString text)
{
    text.removeIf(isMark);
    return text;
}
