// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "platform/LineStore.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

class QTextLayout;

// Chat lines in marker form: a style change is Chr(1), the style code in decimal, Chr(1). The
// code is in force up to the next marker; text in front of the first marker is kept but not shown.
namespace RichMarkup {

constexpr QChar kMarker = QChar(1);
// Text in front of the first marker.
constexpr int kNoCode = -1;

struct Segment
{
    int code = kNoCode;
    QString text;
    bool operator==(const Segment &o) const { return code == o.code && text == o.text; }
};

// Every segment in order, empty ones included. Marker digits that do not make a number give
// code 0; an opening Chr(1) without its closing one ends the line.
QList<Segment> parse(QStringView line);
QString marker(int code);
QString compose(const QList<Segment> &segments);

} // namespace RichMarkup

// How one style code is drawn.
struct RichStyle
{
    QColor colour = Qt::black;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// The chat text surface: a painted view over a model of marker-form lines. Only lines in or near
// sight keep a layout; every line keeps just its height once measured, so a view nobody looks at
// costs little more than its text. Appending costs a parse and a push; painting after a burst of
// appends happens once per frame (less often during a flood) and, while the view follows the
// newest line, moves the pixels already on screen and paints only the new lines.
class RichText : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int kDefaultMaxLines = 20000;
    // 20,000 chat lines of a busy channel take about 3 MiB; this leaves room for long ones while
    // a server's giant lines cannot fill the memory.
    static constexpr qsizetype kDefaultMaxBytes = 8 * 1024 * 1024;

    struct Run
    {
        int start = 0; // in the shown text of the line
        int length = 0;
        int code = 0;
    };
    // A character position: line index and column in that line's shown text.
    struct Pos
    {
        int line = -1;
        int column = 0;
        bool valid() const { return line >= 0; }
        bool operator==(const Pos &o) const { return line == o.line && column == o.column; }
        bool operator<(const Pos &o) const { return line < o.line || (line == o.line && column < o.column); }
    };

    explicit RichText(QWidget *parent = nullptr);
    ~RichText() override;

    // Styles by code; codes outside the table use `fallback`.
    void setStyles(const QList<RichStyle> &byCode, const RichStyle &fallback);
    RichStyle style(int code) const;
    int styleCount() const { return int(m_styles.size()); }
    void setViewFont(const QFont &font);
    QFont viewFont() const { return m_font; }
    void setBackground(const QColor &colour);
    QColor background() const { return m_background; }
    // The oldest lines are dropped beyond this count.
    void setMaxLines(int count);
    int maxLines() const { return m_maxLines; }
    // The oldest lines are dropped while the kept ones take more bytes than this.
    void setMaxBytes(qsizetype bytes);
    qsizetype maxBytes() const { return m_maxBytes; }
    qsizetype keptBytes() const { return m_lines.bytes(); }

    void appendLine(const QString &marked);
    // The same line as its segments: what the marker form of `compose` would give, without it.
    void appendLine(const QList<RichMarkup::Segment> &segments);
    // Replaces the whole model and shows its newest line.
    void setLines(const QStringList &marked);
    void setLines(const QList<QList<RichMarkup::Segment>> &lines);
    void clear();

    int lineCount() const { return int(m_lines.size()); }
    // The line in marker form.
    QString line(int index) const;
    // The text of the line as shown, and its length (without making the text).
    QString plainLine(int index) const;
    int plainLength(int index) const
    {
        return index >= 0 && index < lineCount() ? int(m_lines.shownSize(index)) : 0;
    }
    // The text of the line without its markers, the part in front of the first one included.
    QString unmarkedLine(int index) const;
    QList<Run> runs(int index) const;
    // Every shown line, joined by `separator`.
    QString plainText(const QString &separator = QStringLiteral("\n")) const;

