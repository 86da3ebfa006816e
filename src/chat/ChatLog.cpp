#include "chat/ChatLog.h"

#include "platform/Ansi.h"
#include "platform/RichText.h"

#include <QSaveFile>

#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString rtfEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += c;
        } else if (c == u'\t') {
            out += QLatin1String("\\tab ");
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += c;
        } else if (const uchar b = Ansi::toByte(c); b != '?') {
            out += QStringLiteral("\\'%1").arg(b, 2, 16, QLatin1Char('0'));
        } else {
            // Outside the code page: the UTF-16 unit as a signed number, "?" for old readers.
            out += QStringLiteral("\\u%1?").arg(qint16(u));
        }
    }
    return out;
}

QString htmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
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
        else if (u < 0x20 && c != u'\t')
            continue;
        else if (u < 0x80)
            out += c;
        else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, text.at(++i)));
        else if (!c.isSurrogate())
            out += QStringLiteral("&#%1;").arg(u);
    }
    return out;
}

QString cssColour(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

int halfPoints(const QFont &font)
{
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
    return int(std::lround(size * 2));
}

} // namespace

namespace ChatLog {

QString rtfDocument(const RichText &view)
{
    const QFont font = view.viewFont();
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss ") +
                  rtfEscape(font.family()) + QStringLiteral(";}}");
    // Entry 0 is black; code c has entry c + 1.
    out += QStringLiteral("{\\colortbl\\red0\\green0\\blue0;");
    for (int code = 0; code < view.styleCount(); ++code) {
        const QColor c = view.style(code).colour;
        out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    }
    out += u'}';
    out += QStringLiteral("\\fi-150\\li150");
    const QString size = QString::number(halfPoints(font));
    for (int i = 0; i < view.lineCount(); ++i) {
        const QString text = view.plainLine(i);
        for (const RichText::Run &r : view.runs(i)) {
            if (r.length == 0)
                continue;
            const bool known = r.code >= 0 && r.code < view.styleCount();
            const RichStyle s = view.style(r.code);
            out += QStringLiteral("\\plain\\fs") + size + QStringLiteral("\\cf") +
                   QString::number(known ? r.code + 1 : 0);
            if (s.bold)
                out += QLatin1String("\\b");
            if (s.italic)
                out += QLatin1String("\\i");
            if (s.underline)
                out += QLatin1String("\\ul");
            out += u' ';
            out += rtfEscape(text.mid(r.start, r.length));
        }
        out += QLatin1String("\\par");
    }
    out += u'}';
    return out;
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
    for (int i = 0; i < view.lineCount(); ++i) {
        const QString text = view.plainLine(i);
        for (const RichText::Run &r : view.runs(i)) {
            if (r.length == 0)
                continue;
            const RichStyle s = view.style(r.code);
            QString css = QStringLiteral("color:") + cssColour(s.colour);
            if (s.bold)
                css += QLatin1String(";font-weight:bold");
            if (s.italic)
                css += QLatin1String(";font-style:italic");
            if (s.underline)
                css += QLatin1String(";text-decoration:underline");
            body += QStringLiteral("<span style=\"") + css + QStringLiteral("\">") +
                    htmlEscape(text.mid(r.start, r.length)) + QStringLiteral("</span>");
        }
        body += QLatin1String("<br>");
    }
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

bool write(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace ChatLog
