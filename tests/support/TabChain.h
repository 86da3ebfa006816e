// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAccessible>
#include <QRect>
#include <QStringList>
#include <QWidget>

// The controls the Tab key visits in a window, as a keyboard user meets them.
namespace tabchain {

// Whether Tab stops at the widget: shown in the window, enabled, taking the focus by Tab and not
// handing it on to another widget.
inline bool stops(QWidget *window, QWidget *w)
{
    return window->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

// The window's controls in tab order, from the first one after the window itself.
inline QList<QWidget *> controls(QWidget *window)
{
    QList<QWidget *> chain;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (chain.contains(w))
            break;
        if (stops(window, w))
            chain << w;
    }
    return chain;
}

// The name a screen reader speaks for the widget.
inline QString accessibleName(QWidget *w)
{
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(w);
    return node ? node->text(QAccessible::Name).trimmed() : QString();
}

inline QRect placeIn(QWidget *window, QWidget *w)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

inline QString describe(QWidget *window, QWidget *w)
{
    const QRect r = placeIn(window, w);
    const QString name = accessibleName(w);
    return QStringLiteral("%1 \"%2\" at %3,%4")
        .arg(QString::fromLatin1(w->metaObject()->className()), name.isEmpty() ? w->objectName() : name)
        .arg(r.x())
        .arg(r.y());
}

// Whether `b` comes before `a` in reading order: above it and not in a column to its right, or
// on the same row and left of it.
inline bool before(const QRect &a, const QRect &b)
{
    const bool sameRow = b.top() <= a.bottom() && a.top() <= b.bottom();
    if (sameRow)
        return b.right() < a.left();
    return b.bottom() < a.top() && b.left() < a.right();
}

// Each control without a name and each step of the chain against the visual order; empty when
// the window is sound. `checkOrder` false checks the names only.
inline QStringList faults(QWidget *window, bool checkOrder = true)
{
    QStringList found;
    const QList<QWidget *> chain = controls(window);
    for (qsizetype i = 0; i < chain.size(); ++i) {
        if (accessibleName(chain[i]).isEmpty())
            found << QStringLiteral("no name: ") + describe(window, chain[i]);
        if (checkOrder && i > 0 && before(placeIn(window, chain[i - 1]), placeIn(window, chain[i])))
            found << QStringLiteral("out of order: ") + describe(window, chain[i - 1]) +
                         QStringLiteral(" -> ") + describe(window, chain[i]);
    }
    return found;
}

} // namespace tabchain
