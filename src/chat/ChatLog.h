// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include "platform/RichText.h"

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
// A line as the segments the view was given, in the view's styles: whole, also where the view
// shows only its start.
void appendLine(QByteArray &out, const RichText &view, const QList<RichMarkup::Segment> &segments, int kind);
// The file's new bytes when the view's text is added to an existing file.
QByteArray appendedTo(const QByteArray &existing, const RichText &view, int kind);

// Keeps a log file open and adds new lines in place of the document's closing part, which is
// written again behind them: the file is a whole document whenever someone opens it, and lines
// cost one small write however long the log is. Lines are gathered until `flush`, so that a
// burst of them costs one write. A write replaces the closing part with the new lines and the
// closing part in one system call: a process killed at any moment leaves the document as it was
// before or after a write (only a write cut short inside the kernel, possible once it spans
// more than a page, can leave lines without the closing part). A write that fails (a full disk)
// is undone, so the file stays the document it was, and the lines wait for the next flush; past
// kMaxQueuedBytes further lines are only counted, and the log says how many are missing there.
class Appender
{
public:
    static constexpr qsizetype kMaxQueuedBytes = 4 * 1024 * 1024;

    // Writes what is gathered.
    ~Appender();
    // False when the file cannot be opened or does not end with the closing part of its kind.
    bool open(const QString &path, int kind);
    // Gathers the view's line in the file's form.
    void addLine(const RichText &view, int line);
    void addLine(const RichText &view, const QList<RichMarkup::Segment> &segments);
    qsizetype pendingBytes() const { return m_pending.size(); }
    // Lines gathered or counted and not yet in the file.
    qint64 waitingLines() const { return m_pendingLines + m_missing; }
    // Writes the gathered lines; false when that failed (they wait for the next flush then).
    bool flush();
    // Why the last flush failed.
    QString errorString() const { return m_error; }
    // Writes the gathered lines and closes the file; the number of lines that could not be written.
    qint64 close();
    bool isOpenOn(const QString &path, int kind) const;

private:
    template <typename Line> void gather(const RichText &view, const Line &line);
    // Puts the closing part back behind the document's last whole write.
    void undoWrite(qint64 at);

    QFile m_file;
    QString m_path;
    int m_kind = 0;
    QByteArray m_tail;
    // The document's size after the last write that went through.
    qint64 m_size = 0;
    QByteArray m_pending;
    qint64 m_pendingLines = 0;
    // Lines that found the queue full, and the font size of the line that says so.
    qint64 m_missing = 0;
    int m_noteHalfPoints = 20;
    QString m_error;
};

// Replaces the file at once, so a failed write leaves the old one whole.
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace ChatLog
