// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/RichText.h"

#include "platform/Twips.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextLayout>
#include <QVarLengthArray>
#include <QtMath>

#include <algorithm>
#include <cstring>

namespace {

// Continuation lines of a wrapped chat line hang in by this much.
constexpr qreal kHangingIndent = TwipsToPixels(150);
constexpr int kPad = 2;
// Bursts of appends are painted once per frame. While lines pour in faster than anyone reads
// (each frame brings more than a quarter of a screen), the view is painted about 12 times a
// second instead, as terminals do under heavy output: every frame is a new screen either way,
// lines that scroll through between two frames are never laid out, and the frames themselves
// cost more than the lines. The first frame after the flood slows down is painted at once again.
constexpr int kFrameMs = 16;
constexpr int kFloodFrameMs = 80;
// Marker digits longer than this cannot be a code.
constexpr int kMaxCodeDigits = 9;
// A line longer than this keeps its start and a mark: more is never read in a chat view, and a
// server's giant lines would otherwise fill the view's memory. Together with the wrapping of long
// words, no line takes long to lay out.
constexpr qsizetype kMaxShown = 8192;
const QString kCutMark = QStringLiteral(" \u2026 [gekürzt]");
// A word longer than this wraps anywhere: breaking it at word boundaries costs time that grows
// with the square of its length.
constexpr qsizetype kLongWord = 256;
// Layouts are kept for this many screens above and below the lines in sight.
constexpr int kKeptScreens = 2;

bool hasLongWord(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c == u' ' ? 0 : run + 1;
        if (run > kLongWord)
            return true;
    }
    return false;
}

// Where the scroll bar draws its handle, and whether it draws one at all.
QPair<QRect, bool> sliderLook(const QScrollBar *bar)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    if (opt.orientation == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    return {bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar),
            bar->maximum() > bar->minimum()};
}

int codeOf(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > kMaxCodeDigits)
        return 0;
    bool ok = false;
    const int code = digits.toInt(&ok);
    return ok ? code : 0;
}

// A code as it comes back from its marker: one that takes more digits than a code may have is 0.
int codeAsMarked(int code)
{
    return code > 999999999 || code < -99999999 ? 0 : code;
}

// One piece of a line's characters, in order: the hidden ones (run -1), then each run's.
struct Piece
{
    int run;
    QStringView text;
};
using Pieces = QVarLengthArray<Piece, 8>;
using Codes = QVarLengthArray<int, 8>;

// Both loops go in blocks of a fixed size, which the compiler turns into vector instructions.
constexpr qsizetype kBlock = 16;

bool isWide(QStringView text)
{
    const char16_t *from = text.utf16();
    const qsizetype size = text.size();
    char16_t any = 0;
    qsizetype i = 0;
    for (; i + kBlock <= size; i += kBlock) {
        for (qsizetype k = 0; k < kBlock; ++k)
            any |= from[i + k];
    }
    for (; i < size; ++i)
        any |= from[i];
    return any > 0xFF;
}

uchar *narrowCopy(QStringView text, uchar *to)
{
    const char16_t *from = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    for (; i + kBlock <= size; i += kBlock) {
        // Through a local block: bytes written straight to `to` could alias the source.
        uchar block[kBlock];
        for (qsizetype k = 0; k < kBlock; ++k)
            block[k] = uchar(from[i + k]);
        std::memcpy(to + i, block, kBlock);
    }
    for (; i < size; ++i)
        to[i] = uchar(from[i]);
    return to + size;
}

// The pieces of at most kMaxShown shown characters, the cut mark behind them in the last style
// kept; the hidden text is cut at the same length.
void cutLong(Pieces &pieces, Codes &codes)
{
    qsizetype shown = 0;
    for (const Piece &p : pieces)
        shown += p.run < 0 ? 0 : p.text.size();
    if (shown <= kMaxShown) {
        for (Piece &p : pieces)
            p.text = p.run < 0 ? p.text.left(kMaxShown) : p.text;
        return;
    }
    Pieces kept;
    qsizetype room = kMaxShown;
    int lastRun = -1;
    for (const Piece &p : pieces) {
        if (p.run < 0) {
            kept.append({-1, p.text.left(kMaxShown)});
            continue;
        }
        if (room == 0)
            break;
        kept.append({p.run, p.text.left(room)});
        room -= kept.back().text.size();
        lastRun = p.run;
    }
    kept.append({lastRun, kCutMark});
    codes.resize(lastRun + 1);
    pieces = kept;
}

