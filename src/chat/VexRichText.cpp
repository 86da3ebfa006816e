// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/VexRichText.h"

#include "chat/ChatColours.h"
#include "chat/ChatLog.h"
#include "common/MsgBox.h"
#include "common/WebOpen.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/chat/LineClassifier.h"
#include "core/platform/Files.h"
#include "core/platform/TickCount.h"
#include "core/protocol/Srv.h"
#include "platform/Printer.h"
#include "platform/RichTextAccessible.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPalette>
#include <QTextDocument>
#include <QTime>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

using RichMarkup::Segment;

namespace {

// The surface leaves this much of the control free on the right.
constexpr int kRightGap = 6;

const QStringList kBlockedLinkWords = {QStringLiteral("titten"), QStringLiteral("sex"),
                                       QStringLiteral("ficken")};
const QString kLinkTrailers = QStringLiteral("!?&,:)]}>;.");

const QString kLogNotSaved = QStringLiteral("---Chatlog konnte nicht gespeichert werden: ");
const QString kLogWillRetry = QStringLiteral("). Neue Zeilen warten und werden später geschrieben.");
const QString kLogStillNotSaved =
    QStringLiteral("---Chatlog kann weiterhin nicht gespeichert werden: %1 (%2), %3 Zeilen warten.");
const QString kLogSavedAgain = QStringLiteral("---Chatlog wird wieder gespeichert: ");
const QString kLogLinesLost =
    QStringLiteral("---%1 Zeilen konnten nicht in den Chatlog geschrieben werden: %2");

bool isDialogTextStyle(int colour)
{
    return colour == 20 || colour == 21 || colour == 22 || colour == 23 || colour == 26;
}

bool takesLinks(int colour)
{
    return colour == VexRichText::ColourFriend || colour == VexRichText::ColourNormal ||
           colour == VexRichText::ColourAction || isDialogTextStyle(colour);
}

// "[hh:mm:ss] " of the current second. The local time is looked up once a second, not once a
// line: that lookup costs more than the rest of a line's intake.
const QString &timeStamp()
{
    static qint64 second = -1;
    static QString stamp;
    const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (now != second) {
        second = now;
        stamp = u'[' + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("] ");
    }
    return stamp;
}

bool optionFlag(Session *p, int index)
{
    return p && p->tables().OptionFlags[index];
}

const QStringList &noWords()
{
    static const QStringList none;
    return none;
}

const QStringList &linkSuffixes(Session *p)
{
    return p ? p->tables().LinkSuffixes : noWords();
}

int userColourIndex(Session *p, QStringView nick)
{
    if (!p || !p->hasSrv() || p->tables().UsercolorsA.isEmpty())
        return -1;
    QString name = nick.toString();
    name.remove(u':');
    return p->srv().UserColorStr(name.trimmed());
}

} // namespace

VexRichText::VexRichText(QWidget *parent, Session *session)
    : QWidget(parent), m_session(session), m_surface(new RichText(this))
{
    m_surface->setMaxLines(kMaxLines);
    m_logFlush.setSingleShot(true);
    connect(&m_logFlush, &QTimer::timeout, this, &VexRichText::flushLog);
    // The clock decides when a retry is due; the timer only looks now and then.
    m_logRetry.setInterval(1000);
    connect(&m_logRetry, &QTimer::timeout, this, &VexRichText::retryLog);
    connect(m_surface, &RichText::mouseMoved, this, &VexRichText::onMoved);
    connect(m_surface, &RichText::clicked, this, &VexRichText::onClicked);
    connect(m_surface, &RichText::doubleClicked, this, &VexRichText::onDoubleClicked);
    connect(m_surface, &RichText::mousePressed, this, &VexRichText::onPressed);
    connect(m_surface, &RichText::mouseReleased, this, &VexRichText::onReleased);
}

VexRichText::~VexRichText() = default;

QString ShownText(QString text)
{
    // Most lines hold nothing to change and stay as they are, shared with the caller. The test
    // goes in blocks of a fixed size, which the compiler turns into vector instructions.
    const auto changed = [](char16_t u) {
        return char16_t((u < 0x20) & (u != u'\t')) | char16_t(char16_t(u - 0x7F) <= 0x20);
    };
    constexpr qsizetype kBlock = 16;
    const char16_t *from = QStringView(text).utf16();
    char16_t any = 0;
    qsizetype i = 0;
    for (; i + kBlock <= text.size() && !any; i += kBlock) {
        for (qsizetype k = 0; k < kBlock; ++k)
            any |= changed(from[i + k]);
    }
    for (; i < text.size(); ++i)
        any |= changed(from[i]);
    if (!any)
        return text;
    text.remove(QChar(1));
    text.remove(QChar(0));
    for (QChar &c : text) {
        const ushort u = c.unicode();
        if ((u < 0x20 && c != u'\t') || (u >= 0x7F && u <= 0x9F))
            c = QChar::ReplacementCharacter;
    }
    return text;
}

