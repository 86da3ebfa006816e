// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/RichText.h"

#include <QAccessibleWidget>

// The chat text surface as assistive technology reads it: read-only text of several lines, the
// shown lines joined by line feeds, with the surface's selection. Offsets are counted on request
// from the lines, so a view nobody reads pays nothing per line.
class RichTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit RichTextAccessible(RichText *view);

    // Appends a line and, while an assistive technology listens, tells it what was added and
    // which oldest line went.
    static void append(RichText *view, const QString &marked);
    static void append(RichText *view, const QList<RichMarkup::Segment> &segments);
    // The text before a change of the whole view; empty while nobody listens.
    static QString textBefore(const RichText *view);
    // After the whole view changed (`before` from textBefore).
    static void replaced(RichText *view, const QString &before);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    RichText *view() const;
    int offsetOf(const RichText::Pos &pos) const;
    RichText::Pos posOf(int offset) const;

    // The length of the whole text as last counted or kept up to date by append, and the
    // number of lines it was for; counting means reading every line, too slow for each new one.
    mutable int m_characters = -1;
    mutable int m_countedLines = -1;
};