void store(LineStore &lines, Pieces &pieces, Codes &codes)
{
    cutLong(pieces, codes);
    qsizetype hidden = 0;
    qsizetype shown = 0;
    bool wide = false;
    QVarLengthArray<quint32, 8> lengths(codes.size(), 0);
    for (const Piece &p : pieces) {
        if (p.run < 0)
            hidden += p.text.size();
        else
            lengths[p.run] += quint32(p.text.size());
        shown += p.run < 0 ? 0 : p.text.size();
        wide = wide || isWide(p.text);
    }
    const LineStore::Writer w = lines.append(hidden, shown, codes.size(), wide);
    for (qsizetype i = 0; i < codes.size(); ++i)
        w.runs()[i] = {lengths[i], codes[i]};
    if (wide) {
        char16_t *to = w.wide();
        for (const Piece &p : pieces)
            to = std::copy_n(reinterpret_cast<const char16_t *>(p.text.utf16()), p.text.size(), to);
        return;
    }
    uchar *to = w.narrow();
    for (const Piece &p : pieces)
        to = narrowCopy(p.text, to);
}

void storeMarked(LineStore &lines, QStringView marked)
{
    Pieces pieces;
    Codes codes;
    qsizetype at = marked.indexOf(RichMarkup::kMarker);
    if (at < 0)
        at = marked.size();
    pieces.append({-1, marked.left(at)});
    while (at < marked.size()) {
        const qsizetype close = marked.indexOf(RichMarkup::kMarker, at + 1);
        if (close < 0)
            break;
        qsizetype next = marked.indexOf(RichMarkup::kMarker, close + 1);
        if (next < 0)
            next = marked.size();
        pieces.append({int(codes.size()), marked.mid(close + 1, next - close - 1)});
        codes.append(codeOf(marked.mid(at + 1, close - at - 1)));
        at = next;
    }
    store(lines, pieces, codes);
}

void storeSegments(LineStore &lines, const QList<RichMarkup::Segment> &segments)
{
    Pieces pieces;
    Codes codes;
    for (const RichMarkup::Segment &s : segments) {
        // A marker inside a text would start a run of its own.
        if (s.text.contains(RichMarkup::kMarker)) {
            storeMarked(lines, RichMarkup::compose(segments));
            return;
        }
        if (s.code != RichMarkup::kNoCode)
            codes.append(codeAsMarked(s.code));
        pieces.append({int(codes.size()) - 1, s.text});
    }
    store(lines, pieces, codes);
}

} // namespace

namespace RichMarkup {

QList<Segment> parse(QStringView line)
{
    QList<Segment> out;
    qsizetype at = line.indexOf(kMarker);
    if (at < 0)
        at = line.size();
    if (at > 0)
        out.append({kNoCode, line.left(at).toString()});
    while (at < line.size()) {
        const qsizetype close = line.indexOf(kMarker, at + 1);
        if (close < 0)
            break;
        qsizetype next = line.indexOf(kMarker, close + 1);
        if (next < 0)
            next = line.size();
        out.append(
            {codeOf(line.mid(at + 1, close - at - 1)), line.mid(close + 1, next - close - 1).toString()});
        at = next;
    }
    return out;
}

QString marker(int code)
{
    return kMarker + QString::number(code) + kMarker;
}

QString compose(const QList<Segment> &segments)
{
    qsizetype size = 0;
    for (const Segment &s : segments)
        size += s.text.size() + 4;
    QString out;
    out.reserve(size);
    for (const Segment &s : segments) {
        if (s.code != kNoCode)
            out += marker(s.code);
        out += s.text;
    }
    return out;
}

} // namespace RichMarkup

RichText::RichText(QWidget *parent) : QAbstractScrollArea(parent)
{
    m_frame.setSingleShot(true);
    m_frame.setInterval(kFrameMs);
    connect(&m_frame, &QTimer::timeout, this, &RichText::flush);
    viewport()->setMouseTracking(true);
    // Every paint fills its area; this also lets the pixels on screen be moved instead of painted.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::ArrowCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(1);
    setFocusPolicy(Qt::StrongFocus);
    m_fontHeight = std::max(1, QFontMetrics(m_font).height());
}

RichText::~RichText() = default;

void RichText::setStyles(const QList<RichStyle> &byCode, const RichStyle &fallback)
{
    m_styles = byCode;
    m_fallback = fallback;
    invalidateLayouts();
}