void VexRichText::text(const QString &received, int colour, bool mayHighlight)
{
    static const QList<TextSpan> none;
    addLine(received, colour, mayHighlight ? nullptr : &none);
}

void VexRichText::text(const QString &received, int colour, const QList<TextSpan> &highlights)
{
    addLine(received, colour, &highlights);
}

void VexRichText::addLine(const QString &received, int colour, const QList<TextSpan> *highlights)
{
    QString line = ShownText(received);

    // The nick part is taken from the line as received, before any time stamp.
    const qsizetype colon = line.indexOf(u':');
    const qsizetype blank = colon >= 0 ? -1 : line.indexOf(u' ');
    const qsizetype nick = colon >= 0 ? colon + 1 : blank + 1;

    Session *p = m_session;
    qsizetype stamp = 0;
    if (p && p->consoleState().TimeStamp) {
        const QString &prefix = timeStamp();
        stamp = prefix.size();
        line.prepend(prefix);
    }

    const bool first = m_entries.empty();
    m_entries.push_back({colour, int(stamp), int(nick), int(line.size())});
    const QList<Segment> stored = derive(m_entries.back(), line, true, highlights);

    // A user colour added since the last rebuild needs its style first.
    const int users = p ? int(p->tables().UsercolorsA.size()) : 0;
    if (first || m_surface->styleCount() < kFirstUserCode + users)
        ApplyLayout();
    RichTextAccessible::append(m_surface, stored);
    // The surface drops its oldest lines by count and by bytes; their entries go with them.
    while (m_entries.size() > size_t(m_surface->lineCount()))
        m_entries.pop_front();

    if (AutoSave)
        appendToLog(stored);
    else if (!logFailing())
        closeLog(); // the file falls behind the view: the next save writes it whole
}

void VexRichText::appendToLog(const QList<Segment> &line)
{
    if (m_savePath.isEmpty())
        return;
    if (!m_log.isOpenOn(m_savePath, m_saveKind)) {
        // A log not yet written is written whole by the retry; until then the view holds its lines.
        if (!logFailing())
            SaveT();
        return;
    }
    // The log gets the line whole, also where the view shows only its start.
    m_log.addLine(*m_surface, line);
    if (logFailing())
        return;
    // A flood gathers no more than a few hundred kilobytes before they go to the file.
    if (m_log.pendingBytes() >= kLogBurstBytes)
        writeLog();
    else if (!m_logFlush.isActive())
        m_logFlush.start(int(logWriteDue()));
}

qint64 VexRichText::logWriteDue() const
{
    if (!m_lastLogWrite)
        return 0;
    const qint64 since = TickCount::now() - *m_lastLogWrite;
    // The clock never runs back; should it, the log is written at once.
    return since < 0 ? 0 : std::max<qint64>(0, kLogWriteGapMs - since);
}

void VexRichText::flushLog()
{
    // The gap on the clock decides; the timer only wakes the log when it may have passed.
    if (const qint64 due = logWriteDue()) {
        m_logFlush.start(int(due));
        return;
    }
    writeLog();
}

void VexRichText::writeLog()
{
    m_logFlush.stop();
    // After a failed write only the retry writes, at its own pace.
    if (!m_log.waitingLines() || logFailing())
        return;
    m_lastLogWrite = TickCount::now();
    if (!m_log.flush())
        logFailed(m_log.errorString());
}

void VexRichText::logFailed(const QString &error)
{
    m_logFailedAt = TickCount::now();
    if (logFailing())
        return;
    m_logToldAt = m_logFailedAt;
    GetCanvas(kLogNotSaved + m_savePath + QStringLiteral(" (") + error + kLogWillRetry);
    m_logRetry.start();
}

