// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/RichTextAccessible.h"

#include "platform/AccessibleItems.h"

#include <QCoreApplication>

namespace {

// Presents a RichText view to assistive technology as one string, its shown lines joined by line
// feeds, and announces changes to that string. Callers change the view through append, or bracket
// a change of the whole view with textBefore and replaced. Queries translate between offsets in
// the joined string and line and column positions through offsetOf and posOf. The total length is
// cached with the line count it was taken for, and append carries it forward from one line to the
// next.
const QString kName = QStringLiteral("Chattext");
const QChar kLineEnd = u'\n';

void notify(QAccessibleEvent &&event)
{
    AccessibleItems::notify(event);
}

// Counts one line feed between neighbouring lines and none after the last, so "ab" and "cde" give
// 2 + 3 + 1 = 6; an empty view gives 0.
int characters(const RichText *view)
{
    const int lines = view->lineCount();
    int count = std::max(lines - 1, 0);
    for (int i = 0; i < lines; ++i)
        count += view->plainLength(i);
    return count;
}

// Before any view exists: Qt keeps the interface it first made for an object.
void installAccessible()
{
    AccessibleItems::install<RichText, RichTextAccessible>();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installAccessible)

RichTextAccessible::RichTextAccessible(RichText *view) : QAccessibleWidget(view, QAccessible::EditableText) {}

RichText *RichTextAccessible::view() const
{
    return static_cast<RichText *>(widget());
}

void RichTextAccessible::append(RichText *view, const QString &marked)
{
    append(view, RichMarkup::parse(marked));
}

void RichTextAccessible::append(RichText *view, const QList<RichMarkup::Segment> &segments)
{
    if (!AccessibleItems::listening()) {
        view->appendLine(segments);
        return;
    }
    auto *self = dynamic_cast<RichTextAccessible *>(QAccessible::queryAccessibleInterface(view));
    const int lines = view->lineCount();
    // Taken before the line goes in, while the oldest line still counts. Without an interface of
    // this class there is no cache, so the lines are summed.
    const int before = self ? self->characterCount() : characters(view);
    const bool full = lines >= view->maxLines() && lines > 0;
    QString dropped;
    if (full)
        dropped = view->plainLine(0) + (lines > 1 ? QString(kLineEnd) : QString());
    view->appendLine(segments);
    if (full)
        notify(QAccessibleTextRemoveEvent(view, 0, dropped));
    const int last = view->lineCount() - 1;
    if (last < 0)
        return;
    QString added = view->plainLine(last);
    if (last > 0)
        added.prepend(kLineEnd);
    // With a limit of two lines, "ab" and "cde" (6) followed by "f" drop "ab\n" (3) and add "\nf"
    // (2): after is 5 and the insertion sits at 3, an offset that already allows for the removal.
    const int after = before - int(dropped.size()) + int(added.size());
    // A view that dropped more or less than one line is counted again when next asked.
    if (self && view->lineCount() == lines + 1 - (full ? 1 : 0)) {
        self->m_characters = after;
        self->m_countedLines = view->lineCount();
    }
    notify(QAccessibleTextInsertEvent(view, after - int(added.size()), added));
}

QString RichTextAccessible::textBefore(const RichText *view)
{
    return AccessibleItems::listening() ? view->plainText() : QString();
}

void RichTextAccessible::replaced(RichText *view, const QString &before)
{
    if (!AccessibleItems::listening())
        return;
    // The new text can have as many lines as the old, so the line count alone would not expose a
    // stale length.
    if (auto *self = dynamic_cast<RichTextAccessible *>(QAccessible::queryAccessibleInterface(view)))
        self->m_characters = -1;
    notify(QAccessibleTextUpdateEvent(view, 0, before, view->plainText()));
}

QAccessible::State RichTextAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

QString RichTextAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return kName;
    return QAccessibleWidget::text(t);
}

void *RichTextAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    // The cast before the void pointer matters: with two base classes, the text interface need not
    // start at the object's own address.
    return QAccessibleWidget::interface_cast(t);
}

int RichTextAccessible::offsetOf(const RichText::Pos &pos) const
{
    int offset = 0;
    for (int i = 0; i < pos.line && i < view()->lineCount(); ++i)
        offset += view()->plainLength(i) + 1;
    return offset + pos.column;
}

RichText::Pos RichTextAccessible::posOf(int offset) const
{
    const int lines = view()->lineCount();
    if (lines == 0)
        return {};
    offset = std::max(offset, 0);
    for (int i = 0; i < lines; ++i) {
        const int length = view()->plainLength(i);
        if (offset <= length)
            return {i, offset};
        offset -= length + 1;
    }
    return {lines - 1, view()->plainLength(lines - 1)};
}

void RichTextAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    *startOffset = offsetOf(view()->selectionStart());
    *endOffset = offsetOf(view()->selectionEnd());
}

int RichTextAccessible::selectionCount() const
{
    return view()->selectionStart().valid() ? 1 : 0;
}

void RichTextAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void RichTextAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        view()->clearSelection();
}

void RichTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        view()->setSelection(posOf(startOffset), posOf(endOffset));
}

int RichTextAccessible::cursorPosition() const
{
    // No caret: the end of the selection stands in for it.
    return selectionCount() ? offsetOf(view()->selectionEnd()) : 0;
}

QString RichTextAccessible::text(int startOffset, int endOffset) const
{
    const QString all = view()->plainText();
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    // A negative end means up to the end of the text, and an end before the start yields an empty
    // string. The start is clamped first because it is the lower bound here.
    endOffset = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

// Recounts when nothing is cached or the number of lines has changed.
int RichTextAccessible::characterCount() const
{
    if (m_characters < 0 || m_countedLines != view()->lineCount()) {
        m_characters = characters(view());
        m_countedLines = view()->lineCount();
    }
    return m_characters;
}

// Takes a screen point, which posAt needs in viewport coordinates; -1 means the view has no lines.
int RichTextAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    const RichText::Pos pos = view()->posAt(local);
    return pos.valid() ? offsetOf(pos) : -1;
}

QString RichTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}