RichStyle RichText::style(int code) const
{
    return code >= 0 && code < m_styles.size() ? m_styles.at(code) : m_fallback;
}

void RichText::setViewFont(const QFont &font)
{
    m_font = font;
    m_fontHeight = std::max(1, QFontMetrics(m_font).height());
    invalidateLayouts();
}

void RichText::setBackground(const QColor &colour)
{
    m_background = colour;
    viewport()->update();
}

void RichText::setMaxLines(int count)
{
    m_maxLines = std::max(1, count);
    trimToMax();
    schedule();
}

void RichText::setMaxBytes(qsizetype bytes)
{
    m_maxBytes = std::max<qsizetype>(1, bytes);
    trimToMax();
    schedule();
}

void RichText::appendLine(const QString &marked)
{
    storeMarked(m_lines, marked);
    ++m_sinceFlush;
    trimToMax();
    schedule();
}

void RichText::appendLine(const QList<RichMarkup::Segment> &segments)
{
    storeSegments(m_lines, segments);
    ++m_sinceFlush;
    trimToMax();
    schedule();
}

void RichText::dropAll()
{
    m_frontId += quint64(m_lines.size());
    m_lines.clear();
    m_layouts.clear();
    m_anchor = m_cursor = Pos();
}

void RichText::setLines(const QStringList &marked)
{
    dropAll();
    for (const QString &l : marked)
        storeMarked(m_lines, l);
    trimToMax();
    scrollToEnd();
}

void RichText::setLines(const QList<QList<RichMarkup::Segment>> &lines)
{
    dropAll();
    for (const QList<RichMarkup::Segment> &l : lines)
        storeSegments(m_lines, l);
    trimToMax();
    scrollToEnd();
}

void RichText::clear()
{
    dropAll();
    schedule();
    flush();
}

QString RichText::line(int index) const
{
    if (index < 0 || index >= lineCount())
        return QString();
    QString out = m_lines.text(index, 0, m_lines.hiddenSize(index));
    const LineStore::Run *runs = m_lines.runs(index);
    qsizetype at = m_lines.hiddenSize(index);
    for (qsizetype i = 0; i < m_lines.runCount(index); ++i) {
        out += RichMarkup::marker(runs[i].code);
        out += m_lines.text(index, at, runs[i].length);
        at += runs[i].length;
    }
    return out;
}

QString RichText::plainLine(int index) const
{
    return index >= 0 && index < lineCount() ? m_lines.shown(index) : QString();
}

QString RichText::unmarkedLine(int index) const
{
    return index >= 0 && index < lineCount() ? m_lines.whole(index) : QString();
}

QList<RichText::Run> RichText::runs(int index) const
{
    QList<Run> out;
    if (index < 0 || index >= lineCount())
        return out;
    const LineStore::Run *runs = m_lines.runs(index);
    out.reserve(m_lines.runCount(index));
    int start = 0;
    for (qsizetype i = 0; i < m_lines.runCount(index); ++i) {
        out.append({start, int(runs[i].length), runs[i].code});
        start += int(runs[i].length);
    }
    return out;
}

QString RichText::plainText(const QString &separator) const
{
    QString out;
    for (int i = 0; i < lineCount(); ++i) {
        if (i)
            out += separator;
        out += m_lines.shown(i);
    }
    return out;
}

void RichText::trimToMax()
{
    // The newest line stays, whatever it takes.
    int excess = 0;
    while (lineCount() > m_maxLines || (lineCount() > 1 && m_lines.bytes() > m_maxBytes)) {
        m_layouts.erase(m_frontId++);
        m_lines.popFront();
        ++excess;
    }
    if (excess == 0)
        return;
    // The reader keeps the same lines in sight while the view is held.
    if (!m_following)
        verticalScrollBar()->setValue(std::max(0, verticalScrollBar()->value() - excess));
    for (Pos *p : {&m_anchor, &m_cursor}) {
        if (!p->valid())
            continue;
        p->line -= excess;
        if (p->line < 0)
            *p = Pos{0, 0};
    }
}

void RichText::schedule()
{
    m_rangeDirty = true;
    if (!m_frame.isActive())
        m_frame.start();
}