void VexRichText::retryLog()
{
    const qint64 now = TickCount::now();
    if (now - m_logFailedAt < kLogRetryMs && now >= m_logFailedAt)
        return;
    QString error;
    bool written = false;
    if (m_log.isOpenOn(m_savePath, m_saveKind)) {
        written = m_log.flush();
        error = m_log.errorString();
    } else if (AutoSave && !m_savePath.isEmpty()) {
        written = writeWhole(&error);
    } else {
        // Nothing waits any more: the log was switched off before it could be written.
        m_logRetry.stop();
        return;
    }
    if (written) {
        logWritten();
        return;
    }
    m_logFailedAt = now;
    if (now - m_logToldAt >= kLogReminderMs || now < m_logToldAt) {
        m_logToldAt = now;
        GetCanvas(kLogStillNotSaved.arg(m_savePath, error).arg(m_log.waitingLines()));
    }
}

void VexRichText::logWritten()
{
    if (!logFailing())
        return;
    m_logRetry.stop();
    GetCanvas(kLogSavedAgain + m_savePath);
}

void VexRichText::closeLog()
{
    const QString path = m_log.isOpenOn(m_savePath, m_saveKind) ? m_savePath : QString();
    const qint64 lost = m_log.close();
    if (lost > 0)
        GetCanvas(kLogLinesLost.arg(lost).arg(path));
}

void VexRichText::hideEvent(QHideEvent *event)
{
    // A window that closes leaves nothing waiting for its log.
    writeLog();
    QWidget::hideEvent(event);
}

QList<Segment> VexRichText::derive(const Entry &entry, const QString &line, bool live,
                                   const QList<TextSpan> *highlights)
{
    const int colour = entry.colour;
    const QStringView nick = QStringView(line).mid(entry.stamp, entry.nick);
    const bool processed = takesLinks(colour);
    int userCode = -1;
    if (processed && ViewMode == 1) {
        const int u = userColourIndex(m_session, nick);
        if (u > -1)
            userCode = kFirstUserCode + u;
    }

    QList<Segment> segs;
    // A friend's (or the own) line is marked as such in front of its style.
    if (colour == ColourFriend)
        segs.append({ColourWordmatch, QString()});
    if (userCode >= 0) {
        segs.append({colour, QString()});
        segs.append({userCode, line});
    } else {
        segs.append({colour, line});
    }

    if (processed) {
        const int linkStyle = isDialogTextStyle(colour) ? ColourDiaLink : ColourLink;
        markLinks(segs, colour, userCode, linkStyle, nick, live);
        if (ViewMode == 1) {
            Session *p = m_session;
            if (highlights)
                markHighlights(segs, colour, nick, line, entry.stamp, live, *highlights);
            else if (p)
                markHighlights(segs, colour, nick, line, entry.stamp, live,
                               p->lineClassifier().highlightSpans(line.mid(entry.stamp), entry.stamp));
        }
    }
    return segs;
}

// One pass over the line's words: a word can be a link only when it holds a dot or a colon (every
// suffix does), and only such words are tested against the suffixes. The events come in the
// order of the suffix list, then of the place in the line.
void VexRichText::markLinks(QList<Segment> &segs, int colour, int userCode, int linkStyle, QStringView nick,
                            bool live)
{
    const QStringList &suffixes = linkSuffixes(m_session);
    struct Link
    {
        int segment;
        qsizetype start; // of the word, in its segment
        qsizetype end;
        int suffix;
    };
    QList<Link> found;
    qsizetype offset = 0;
    for (int k = 0; k < segs.size(); ++k) {
        const QString &t = segs[k].text;
        const qsizetype segStart = offset;
        offset += t.size();
        if (segs[k].code == linkStyle)
            continue;
        ForEachLinkWord(t, segStart, false, suffixes,
                        [&found, k](qsizetype start, qsizetype end, int suffix) {
                            found.append({k, start, end, suffix});
                        });
    }
    if (found.isEmpty())
        return;

    if (live) {
        QList<Link> byList = found;
        std::stable_sort(byList.begin(), byList.end(),
                         [](const Link &a, const Link &b) { return a.suffix < b.suffix; });
        for (const Link &l : byList)
            emit MatrixFound(segs[l.segment].text.mid(l.start, l.end - l.start), nick.toString());
    }

    QList<Segment> out;
    out.reserve(segs.size() + 3 * found.size());
    int next = 0;
    for (int k = 0; k < segs.size(); ++k) {
        const QString &t = segs[k].text;
        if (next >= found.size() || found[next].segment != k) {
            out.append(segs[k]);
            continue;
        }
        int code = segs[k].code;
        qsizetype done = 0;
        for (; next < found.size() && found[next].segment == k; ++next) {
            const Link &l = found[next];
            out.append({code, t.mid(done, l.start - done)});
            out.append({linkStyle, t.mid(l.start, l.end - l.start)});
            if (userCode >= 0)
                out.append({colour, QString()});
            code = userCode >= 0 ? userCode : colour;
            done = l.end;
        }
        QString rest = t.mid(done);
        // A link at the very end of the line is followed by a blank.
        if (rest.isEmpty() && k == segs.size() - 1)
            rest = QStringLiteral(" ");
        out.append({code, rest});
    }
    segs = std::move(out);
}

