// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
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
// What follows the last line of a file of that kind: the document's closing part.
QByteArray tail(int kind);
// One line of the view as it stands in a file of that kind.
QByteArray lineBytes(const RichText &view, int line, int kind);
// The same, added to the end of `out`.
void appendLine(QByteArray &out, const RichText &view, int line, int kind);
// The file's new bytes when the view's text is added to an existing file.
QByteArray appendedTo(const QByteArray &existing, const RichText &view, int kind);

// Keeps a log file open and adds new lines in place of the document's closing part, which is
// written again behind them: the file is a whole document whenever someone opens it, and lines
// cost one small write however long the log is. Lines are gathered until `flush`, so that a
// burst of them costs one write. A write replaces the closing part with the new lines and the
// closing part in one system call: a process killed at any moment leaves the document as it was
// before or after a write (only a write cut short inside the kernel, possible once it spans
// more than a page, can leave lines without the closing part).
class Appender
{
public:
    // Writes what is gathered.
    ~Appender();
    // False when the file cannot be opened or does not end with the closing part of its kind.
    bool open(const QString &path, int kind);
    // Gathers the view's line in the file's form.
    void addLine(const RichText &view, int line) { appendLine(m_pending, view, line, m_kind); }
    qsizetype pendingBytes() const { return m_pending.size(); }
    // Writes the gathered lines; false when that failed (they are dropped then).
    bool flush();
    // Writes the gathered lines and closes the file.
    void close();
    bool isOpenOn(const QString &path, int kind) const;

private:
    QFile m_file;
    QString m_path;
    int m_kind = 0;
    QByteArray m_tail;
    QByteArray m_pending;
};

// Replaces the file at once, so a failed write leaves the old one whole.
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace ChatLog