    // While following, each new line brings the newest line into view; otherwise the view stays.
    void setFollowing(bool on);
    bool following() const { return m_following; }
    void scrollToEnd();
    // Index of the topmost line in sight.
    int firstVisibleLine();
    // Applies pending scroll-range and paint work now instead of on the next frame.
    void flush();
    // Whether a frame is due, and how long after the last one it comes.
    bool framePending() const { return m_frame.isActive(); }
    int frameWaitMs() const { return m_frame.interval(); }

    // The character under a point of the viewport (or, `between`, the nearest gap between two
    // characters); invalid when there are no lines.
    Pos posAt(const QPoint &point, bool between = false);
    // The blank-delimited word around a position, with its start and length.
    QString wordAt(const Pos &pos, int *start = nullptr, int *length = nullptr) const;

    void setSelection(const Pos &anchor, const Pos &cursor);
    void selectInLine(int line, int start, int length);
    void selectAll();
    void clearSelection();
    QString selectedText(const QString &separator = QStringLiteral("\n")) const;
    // The ends of the selection in text order; invalid while nothing is selected.
    Pos selectionStart() const { return hasSelection() ? std::min(m_anchor, m_cursor) : Pos(); }
    Pos selectionEnd() const { return hasSelection() ? std::max(m_anchor, m_cursor) : Pos(); }
    int selectionLength() const;
    void copy() const;

signals:
    // Mouse input on the viewport, after the surface's own selection handling.
    void mousePressed(Qt::MouseButton button, const QPoint &point);
    void mouseReleased(Qt::MouseButton button, const QPoint &point);
    void mouseMoved(const QPoint &point);
    // A left release after a press on the surface.
    void clicked(const QPoint &point);
    void doubleClicked(const QPoint &point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Placed
    {
        int index;
        int y;
        int height;
    };

    // Ids run on without gaps from the oldest line kept: a layout and the screen know their line
    // by id, which stays when older lines go.
    quint64 idOf(int index) const { return m_frontId + quint64(index); }
    void dropAll();
    void trimToMax();
    void schedule();
    QTextLayout *layoutFor(int index);
    // Lets go of layouts far from the lines in sight.
    void trimLayouts();
    int lineHeight(int index);
    // The style of a line shown whole in one plain style (no bold, italic or underline), which is
    // laid out without formats and drawn in that style's colour; kNoCode for any other line.
    int plainCode(int index) const;
    // About how many lines of the font fill the viewport (lines can be taller when they wrap).
    int linesPerScreen() const;
    // Moves what is on screen up by the height of the lines appended since; false when the view
    // must be painted whole.
    bool scrollInNewLines();
    void setScrollRange(int last);
    qreal textWidth() const;
    void invalidateLayouts();
    // Whether the newest line sits on the bottom edge of a full view.
    bool atEnd() const;
    // Topmost line index at which the newest line still shows in full.
    int lastTopLine();
    // Lines in sight with their places in the viewport.
    QList<Placed> placeLines();
    bool hasSelection() const { return m_anchor.valid() && m_cursor.valid() && !(m_anchor == m_cursor); }

    LineStore m_lines;
    quint64 m_frontId = 1;
    std::unordered_map<quint64, std::unique_ptr<QTextLayout>> m_layouts;
    QList<RichStyle> m_styles;
    RichStyle m_fallback;
    QFont m_font;
    int m_fontHeight = 1;
    QColor m_background = Qt::white;
    int m_maxLines = kDefaultMaxLines;
    qsizetype m_maxBytes = kDefaultMaxBytes;
    bool m_following = true;
    bool m_rangeDirty = false;
    // What the screen shows: whether its newest line sits on the bottom edge, and that line.
    bool m_screenAtEnd = false;
    quint64 m_screenLastId = 0;
    bool m_inFlush = false;
    QTimer m_frame;
    // Lines appended since the last flush: how fast they come decides the next frame's wait.
    int m_sinceFlush = 0;
    Pos m_anchor;
    Pos m_cursor;
    bool m_selecting = false;
    bool m_pressed = false;
};
