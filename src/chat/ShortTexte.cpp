// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/ShortTexte.h"

#include "chat/BarKeys.h"
#include "chat/ChatColours.h"
#include "chat/PaintText.h"
#include "platform/AccessibleItems.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

const QColor kOutline(90, 90, 90);
const QColor kCaption(40, 50, 40);
const QColor kPressed(255, 255, 255);
const QString kAction = QStringLiteral("Action");

// Places at or beyond this index are never buttons, however wide the bar is.
constexpr int kMaxPlaces = 10;
constexpr int kCorner = 5;

QColor grey(int level)
{
    return QColor(level, level, level);
}

// Whole pixels the way the widths were always stored: halves go to the even neighbour.
int roundHalfEven(int numerator, int denominator)
{
    return int(std::nearbyint(double(numerator) / denominator));
}

} // namespace

namespace {

// "Action" and the quick texts as buttons; an empty place is an unavailable one.
class ShortTexteAccessible : public AccessibleItems
{
public:
    explicit ShortTexteAccessible(ShortTexte *bar)
        : AccessibleItems(bar, QAccessible::ToolBar, QAccessible::PushButton)
    {
    }

    int itemCount() const override { return bar()->ButtonCount(); }
    QString itemName(int item) const override { return bar()->captionOf(item); }
    QRect itemRect(int item) const override { return bar()->buttonRect(item); }
    QAccessible::State itemState(int item) const override
    {
        QAccessible::State s;
        s.disabled = !bar()->acceptsPress(item);
        return s;
    }
    int currentItem() const override { return bar()->keyButton(); }
    bool pressItem(int item) override
    {
        if (!bar()->acceptsPress(item))
            return false;
        emit bar()->MouseClick(item);
        return true;
    }

private:
    ShortTexte *bar() const { return static_cast<ShortTexte *>(widget()); }
};

void installAccessible()
{
    AccessibleItems::install<ShortTexte, ShortTexteAccessible>();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installAccessible)

ShortTexte::ShortTexte(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Buttontexte"));
    m_foreColour = kCaption;
    m_timer1 = new QTimer(this);
    m_timer1->setInterval(kFadeIntervalMs);
    connect(m_timer1, &QTimer::timeout, this, &ShortTexte::Timer1Tick);
    m_timer2 = new QTimer(this);
    m_timer2->setInterval(kHoverCheckMs);
    connect(m_timer2, &QTimer::timeout, this, &ShortTexte::Timer2Tick);
}

QSize ShortTexte::sizeHint() const
{
    return QSize(kMaxButtonWidth, fontMetrics().height() + 6);
}

void ShortTexte::SetButtons(const Texts &texts)
{
    int last = -1;
    for (int i = 0; i < kTextCount; ++i) {
        if (!texts[i].isEmpty())
            last = i;
    }
    // One place per text up to the last used one, plus "Action"; a ninth text has no room.
    const int n = std::min(last + 2, kTextCount);
    m_count = n;
    m_keyButton = std::min(m_keyButton, n - 1);
    m_buttonWidth = std::clamp(roundHalfEven(width() - 3, n), kMinButtonWidth, kMaxButtonWidth);
    // All nine are kept, so that a shorter category leaves no caption of a longer one behind.
    m_captions = texts;
    m_lit = false;
    m_foreColour = kCaption;
    if (m_pressedButton >= n) {
        // The faded button is gone: nothing is left to fade or to release onto.
        m_timer1->stop();
        m_pressing = false;
    }
    update();
    AccessibleItems::itemsChanged(this);
}

QString ShortTexte::captionOf(int button) const
{
    if (button == 0)
        return kAction;
    return button >= 1 && button <= kTextCount ? m_captions[button - 1] : QString();
}

QRect ShortTexte::buttonRect(int button) const
{
    const int w = m_buttonWidth;
    return QRect(QPoint(button * w + 2, 0), QPoint(button * w + w - 2, height() - 1));
}

QRect ShortTexte::captionRect(int button) const
{
    const int w = m_buttonWidth;
    if (button == 0)
        return QRect(QPoint(2, 2), QPoint(w - 1, height() - 1));
    return QRect(QPoint(button * w + 1, 2), QPoint((w + 1) * button + w - 10, height() - 1));
}

QColor ShortTexte::outlineColour(int button) const
{
    if (button < 0 || button >= m_count)
        return QColor();
    return m_lit && button == m_pressedButton ? m_litOutline : kOutline;
}

QColor ShortTexte::captionColour(int button) const
{
    if (button < 0 || button >= m_count)
        return QColor();
    return m_lit && button == m_pressedButton ? m_litCaption : kCaption;
}

void ShortTexte::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The captions have fixed colours: the ground is the light one they are made for.
    painter.fillRect(rect(), DesignPalette().window());
    painter.setBrush(Qt::NoBrush);
    for (int b = 0; b < m_count; ++b) {
        painter.setPen(outlineColour(b));
        painter.drawRoundedRect(buttonRect(b).adjusted(0, 0, -1, -1), kCorner / 2.0, kCorner / 2.0);
        painter.setPen(captionColour(b));
        // Quick-text names are the user's own text: drawn as they stand, never as markup.
        QRect box = captionRect(b);
        PaintText(painter, captionOf(b), box, DtCenter);
    }
    if (hasFocus() && m_keyButton < m_count) {
        painter.setPen(QPen(kCaption, 1, Qt::DotLine));
        painter.drawRect(buttonRect(m_keyButton).adjusted(2, 2, -3, -3));
    }
}

