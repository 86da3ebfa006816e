// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252 text as the server, the ini files and the logs use it.
namespace Ansi {

// Characters outside the code page become '?'.
QByteArray encode(const QString &text);
// The same, added to the end of `out`.
void appendEncoded(QByteArray &out, QStringView text);
QString decode(const QByteArray &bytes);

// The characters of the text that the code page has no byte for, each once, in order.
QString unencodable(const QString &text);

// The single-byte code of one character, or '?' when it has none.
uchar toByte(QChar c);
QChar fromByte(uchar b);

} // namespace Ansi
