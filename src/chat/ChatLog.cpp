// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/ChatLog.h"

#include "core/platform/Ansi.h"
#include "core/platform/Files.h"
#include "platform/RichText.h"

#include <QFile>

#include <charconv>
#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The line a log gets where lines are missing because they could not be written in time.
const QString kMissingNote =
    QStringLiteral("[Kovra] Hier fehlen %1 Zeilen, die nicht gespeichert werden konnten.");

// Appends the hexadecimal digits of `value`, `digits` of them (at most 8).
void appendHex(QString &out, uint value, int digits)
{
    static constexpr char kHex[] = "0123456789abcdef";
    char buffer[8];
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        buffer[i] = kHex[value & 0xF];
    out += QLatin1String(buffer, digits);
}

void appendNumber(QString &out, int value)
{
    char buffer[12];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out += QLatin1String(buffer, end - buffer);
}

// Whether the character goes to the file as it is: printable ASCII without the format's own
// special characters. Lambdas, so that appendPlain has them inline.
const auto plainInRtf = [](QChar c) {
    const ushort u = c.unicode();
    return u >= 0x20 && u < 0x80 && c != u'\\' && c != u'{' && c != u'}';
};

const auto plainInHtml = [](QChar c) {
    const ushort u = c.unicode();
    return (u >= 0x20 || c == u'\t') && u < 0x80 && c != u'&' && c != u'<' && c != u'>' && c != u'"' &&
           c != u'\'';
};

// Appends characters up to the first that needs escaping and returns where it stands.
template <typename Plain> qsizetype appendPlain(QString &out, QStringView text, qsizetype from, Plain plain)
{
    qsizetype to = from;
    while (to < text.size() && plain(text.at(to)))
        ++to;
    out += text.mid(from, to - from);
    return to;
}

void appendRtfEscaped(QString &out, QStringView text)
{
    for (qsizetype i = appendPlain(out, text, 0, plainInRtf); i < text.size();
         i = appendPlain(out, text, i + 1, plainInRtf)) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += c;
        } else if (c == u'\t') {
            out += QLatin1String("\\tab ");
        } else if (u < 0x20) {
            continue;
        } else if (const uchar b = Ansi::toByte(c); b != '?') {
            out += QLatin1String("\\'");
            appendHex(out, b, 2);
        } else {
            // Outside the code page: the UTF-16 unit as a signed number, "?" for old readers.
            out += QLatin1String("\\u");
            out += QString::number(qint16(u));
            out += u'?';
        }
    }
}

QString rtfEscape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    appendRtfEscaped(out, text);
    return out;
}

void appendHtmlEscaped(QString &out, QStringView text)
{
    for (qsizetype i = appendPlain(out, text, 0, plainInHtml); i < text.size();
         i = appendPlain(out, text, i + 1, plainInHtml)) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else if (c == u'"')
            out += QLatin1String("&quot;");
        else if (c == u'\'')
            out += QLatin1String("&#39;");
        else if (u < 0x20)
            continue;
        else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            out += QLatin1String("&#") + QString::number(QChar::surrogateToUcs4(c, text.at(++i))) + u';';
        else if (!c.isSurrogate())
            out += QLatin1String("&#") + QString::number(u) + u';';
    }
}

QString htmlEscape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    appendHtmlEscaped(out, text);
    return out;
}

void appendCssColour(QString &out, const QColor &c)
{
    out += u'#';
    appendHex(out, uint(c.rgb()) & 0xFFFFFF, 6);
}

QString cssColour(const QColor &c)
{
    QString out;
    appendCssColour(out, c);
    return out;
}

int halfPoints(const QFont &font)
{
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
    return int(std::lround(size * 2));
}

// The document up to its first line: font and colour tables, paragraph indents.
QString rtfHeader(const RichText &view)
{
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss ") +
                  rtfEscape(view.viewFont().family()) + QStringLiteral(";}}");
    // Entry 0 is black; code c has entry c + 1.
    out += QStringLiteral("{\\colortbl\\red0\\green0\\blue0;");
    for (int code = 0; code < view.styleCount(); ++code) {
        const QColor c = view.style(code).colour;
        out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    }
    out += u'}';
    return out;
}

// A line's shown text and its style runs, from the view or from the segments it was made of.
struct LineForm
{
    QString text;
    QList<RichText::Run> runs;
};

LineForm formOf(const RichText &view, int i)
{
    return {view.plainLine(i), view.runs(i)};
}

LineForm formOf(const QList<RichMarkup::Segment> &segments)
{
    LineForm form;
    for (const RichMarkup::Segment &s : segments) {
        // Text in front of the first style is not shown, so not written either.
        if (s.code == RichMarkup::kNoCode)
            continue;
        form.runs.append({int(form.text.size()), int(s.text.size()), s.code});
        form.text += s.text;
    }
    return form;
}

