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
// The file's new bytes when the view's text is added to an existing file.
QByteArray appendedTo(const QByteArray &existing, const RichText &view, int kind);

// Keeps a log file open and adds each new line in place of the document's closing part, which
// is written again behind it: the file is a whole document whenever someone opens it, and a
// line costs one small write however long the log is.
class Appender
{
public:
    ~Appender();
    // False when the file cannot be opened or does not end with the closing part of its kind.
    bool open(const QString &path, int kind);
    bool append(const QByteArray &line);
    void close();
    bool isOpenOn(const QString &path, int kind) const;

private:
    QFile m_file;
    QString m_path;
    int m_kind = 0;
    QByteArray m_tail;
};

// Replaces the file at once, so a failed write leaves the old one whole.
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace ChatLog