// The marks are made in one pass over the segments, in the order of their places; they never run
// across a link or into each other, as the session placed them.
void VexRichText::markHighlights(QList<Segment> &segs, int colour, QStringView nick, QStringView line,
                                 qsizetype stamp, bool live, const QList<TextSpan> &highlights)
{
    if (highlights.isEmpty())
        return;
    if (live) {
        const QString speaker = CleanWord(nick.toString());
        for (const TextSpan &h : highlights)
            emit WordMatched(speaker, line.mid(stamp + h.start, h.length).toString());
    }
    QVarLengthArray<TextSpan, 8> byPlace(highlights.begin(), highlights.end());
    std::sort(byPlace.begin(), byPlace.end(),
              [](const TextSpan &a, const TextSpan &b) { return a.start < b.start; });

    QList<Segment> out;
    out.reserve(segs.size() + 3 * byPlace.size());
    qsizetype offset = 0;
    qsizetype next = 0;
    for (const Segment &seg : segs) {
        const QString &t = seg.text;
        const int code = seg.code;
        const qsizetype segStart = offset;
        offset += t.size();
        // A link or a mark stays as it is.
        if (t.isEmpty() || code == ColourWordmatch || code == ColourLink || code == ColourDiaLink) {
            out.append(seg);
            continue;
        }
        qsizetype done = 0;
        for (; next < byPlace.size() && stamp + byPlace[next].start < offset; ++next) {
            const qsizetype f = stamp + byPlace[next].start - segStart;
            const qsizetype length = byPlace[next].length;
            if (f < done || f + length > t.size())
                continue;
            out.append({code, t.mid(done, f - done)});
            out.append({ColourWordmatch, t.mid(f, length)});
            if (code >= kFirstUserCode)
                out.append({colour, QString()});
            done = f + length;
        }
        out.append({code, t.mid(done)});
    }
    segs = std::move(out);
}

void VexRichText::ApplyLayout()
{
    Session *p = m_session;
    if (!p)
        return;
    const DesignTables &design = p->tables().Design;
    QList<RichStyle> styles;
    for (int i = 0; i < kSchemeStyleCount; ++i) {
        const TextStyleRecord &s = design.TextStyle[i];
        styles.append({ColourFromLong(s.Colour), s.Bold, s.Italic, s.Underline});
    }
    const RichStyle normal = styles.value(ColourNormal);
    // Code 30 has no style of its own.
    while (styles.size() < kFirstUserCode)
        styles.append(normal);
    for (const QString &c : p->tables().UsercolorsB) {
        RichStyle user = normal;
        user.colour = ColourFromLong(c.trimmed().toLongLong());
        styles.append(user);
    }
    m_surface->setStyles(styles, normal);

    const int mode = ViewMode >= 0 && ViewMode < kSchemeViewCount ? ViewMode : 0;
    const ViewLayoutRecord &view = design.ViewLayout[mode];
    QFont font(view.FontName);
    if (view.FontSize > 0)
        font.setPointSize(view.FontSize);
    m_surface->setViewFont(font);
    BackFarbe(view.BackColor);
}

void VexRichText::REFRESHit(const QString &, qint64, const QString &, bool)
{
    // The lists were changed before the call; every line is derived again from them.
    ApplyLayout();
    // The surface holds the text of each kept line, entry for entry: the line as given is its
    // start, without what was added when it was shown.
    const int count = int(std::min<size_t>(m_entries.size(), size_t(m_surface->lineCount())));
    const size_t firstEntry = m_entries.size() - size_t(count);
    const int firstLine = m_surface->lineCount() - count;
    QList<QList<Segment>> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const Entry &e = m_entries[firstEntry + size_t(i)];
        lines.append(derive(e, m_surface->unmarkedLine(firstLine + i).left(e.length), false));
    }
    const QString before = RichTextAccessible::textBefore(m_surface);
    m_surface->setLines(lines);
    RichTextAccessible::replaced(m_surface, before);
}

