// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// Stored chat lines written readably in tests: "<11>abc" stands for Chr(1) "11" Chr(1) "abc".
namespace markertext {

inline QString m(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == u'<') {
            const qsizetype close = s.indexOf(u'>', i);
            out += QChar(1) + s.mid(i + 1, close - i - 1) + QChar(1);
            i = close;
        } else {
            out += s.at(i);
        }
    }
    return out;
}

inline QString m(const char *text)
{
    return m(QString::fromUtf8(text));
}

} // namespace markertext
