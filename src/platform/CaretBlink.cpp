// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/CaretBlink.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

CaretBlink::CaretBlink(QObject *parent) : QObject(parent)
{
    m_hold.setSingleShot(true);
    m_hold.setInterval(kBlinkForMs);
    connect(&m_hold, &QTimer::timeout, this, &CaretBlink::hold);
    QCoreApplication::instance()->installEventFilter(this);
    // A desktop that does not blink at all needs nothing held.
    if (QGuiApplication::styleHints()->cursorFlashTime() > 0)
        m_hold.start();
}

CaretBlink::~CaretBlink()
{
    if (m_held)
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashMs);
}

void CaretBlink::hold()
{
    m_hold.stop();
    QStyleHints *hints = QGuiApplication::styleHints();
    if (m_held || hints->cursorFlashTime() <= 0)
        return;
    // Read now, not at start: the desktop may have changed it in the meantime.
    m_flashMs = hints->cursorFlashTime();
    m_held = true;
    // The line edits and text fields stop their blink timers and draw the cursor lit.
    hints->setCursorFlashTime(0);
}

void CaretBlink::wake()
{
    if (m_held) {
        m_held = false;
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashMs);
    }
    if (QGuiApplication::styleHints()->cursorFlashTime() > 0)
        m_hold.start();
}

bool CaretBlink::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
        wake();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