// The buffer grows by itself: a reserve per line would give it no more than that line's room,
// and a document built line by line would be copied again for every line.
void appendRtfLine(QString &out, const RichText &view, const LineForm &line, int halfPointSize)
{
    const QString &text = line.text;
    const QList<RichText::Run> &runs = line.runs;
    for (const RichText::Run &r : runs) {
        if (r.length == 0)
            continue;
        const bool known = r.code >= 0 && r.code < view.styleCount();
        const RichStyle s = view.style(r.code);
        out += QLatin1String("\\plain\\fs");
        appendNumber(out, halfPointSize);
        out += QLatin1String("\\cf");
        appendNumber(out, known ? r.code + 1 : 0);
        if (s.bold)
            out += QLatin1String("\\b");
        if (s.italic)
            out += QLatin1String("\\i");
        if (s.underline)
            out += QLatin1String("\\ul");
        out += u' ';
        appendRtfEscaped(out, QStringView(text).mid(r.start, r.length));
    }
    out += QLatin1String("\\par");
}

QString rtfBody(const RichText &view)
{
    QString out = QStringLiteral("\\fi-150\\li150");
    const int size = halfPoints(view.viewFont());
    for (int i = 0; i < view.lineCount(); ++i)
        appendRtfLine(out, view, formOf(view, i), size);
    return out + u'}';
}

void appendHtmlLine(QString &out, const RichText &view, const LineForm &line)
{
    const QString &text = line.text;
    const QList<RichText::Run> &runs = line.runs;
    for (const RichText::Run &r : runs) {
        if (r.length == 0)
            continue;
        const RichStyle s = view.style(r.code);
        out += QLatin1String("<span style=\"color:");
        appendCssColour(out, s.colour);
        if (s.bold)
            out += QLatin1String(";font-weight:bold");
        if (s.italic)
            out += QLatin1String(";font-style:italic");
        if (s.underline)
            out += QLatin1String(";text-decoration:underline");
        out += QLatin1String("\">");
        appendHtmlEscaped(out, QStringView(text).mid(r.start, r.length));
        out += QLatin1String("</span>");
    }
    out += QLatin1String("<br>");
}

} // namespace

namespace ChatLog {

QString rtfDocument(const RichText &view)
{
    return rtfHeader(view) + rtfBody(view);
}

QStringList htmlLines(const RichText &view)
{
    const QFont font = view.viewFont();
    QString family = font.family();
    family.remove(u'\'');
    family.remove(u'\\');
    QString body = QStringLiteral("<div style=\"font-family:'%1';font-size:%2pt;background-color:%3\">")
                       .arg(htmlEscape(family))
                       .arg(halfPoints(font) / 2.0)
                       .arg(cssColour(view.background()));
    for (int i = 0; i < view.lineCount(); ++i)
        appendHtmlLine(body, view, formOf(view, i));
    body += QLatin1String("</div>");
    return {
        QStringLiteral("<HTML>"),  QStringLiteral("<HEAD>"), QStringLiteral("<TITLE>Kovra Logfile</TITLE>"),
        QStringLiteral("</HEAD>"), QStringLiteral("<BODY>"), body,
        QStringLiteral("</BODY>"), QStringLiteral("</HTML>")};
}

QByteArray fileBytes(const RichText &view, int kind)
{
    switch (kind) {
    case Rtf:
        return Ansi::encode(rtfDocument(view) + kCrLf);
    case Html:
        return Ansi::encode(htmlLines(view).join(kCrLf) + kCrLf);
    case Plain:
        return Ansi::encode(view.plainText(kCrLf) + kCrLf);
    default:
        return QByteArray();
    }
}

QByteArray tail(int kind)
{
    switch (kind) {
    case Rtf:
        return "}\r\n";
    case Html:
        return "</div>\r\n</BODY>\r\n</HTML>\r\n";
    default:
        return QByteArray();
    }
}

} // namespace ChatLog

namespace {

void appendForm(QByteArray &out, const RichText &view, const LineForm &line, int kind)
{
    // Built in one buffer kept from line to line, so a line costs no allocation once it is big
    // enough.
    static thread_local QString text;
    text.resize(0);
    switch (kind) {
    case ChatLog::Rtf:
        appendRtfLine(text, view, line, halfPoints(view.viewFont()));
        break;
    case ChatLog::Html:
        appendHtmlLine(text, view, line);
        break;
    case ChatLog::Plain:
        text += line.text;
        text += kCrLf;
        break;
    default:
        return;
    }
    Ansi::appendEncoded(out, text);
    // A giant line does not keep its buffer for good.
    if (text.capacity() > 64 * 1024)
        text = QString();
}

} // namespace

