// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/AccessibleItems.h"

#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

// The keyboard in the painted button bars: Left/Up and Right/Down step to the previous and next
// button, Home and End to the first and last; Space and Enter press the button the keyboard is on.
namespace BarKeys {

// The button the key moves to from `current` among `count` buttons; -1 for a key that moves nothing.
inline int step(int key, int current, int count)
{
    if (count <= 0)
        return -1;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        return std::clamp(current - 1, 0, count - 1);
    case Qt::Key_Right:
    case Qt::Key_Down:
        return std::clamp(current + 1, 0, count - 1);
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return count - 1;
    default:
        return -1;
    }
}

inline bool presses(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Moves the bar's keyboard button `current` (and tells a screen reader) or presses it with
// `press(button)`; false for a key the bar leaves to its parent.
template <class Press> bool handle(QWidget *bar, const QKeyEvent *event, int &current, int count, Press press)
{
    const int to = step(event->key(), current, count);
    if (to >= 0) {
        current = to;
        bar->update();
        AccessibleItems::selectionChanged(bar, to);
        return true;
    }
    if (!presses(event->key()) || event->isAutoRepeat())
        return false;
    press(current);
    return true;
}

} // namespace BarKeys