int VexRichText::GInt(QString &marker)
{
    marker.remove(QChar(1));
    bool ok = false;
    const int code = marker.toInt(&ok);
    return ok ? code : 0;
}

void VexRichText::BackFarbe(qint32 colour)
{
    const QColor c = ColourFromLong(colour);
    m_surface->setBackground(c);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
    setAutoFillBackground(true);
}

void VexRichText::Clear()
{
    m_entries.clear();
    const QString before = RichTextAccessible::textBefore(m_surface);
    m_surface->clear();
    RichTextAccessible::replaced(m_surface, before);
}

QString VexRichText::URLParsing(QString &word)
{
    while (word.startsWith(QChar(1)))
        word.remove(0, 4);
    while (word.endsWith(QChar(1)))
        word.chop(4);
    return word;
}

void VexRichText::ScrollIt()
{
    Scroll(!m_scrollHalt);
}

void VexRichText::Scroll(bool halt)
{
    m_scrollHalt = halt;
    emit ScrollState(!halt);
    m_surface->setFollowing(!halt);
    if (!halt)
        m_surface->scrollToEnd();
}

void VexRichText::UserJoin(const QString &given)
{
    QString text = given;
    // Text between two colons is no part of a nickname; a lone colon stays.
    qsizetype p = 0;
    for (;;) {
        const qsizetype a = text.indexOf(u':', p);
        if (a < 0)
            break;
        const qsizetype b = text.indexOf(u':', a + 1);
        if (b < 0)
            break;
        text.remove(a, b - a + 1);
        p = a;
    }
    if (text.endsWith(u'#')) {
        m_nickList = u'#' + text.toLower().replace(QStringLiteral("##"), QStringLiteral("#"));
        return;
    }
    // A nickname joins the list once.
    if (!(u'#' + m_nickList.toLower()).contains(u'#' + text.toLower() + u'#'))
        m_nickList += text + u'#';
}

bool VexRichText::UserProof(const QString &word) const
{
    if (word == QLatin1String(" ") || ViewMode != 1 || !optionFlag(m_session, 8))
        return false;
    Session *p = m_session;
    if (p && p->hasSrv() && p->srv().isGleich(word, p->srv().account().nickname()))
        return false;
    return m_nickList.toLower().contains(u'#' + word.toLower() + u'#');
}

QString VexRichText::Markierung() const
{
    return m_surface->selectedText();
}

QString VexRichText::printText(bool fromFirstVisible)
{
    const int first = fromFirstVisible ? m_surface->firstVisibleLine() : 0;
    QStringList lines;
    for (int i = first; i < m_surface->lineCount(); ++i)
        lines.append(m_surface->plainLine(i));
    return lines.join(u'\n');
}

void VexRichText::gDrucken(QPagedPaintDevice *printer)
{
    const MsgResult answer =
        MsgBoxY(KindMessage, Icon0, BarYesNoCancel, QStringLiteral("Drucken"),
                QStringLiteral("Möchten Sie sich auf die aktuelle Seite beschränken (empfohlen)?"));
    if (answer.button != BtnYes3 && answer.button != BtnNo3)
        return;
    QTextDocument document;
    document.setDefaultFont(m_surface->viewFont());
    document.setPlainText(printText(answer.button == BtnYes3));
    std::unique_ptr<QPagedPaintDevice> fallback;
    if (!printer) {
        fallback = Printer::standard();
        printer = fallback.get();
    }
    if (printer)
        document.print(printer);
}

bool VexRichText::Save(const QString &path, int kind, bool append)
{
    closeLog();
    m_logRetry.stop();
    m_savePath = path;
    m_saveKind = kind;
    m_saveBase.clear();
    if (append && Files::fileLength(path) && !Files::readAll(path, &m_saveBase)) {
        m_savePath.clear();
        GetCanvas(kLogNotSaved + path);
        return false;
    }
    return SaveT();
}

bool VexRichText::SaveT()
{
    if (m_savePath.isEmpty())
        return false;
    // The open automatic log already holds every line, also those the view no longer has: it is
    // never written again from the view.
    if (AutoSave && m_log.isOpenOn(m_savePath, m_saveKind)) {
        if (m_log.flush()) {
            logWritten();
            return true;
        }
        logFailed(m_log.errorString());
        return false;
    }
    QString error;
    if (writeWhole(&error)) {
        logWritten();
        return true;
    }
    if (AutoSave)
        logFailed(error);
    else
        GetCanvas(kLogNotSaved + m_savePath + QStringLiteral(" (") + error + u')');
    return false;
}

