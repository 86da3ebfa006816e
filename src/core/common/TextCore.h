// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Text helpers that need no window and no program: template filling, URL encoding, sort keys,
// trimming, durations and whole-word replacement.

// Fills a message template: item i of the "#"-list `findList` is replaced (case-sensitive) by item
// i of `valueList`, in list order, each on the result of the ones before; stops with the shorter list.
QString ReplaceList(const QString &text, const QString &findList, const QString &valueList);
// Replaces each occurrence of finds[i] by values[i] in one pass from the left; at a position the
// first find in list order wins. A value put in is never searched again, so a value from outside
// never becomes a keyword.
QString ReplaceEachOnce(const QString &text, const QStringList &finds, const QStringList &values);
// "%" -> %25, "+" -> %2B, blank -> "+", letters and digits kept, any other Windows-1252
// character -> "%" and its two upper-case hex digits; characters outside the code page stay.
QString URLEncode(const QString &text);
QString URLEncodeText(const QString &text);
// Replaces every occurrence left to right; the search goes on after the inserted replacement.
void ReplaceAll(QString &text, const QString &find, const QString &replacement,
                Qt::CaseSensitivity cs = Qt::CaseSensitive);
// Removes leading and trailing blanks only (tabs and other white space stay).
QString TrimBlanks(const QString &text);
QStringView TrimBlanks(QStringView text);
// Removes leading blanks only.
QString TrimLeadingBlanks(const QString &text);
// "h std. m min. s sek. " of the milliseconds between two tick counts; 0 when `end` lies before
// `start`.
QString DauerText(qint64 end, qint64 start);
// Upper-case hex, at least two digits.
QString Hex2(qint64 number);
// The decimal digits as letters ("A" for 0 .. "J" for 9): a sort key for list controls.
QString ZahlZuBuchstaben(qint64 number);
// Replaces the first occurrence of `word` (ignoring case). With `wholeWord`, only when neither
// neighbour is a word character; otherwise the text comes back unchanged.
QString FindWholeWord(const QString &text, const QString &word, const QString &replacement, bool wholeWord);
// True when the file exists and its length can be read.
bool FileLength(const QString &path);
// Removes every entry equal to `nick` (ignoring case) from a "#"-list such as "#Anna#Bert#";
// the other entries keep their spelling and order.
QString RemoveListNick(const QString &list, const QString &nick);