namespace ChatLog {

void appendLine(QByteArray &out, const RichText &view, int line, int kind)
{
    appendForm(out, view, formOf(view, line), kind);
}

void appendLine(QByteArray &out, const RichText &view, const QList<RichMarkup::Segment> &segments, int kind)
{
    appendForm(out, view, formOf(segments), kind);
}

QByteArray lineBytes(const RichText &view, int line, int kind)
{
    QByteArray out;
    appendLine(out, view, line, kind);
    return out;
}

QByteArray appendedTo(const QByteArray &existing, const RichText &view, int kind)
{
    // A second document behind the first is not shown by word processors: the new lines go
    // into the existing document, before its closing brace.
    const qsizetype end = existing.lastIndexOf('}');
    if (kind != Rtf || !existing.startsWith("{\\rtf") || end < 0)
        return existing + fileBytes(view, kind);
    return existing.left(end) + Ansi::encode(QStringLiteral("\\par") + rtfBody(view) + kCrLf);
}

Appender::~Appender()
{
    close();
}

bool Appender::open(const QString &path, int kind)
{
    close();
    m_file.setFileName(path);
    m_tail = tail(kind);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    // Only a file that ends with the closing part written here can take lines in its place.
    const qint64 size = m_file.size();
    if (size < m_tail.size() || !m_file.seek(size - m_tail.size()) || m_file.read(m_tail.size()) != m_tail) {
        m_file.close();
        return false;
    }
    m_path = path;
    m_kind = kind;
    m_size = size;
    return true;
}

template <typename Line> void Appender::gather(const RichText &view, const Line &line)
{
    // Once lines go missing, the ones behind them wait nowhere either: the note of the gap is
    // written where it happened.
    if (m_missing > 0) {
        ++m_missing;
        return;
    }
    const qsizetype before = m_pending.size();
    appendLine(m_pending, view, line, m_kind);
    if (m_pending.size() <= kMaxQueuedBytes) {
        ++m_pendingLines;
        return;
    }
    m_pending.truncate(before);
    m_missing = 1;
    m_noteHalfPoints = halfPoints(view.viewFont());
}

void Appender::addLine(const RichText &view, int line)
{
    gather(view, line);
}

void Appender::addLine(const RichText &view, const QList<RichMarkup::Segment> &segments)
{
    gather(view, segments);
}

bool Appender::flush()
{
    if (m_pending.isEmpty() && !m_missing)
        return true;
    if (!m_file.isOpen()) {
        m_error = m_file.errorString();
        return false;
    }
    // The lines take the closing part's place and the closing part follows them again, so the
    // file is a whole document before and after this write.
    const qsizetype lines = m_pending.size();
    if (m_missing) {
        QString note = kMissingNote.arg(m_missing);
        switch (m_kind) {
        case Rtf:
            note = QStringLiteral("\\plain\\fs%1\\cf0 ").arg(m_noteHalfPoints) + rtfEscape(note) +
                   QStringLiteral("\\par");
            break;
        case Html:
            note = htmlEscape(note) + QStringLiteral("<br>");
            break;
        default:
            note += kCrLf;
        }
        Ansi::appendEncoded(m_pending, note);
    }
    m_pending += m_tail;
    const qint64 at = m_size - m_tail.size();
    m_file.unsetError();
    const bool written = m_file.seek(at) && m_file.write(m_pending) == m_pending.size() && m_file.flush();
    if (written) {
        m_size = at + m_pending.size();
        m_pending.clear();
        m_pendingLines = 0;
        m_missing = 0;
        return true;
    }
    m_error = m_file.errorString();
    m_pending.truncate(lines);
    undoWrite(at);
    return false;
}

void Appender::undoWrite(qint64 at)
{
    // Cutting the file back to its old size needs no space, and the closing part goes where it
    // stood: into blocks the file already had.
    if (m_file.resize(m_size) && m_file.seek(at))
        m_file.write(m_tail);
    m_file.flush();
}

qint64 Appender::close()
{
    const qint64 lost = flush() ? 0 : waitingLines();
    m_file.close();
    m_path.clear();
    m_kind = 0;
    m_pending.clear();
    m_pendingLines = 0;
    m_missing = 0;
    return lost;
}

bool Appender::isOpenOn(const QString &path, int kind) const
{
    return m_file.isOpen() && m_path == path && m_kind == kind;
}

bool write(const QString &path, const QByteArray &bytes, QString *error)
{
    return Files::writeAll(path, bytes, false, error);
}

} // namespace ChatLog