bool VexRichText::writeWhole(QString *error)
{
    closeLog();
    const QByteArray bytes = m_saveBase.isEmpty() ? ChatLog::fileBytes(*m_surface, m_saveKind)
                                                  : ChatLog::appendedTo(m_saveBase, *m_surface, m_saveKind);
    if (!ChatLog::write(m_savePath, bytes, error))
        return false;
    m_log.open(m_savePath, m_saveKind);
    return true;
}

QString VexRichText::CleanWord(const QString &word)
{
    return CleanNickWord(word);
}

QString VexRichText::URLCheck(QString &word, bool warn)
{
    Session *p = m_session;
    const QString server = p && p->hasSrv() ? p->srv().account().serverName() : QString();
    if (word.size() == 11 && word.contains(server))
        return QString();
    for (const QString &blocked : kBlockedLinkWords) {
        if (word.contains(blocked)) {
            if (warn)
                MsgBoxY(KindMessage, Icon1, BarOk, QStringLiteral("Sicherung"),
                        QStringLiteral("Diese URL ist gesperrt. Sie ist als unseriös eingestuft."));
            word.clear();
            return QString();
        }
    }
    const QString lower = word.toLower();
    qsizetype at = lower.indexOf(QLatin1String("http:"));
    if (at < 0)
        at = lower.indexOf(QLatin1String("www."));
    if (at > 0)
        word = word.mid(at);
    if (!word.isEmpty() && kLinkTrailers.contains(word.back()))
        word.chop(1);
    return word;
}

QString VexRichText::WordAt(const QPoint &point)
{
    const RichText::Pos pos = m_surface->posAt(point);
    int start = 0;
    int length = 0;
    const QString word = m_surface->wordAt(pos, &start, &length);
    if (word == QLatin1String(" "))
        return word;
    m_wordLine = pos.line;
    m_wordStart = start;
    m_wordLength = length;
    return word;
}

void VexRichText::LinkHover(const QString &word, bool open)
{
    if (word.isEmpty())
        return;
    QString checked = word;
    // What the check refuses is no link, whatever suffix the word holds.
    const QString link = URLCheck(checked, open);
    for (const QString &suffix : linkSuffixes(m_session)) {
        if (suffix.isEmpty() || !link.contains(suffix))
            continue;
        if (open) {
            emit openUrlRequested(link);
            if (m_session)
                OpenURL(*m_session, link);
        } else
            m_surface->viewport()->setCursor(Qt::PointingHandCursor);
        return;
    }
    m_surface->viewport()->setCursor(Qt::ArrowCursor);
}

void VexRichText::onMoved(const QPoint &point)
{
    const QString word = WordAt(point);
    LinkHover(word, false);
    if (UserProof(CleanWord(word)))
        m_surface->viewport()->setCursor(Qt::PointingHandCursor);
}

void VexRichText::onClicked(const QPoint &point)
{
    const QString word = WordAt(point);
    const int selected = m_surface->selectionLength();
    if (selected < 6)
        LinkHover(word, true);
    const QString nick = CleanWord(word);
    if (UserProof(nick))
        emit NickClick(nick);
    if (selected < 2)
        emit PlainClick();
}

void VexRichText::onDoubleClicked(const QPoint &point)
{
    const QString nick = CleanWord(WordAt(point));
    if (UserProof(nick))
        emit USERKlickD(nick);
}

namespace {
int buttonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}
} // namespace

void VexRichText::onPressed(Qt::MouseButton button, const QPoint &point)
{
    const int b = buttonNumber(button);
    if (b == 2 || m_surface->selectionLength() >= 5) {
        const QString nick = CleanWord(WordAt(point));
        if (UserProof(nick)) {
            if (b != 2)
                return;
            m_surface->setFocus();
            m_surface->selectInLine(m_wordLine, m_wordStart, m_wordLength);
            emit USERMouseR(nick);
            return;
        }
    }
    emit ButtonDown(b);
    emit PlainClick();
}

void VexRichText::onReleased(Qt::MouseButton, const QPoint &)
{
    if (m_surface->selectionLength() < 2)
        emit PlainClick();
}

void VexRichText::mousePressEvent(QMouseEvent *event)
{
    emit ButtonDown(buttonNumber(event->button()));
}

void VexRichText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width() > kRightGap ? width() - kRightGap : width();
    m_surface->setGeometry(0, 0, w, height());
}