void RichText::flush()
{
    if (!m_rangeDirty)
        return;
    m_rangeDirty = false;
    m_frame.stop();
    m_frame.setInterval(4 * m_sinceFlush > linesPerScreen() ? kFloodFrameMs : kFrameMs);
    m_sinceFlush = 0;
    m_inFlush = true;
    setScrollRange(lastTopLine());
    m_inFlush = false;
    if (!scrollInNewLines())
        viewport()->update();
}

// The scroll bar is painted again only when its handle moves on screen: with thousands of lines,
// new lines mostly change the range by less than a pixel.
void RichText::setScrollRange(int last)
{
    QScrollBar *bar = verticalScrollBar();
    const bool hold = !bar->testAttribute(Qt::WA_UpdatesDisabled);
    const QPair<QRect, bool> before = sliderLook(bar);
    if (hold)
        bar->setAttribute(Qt::WA_UpdatesDisabled, true);
    bar->setRange(0, last);
    bar->setPageStep(std::max(1, lineCount() - last - 1));
    if (m_following)
        bar->setValue(last);
    if (hold) {
        bar->setAttribute(Qt::WA_UpdatesDisabled, false);
        if (sliderLook(bar) != before)
            bar->update();
    }
}

bool RichText::atEnd() const
{
    const QScrollBar *bar = verticalScrollBar();
    return lineCount() > 0 && bar->maximum() > 0 && std::min(bar->value(), lineCount() - 1) == bar->maximum();
}

bool RichText::scrollInNewLines()
{
    if (!m_screenAtEnd || !atEnd() || !viewport()->isVisible() || m_screenLastId < m_frontId)
        return false;
    const int height = viewport()->height();
    int dy = 0;
    for (int i = lineCount() - 1; i >= 0 && idOf(i) > m_screenLastId; --i) {
        dy += lineHeight(i);
        if (dy >= height)
            return false;
    }
    // The lines on screen move up; the strip that opens below is painted with the new lines.
    if (dy > 0)
        viewport()->scroll(0, -dy);
    m_screenLastId = idOf(lineCount() - 1);
    return true;
}

void RichText::setFollowing(bool on)
{
    m_following = on;
}