void ShortTexte::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    SetButtons(m_captions);
}

int ShortTexte::ButtonAt(const QPoint &pos) const
{
    if (m_buttonWidth <= 0 || !rect().contains(pos))
        return -1;
    const int b = pos.x() / m_buttonWidth;
    return b < kMaxPlaces ? b : -1;
}

bool ShortTexte::acceptsPress(int button) const
{
    // Empty places and the room right of the last drawn button take no presses.
    if (button < 0 || button >= m_count)
        return false;
    return button == 0 || !m_captions[button - 1].isEmpty();
}

void ShortTexte::mousePressEvent(QMouseEvent *event)
{
    const int b = ButtonAt(event->position().toPoint());
    if (!acceptsPress(b))
        return;
    light(b);
    m_pressing = true;
}

void ShortTexte::light(int button)
{
    m_timer1->stop();
    m_fade = kFadeStart;
    m_pressedButton = button;
    m_lit = true;
    m_litOutline = kPressed;
    m_litCaption = kPressed;
    m_foreColour = kPressed;
    update();
}

void ShortTexte::keyPressEvent(QKeyEvent *event)
{
    const bool used = BarKeys::handle(this, event, m_keyButton, m_count, [this](int button) {
        if (!acceptsPress(button))
            return;
        // A press and its release at once: the button lights and fades as after a click.
        light(button);
        m_pressing = false;
        m_timer1->start();
        emit MouseClick(button);
    });
    if (!used)
        QWidget::keyPressEvent(event);
}

void ShortTexte::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    AccessibleItems::selectionChanged(this, m_keyButton);
}

void ShortTexte::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ShortTexte::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressing)
        return;
    m_pressing = false;
    // The fade starts wherever the button is let go, so no button stays white.
    m_timer1->start();
    const int b = ButtonAt(event->position().toPoint());
    if (b == m_pressedButton && acceptsPress(b))
        emit MouseClick(b);
}

void ShortTexte::Timer1Tick()
{
    m_fade -= kFadeStep;
    if (m_fade <= kFadeEnd) {
        m_fade = kFadeEnd;
        m_timer1->stop();
        m_foreColour = kCaption;
    }
    m_lit = true;
    m_litCaption = m_foreColour;
    m_litOutline = grey(m_fade);
    m_foreColour = m_litOutline;
    update();
}

void ShortTexte::mouseMoveEvent(QMouseEvent *event)
{
    const int b = ButtonAt(event->position().toPoint());
    if (b < 0)
        return;
    if (b != m_hoverButton) {
        m_hoverButton = b;
        QPointer<ShortTexte> alive(this);
        emit HoverButton(b);
        if (!alive)
            return;
    }
    if (!m_timer2->isActive()) {
        const QPoint topLeft = mapToGlobal(QPoint(0, 0));
        m_screenRect = QRect(topLeft, topLeft + QPoint(width(), height() + 2));
        m_left = false;
        m_timer2->start();
    }
}

void ShortTexte::enterEvent(QEnterEvent *event)
{
    m_left = false;
    QWidget::enterEvent(event);
}

void ShortTexte::leaveEvent(QEvent *event)
{
    m_left = true;
    QWidget::leaveEvent(event);
}

void ShortTexte::Timer2Tick()
{
    if (!m_left && m_screenRect.contains(QCursor::pos()))
        return;
    m_timer2->stop();
    m_hoverButton = -1;
    emit HoverEnd();
}
