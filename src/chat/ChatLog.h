#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class RichText;

// Chat logs written from a chat view: 1 RTF document, 2 HTML page, 3 plain text. Every line of
// the file ends with CR LF; text is Windows-1252, and what the code page lacks is written as
// the format's own escape (RTF \u, HTML character references, "?" in plain text).
namespace ChatLog {

enum Kind { Rtf = 1, Html = 2, Plain = 3 };

QString rtfDocument(const RichText &view);
// The eight lines of the HTML page; the sixth holds the chat.
QStringList htmlLines(const RichText &view);
// The whole file; empty for a kind outside 1..3.
QByteArray fileBytes(const RichText &view, int kind);
// Replaces the file at once, so a failed write leaves the old one whole.
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace ChatLog