void RichText::scrollToEnd()
{
    m_rangeDirty = true;
    flush();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

int RichText::firstVisibleLine()
{
    flush();
    const QList<Placed> placed = placeLines();
    return placed.isEmpty() ? 0 : placed.constFirst().index;
}

qreal RichText::textWidth() const
{
    return std::max<qreal>(20, viewport()->width() - 2 * kPad);
}

void RichText::invalidateLayouts()
{
    m_layouts.clear();
    m_lines.resetHeights();
    schedule();
    viewport()->update();
}

QTextLayout *RichText::layoutFor(int index)
{
    auto found = m_layouts.find(idOf(index));
    if (found != m_layouts.end())
        return found->second.get();
    trimLayouts();

    auto layout = std::make_unique<QTextLayout>(m_lines.shown(index), m_font);
    QTextOption option;
    option.setWrapMode(hasLongWord(layout->text()) ? QTextOption::WrapAnywhere
                                                   : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    // A line in one plain style is laid out without formats: they cost a font of its own and
    // slower shaping for every line.
    const qsizetype runCount = plainCode(index) == RichMarkup::kNoCode ? m_lines.runCount(index) : 0;
    formats.reserve(runCount);
    const LineStore::Run *runs = m_lines.runs(index);
    qsizetype start = 0;
    for (qsizetype i = 0; i < runCount; ++i) {
        const LineStore::Run &r = runs[i];
        const qsizetype at = start;
        start += r.length;
        const int length = int(r.length);
        if (length <= 0)
            continue;
        const RichStyle s = style(r.code);
        QTextLayout::FormatRange f;
        f.start = int(at);
        f.length = length;
        f.format.setForeground(s.colour);
        f.format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.format.setFontItalic(s.italic);
        f.format.setFontUnderline(s.underline);
        formats.append(f);
    }
    layout->setFormats(formats);
    layout->setCacheEnabled(true);
    const qreal width = textWidth();
    qreal y = 0;
    layout->beginLayout();
    for (QTextLine tl = layout->createLine(); tl.isValid(); tl = layout->createLine()) {
        const qreal x = tl.lineNumber() == 0 ? 0 : std::min(kHangingIndent, width / 2);
        tl.setLineWidth(width - x);
        tl.setPosition(QPointF(x, y));
        y += tl.height();
    }
    layout->endLayout();
    // Whole pixels, so that the lines on screen can be moved by whole pixels.
    m_lines.setHeight(index, qCeil(layout->lineCount() ? y : QFontMetricsF(m_font).height()));
    QTextLayout *raw = layout.get();
    m_layouts.emplace(idOf(index), std::move(layout));
    return raw;
}

void RichText::trimLayouts()
{
    const int perScreen = linesPerScreen();
    const int margin = kKeptScreens * perScreen;
    if (m_layouts.size() < size_t(2 * margin + perScreen + 64))
        return;
    const int top = std::clamp(verticalScrollBar()->value(), 0, std::max(0, lineCount() - 1));
    const quint64 first = m_frontId;
    for (auto it = m_layouts.begin(); it != m_layouts.end();) {
        const qint64 index = qint64(it->first - first);
        if (index < top - margin || index > top + perScreen + margin)
            it = m_layouts.erase(it);
        else
            ++it;
    }
}

int RichText::plainCode(int index) const
{
    int code = RichMarkup::kNoCode;
    const LineStore::Run *runs = m_lines.runs(index);
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_lines.runCount(index); ++i) {
        const LineStore::Run &r = runs[i];
        if (r.length == 0)
            continue;
        if (code != RichMarkup::kNoCode || start != 0 || r.length != m_lines.shownSize(index))
            return RichMarkup::kNoCode;
        start += r.length;
        code = r.code;
    }
    if (code == RichMarkup::kNoCode)
        return code;
    const RichStyle s = style(code);
    return s.bold || s.italic || s.underline ? RichMarkup::kNoCode : code;
}

int RichText::linesPerScreen() const
{
    return viewport()->height() / m_fontHeight + 1;
}

int RichText::lineHeight(int index)
{
    if (m_lines.height(index) < 0)
        layoutFor(index);
    return m_lines.height(index);
}

int RichText::lastTopLine()
{
    const qreal height = viewport()->height();
    int sum = 0;
    for (int i = lineCount() - 1; i >= 0; --i) {
        sum += lineHeight(i);
        if (sum > height)
            return std::min(i + 1, lineCount() - 1);
    }
    return 0;
}

QList<RichText::Placed> RichText::placeLines()
{
    QList<Placed> placed;
    const int count = lineCount();
    if (count == 0)
        return placed;
    const int height = viewport()->height();
    const int top = std::clamp(verticalScrollBar()->value(), 0, count - 1);
    // At the end the newest line sits on the bottom edge, once the lines fill the view.
    if (atEnd()) {
        int y = height;
        for (int i = count - 1; i >= 0 && y > 0; --i) {
            const int h = lineHeight(i);
            y -= h;
            placed.prepend({i, y, h});
        }
        return placed;
    }
    int y = 0;
    for (int i = top; i < count && y < height; ++i) {
        const int h = lineHeight(i);
        placed.append({i, y, h});
        y += h;
    }
    return placed;
}

void RichText::paintEvent(QPaintEvent *event)
{
    // No flush here: its scrolling would ask for the next paint at once, every pass of the
    // event loop. Lines newer than the range are still drawn, from the bottom edge up.
    QPainter painter(viewport());
    const QPen unstyled = painter.pen();
    const QRect area = event->rect();
    painter.fillRect(area, m_background);
    const QList<Placed> placed = placeLines();
    Pos from = m_anchor, to = m_cursor;
    if (to < from)
        std::swap(from, to);
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    for (const Placed &p : placed) {
        if (p.y + p.height <= area.top() || p.y > area.bottom())
            continue;
        QTextLayout *layout = layoutFor(p.index);
        QList<QTextLayout::FormatRange> selections;
        if (hasSelection() && p.index >= from.line && p.index <= to.line) {
            const int shown = int(layout->text().size());
            const int start = std::min(p.index == from.line ? from.column : 0, shown);
            const int end = std::min(p.index == to.line ? to.column : int(m_lines.shownSize(p.index)), shown);
            if (end > start)
                selections.append({start, end - start, selected});
        }
        // A line in one plain style carries no formats and takes that style's colour from the pen;
        // text outside every format (the mark of a cut line) keeps the view's own colour.
        const int code = plainCode(p.index);
        painter.setPen(code != RichMarkup::kNoCode ? QPen(style(code).colour) : unstyled);
        layout->draw(&painter, QPointF(kPad, p.y), selections);
    }
    m_screenAtEnd = atEnd();
    m_screenLastId = m_lines.empty() ? 0 : idOf(lineCount() - 1);
}

void RichText::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    invalidateLayouts();
    m_rangeDirty = true;
    flush();
    if (atEnd)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void RichText::scrollContentsBy(int, int)
{
    // The frame's own scrolling moves the pixels itself.
    if (!m_inFlush)
        viewport()->update();
}

RichText::Pos RichText::posAt(const QPoint &point, bool between)
{
    flush();
    const QList<Placed> placed = placeLines();
    if (placed.isEmpty())
        return Pos();
    const Placed *hit = &placed.constLast();
    if (point.y() < placed.constFirst().y) {
        hit = &placed.constFirst();
    } else {
        for (const Placed &p : placed) {
            if (point.y() < p.y + p.height) {
                hit = &p;
                break;
            }
        }
    }
    QTextLayout *layout = layoutFor(hit->index);
    const qreal local = point.y() - hit->y;
    QTextLine line;
    for (int i = 0; i < layout->lineCount(); ++i) {
        line = layout->lineAt(i);
        if (local < line.y() + line.height())
            break;
    }
    if (!line.isValid())
        return Pos{hit->index, 0};
    return Pos{hit->index, line.xToCursor(point.x() - kPad, between ? QTextLine::CursorBetweenCharacters
                                                                    : QTextLine::CursorOnCharacter)};
}

QString RichText::wordAt(const Pos &pos, int *start, int *length) const
{
    if (!pos.valid() || pos.line >= lineCount())
        return QString();
    const QString text = m_lines.shown(pos.line);
    if (text.isEmpty())
        return QString();
    const int p = std::clamp(pos.column, 0, int(text.size()) - 1);
    if (text.at(p) == u' ')
        return QStringLiteral(" ");
    qsizetype e = text.indexOf(u' ', p);
    if (e < 0)
        e = text.size();
    const qsizetype s = text.lastIndexOf(u' ', p) + 1;
    if (start)
        *start = int(s);
    if (length)
        *length = int(e - s);
    return text.mid(s, e - s).trimmed();
}

void RichText::setSelection(const Pos &anchor, const Pos &cursor)
{
    m_anchor = anchor;
    m_cursor = cursor;
    viewport()->update();
}

void RichText::selectInLine(int line, int start, int length)
{
    if (line < 0 || line >= lineCount())
        return;
    const int size = int(m_lines.shownSize(line));
    const int s = std::clamp(start, 0, size);
    setSelection(Pos{line, s}, Pos{line, std::clamp(s + length, s, size)});
}

void RichText::selectAll()
{
    if (lineCount() == 0)
        return;
    setSelection(Pos{0, 0}, Pos{lineCount() - 1, int(m_lines.shownSize(lineCount() - 1))});
}

void RichText::clearSelection()
{
    setSelection(Pos(), Pos());
}

QString RichText::selectedText(const QString &separator) const
{
    if (!hasSelection())
        return QString();
    Pos from = m_anchor, to = m_cursor;
    if (to < from)
        std::swap(from, to);
    QString out;
    for (int i = from.line; i <= to.line && i < lineCount(); ++i) {
        const QString text = m_lines.shown(i);
        const int start = i == from.line ? from.column : 0;
        const int end = i == to.line ? to.column : int(text.size());
        if (i != from.line)
            out += separator;
        out += text.mid(start, std::max(0, end - start));
    }
    return out;
}

int RichText::selectionLength() const
{
    return int(selectedText().size());
}

void RichText::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void RichText::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_anchor = m_cursor = posAt(point, true);
        m_selecting = true;
        m_pressed = true;
        viewport()->update();
    }
    emit mousePressed(event->button(), point);
}

void RichText::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        m_cursor = posAt(point, true);
        viewport()->update();
    }
    emit mouseMoved(point);
}

void RichText::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const bool click = event->button() == Qt::LeftButton && m_pressed;
    if (event->button() == Qt::LeftButton) {
        m_selecting = false;
        m_pressed = false;
        // A mouse selection is also the primary selection, as in every text view on X11.
        if (hasSelection())
            QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
    }
    emit mouseReleased(event->button(), point);
    if (click)
        emit clicked(point);
}

void RichText::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    const Pos pos = posAt(point);
    int start = 0;
    int length = 0;
    if (wordAt(pos, &start, &length) != QLatin1String(" ") && length > 0)
        selectInLine(pos.line, start, length);
    emit doubleClicked(point);
}

void RichText::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}
