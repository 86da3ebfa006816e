// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/Taskbar.h"

#include "chat/ChatColours.h"
#include "chat/WindowMode.h"
#include "core/chat/TaskTable.h"
#include "platform/AccessibleItems.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// The caption-text colour of the classic desktop scheme, used for the bright bevel edges.
const QColor kBevelLight(255, 255, 255);

// The window's own colour, decoded from the entry's decimal text.
qint64 ownColour(const TaskEntry &entry)
{
    // Empty or non-decimal text leaves ok false and gives 0.
    bool ok = false;
    const qint64 v = entry.TextColour.toLongLong(&ok);
    return ok ? v : 0;
}

// Halves go to the even neighbour.
int roundEven(double v)
{
    // nearbyint follows the current rounding mode, by default to even: 2.5 gives 2 and 3.5 gives
    // 4.
    return int(std::nearbyint(v));
}

QPixmap makeSkin(const QColor &colour)
{
    QPixmap pix(14, 15);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    // The one-pixel outline makes this 13 by 13 pixels, which leaves the last column and the first
    // and last rows transparent.
    p.drawRect(0, 1, 12, 12);
    p.fillRect(2, 3, 9, 2, Qt::white);
    return pix;
}

// One tab per window, the active window's selected; pressing a tab is a left click on it.
class TaskbarAccessible : public AccessibleItems
{
public:
    explicit TaskbarAccessible(Taskbar *bar)
        : AccessibleItems(bar, QAccessible::PageTabList, QAccessible::PageTab)
    {
    }

    int itemCount() const override { return bar()->taskCount(); }
    QString itemName(int item) const override { return bar()->task(item).Taskname; }
    QRect itemRect(int item) const override
    {
        const double d = bar()->buttonWidth();
        // toAlignedRect rounds outwards, so a fractional button width is still covered whole.
        return QRectF(Taskbar::buttonLeft(item, d), 1, d, bar()->height() - 2).toAlignedRect();
    }
    QAccessible::State itemState(int item) const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.selected = item == bar()->active;
        return s;
    }
    int currentItem() const override { return bar()->active; }
    bool pressItem(int item) override
    {
        // The centre is sent through the same signal as a mouse press, so both take one path. The
        // bar does not change its active tab here.
        const QPoint centre = itemRect(item).center();
        emit bar()->pressed(centre.x(), centre.y(), Qt::LeftButton);
        return true;
    }

private:
    // The cast holds because the constructor accepts nothing but a Taskbar.
    Taskbar *bar() const { return static_cast<Taskbar *>(widget()); }
};

void installAccessible()
{
    AccessibleItems::install<Taskbar, TaskbarAccessible>();
}

} // namespace

// Runs while the application object is being made, before a bar can exist.
Q_COREAPP_STARTUP_FUNCTION(installAccessible)

Taskbar::Taskbar(const TaskTable &tasks, QWidget *parent) : QWidget(parent), m_tasks(tasks)
{
    setObjectName(QStringLiteral("Taskbar"));
    setFixedHeight(kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    setAccessibleName(QStringLiteral("Taskleiste"));
    // One image per window kind: console, channel, dialog, channel list, reader.
    const QColor colours[] = {QColor(0, 10, 80), QColor(0, 0, 210), QColor(210, 0, 0), QColor(0, 140, 0),
                              QColor(110, 110, 110)};
    // The bound is the size of m_skins, so that array must not grow beyond the colours listed
    // above.
    for (int i = 0; i < int(m_skins.size()); ++i)
        m_skins[i] = makeSkin(colours[i]);
}

// Takes off a 2-pixel margin, shares the rest and leaves 3 pixels between buttons. A bar of 602
// pixels with 4 buttons gives 600 / 4 - 3 = 147, if kMaxButtonWidth allows it. A very narrow bar
// can give zero or less.
double Taskbar::buttonWidth(int barWidth, int count)
{
    if (count <= 0)
        return 0;
    return std::min(double(barWidth - 2) / count - 3, kMaxButtonWidth);
}

int Taskbar::taskCount() const
{
    // The cap keeps positions below this count inside the table.
    return std::min(m_tasks.TaskCount(), TaskTable::kSize);
}

const TaskEntry &Taskbar::task(int position) const
{
    return m_tasks.at(position);
}

void Taskbar::showTasks(int position)
{
    // Compared before active is overwritten. The repaint and the item notice follow even without a
    // move, since names or colours may have changed.
    const bool moved = position != active;
    active = position;
    update();
    AccessibleItems::itemsChanged(this);
    if (moved)
        AccessibleItems::selectionChanged(this, position);
}

double Taskbar::buttonWidth() const
{
    return buttonWidth(width(), m_tasks.TaskCount());
}

// Divides the distance from the margin by the button width plus its gap. With a width of 147, x =
// 151 gives 149 / 150, button 0, and x = 152 gives button 1. Past the last button the result is
// -1.
int Taskbar::buttonAt(double x, int barWidth, int count)
{
    if (count <= 0)
        return -1;
    const double d = buttonWidth(barWidth, count);
    const double k = std::floor((x - 2) / (d + 3));
    // A 2-pixel bar makes d + 3 zero; the infinity or NaN has to be caught before the cast to int.
    if (!std::isfinite(k) || k < 0 || k > count - 1)
        return -1;
    return int(k);
}

// ActivityMark 0 picks a fixed colour by level, any other mark one that follows PulseStep. Level 0
// keeps the window's own colour in both cases, and a level outside 0 to 4 gives black.
qint64 Taskbar::shownColor(const TaskEntry &entry)
{
    if (entry.ActivityMark == 0) {
        switch (entry.ActivityLevel) {
        case 0:
            return ownColour(entry);
        case 1:
            return RGB(20, 20, 255);
        case 2:
            return RGB(0, 128, 0);
        case 3:
            return RGB(150, 0, 150);
        case 4:
            return RGB(255, 0, 0);
        default:
            return RGB(0, 0, 0);
        }
    }
    // The pulse swings between about 57 and 255; keep the parts inside a colour byte.
    const int p = std::clamp(int(entry.PulseStep), 0, 255);
    // For p = 57 this is 28.5, rounded to 28, so level 1 shows RGB(28, 28, 57).
    const int half = roundEven(p / 2.0);
    switch (entry.ActivityLevel) {
    case 0:
        return ownColour(entry);
    case 1:
        return RGB(half, half, p);
    case 2:
        return RGB(p, 0, 0);
    case 3:
        return RGB(10, roundEven(p / 1.3), 10);
    case 4:
        return RGB(half, half, half);
    default:
        return RGB(0, 0, 0);
    }
}

const QPixmap &Taskbar::skin(int index) const
{
    // Static, so the returned reference outlives the call; an unknown index gives this null image
    // of width 0.
    static const QPixmap none;
    return index >= 0 && index < int(m_skins.size()) ? m_skins[index] : none;
}

// With c = 2, d = 147 and a 14-pixel image, a raised caption starts at 22 and a pressed one at 23,
// while right is 148 for both. Pressing thus shifts the start and the top by one pixel but keeps
// the right edge.
QRect Taskbar::captionRect(int position, bool pressed) const
{
    const double d = buttonWidth();
    const double c = buttonLeft(position, d);
    const int iw = skin(m_tasks.at(position).IconIndex.toInt()).width();
    const double left = c + iw + (pressed ? 7 : 6);
    const double right = left + d - (pressed ? 22 : 21);
    const int top = pressed ? 4 : 3;
    // QRect counts both corner points as inside, hence the - 1 on the right and bottom.
    return QRect(QPoint(roundEven(left), top), QPoint(roundEven(right) - 1, top + 60 - 1));
}

void Taskbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The captions have fixed colours: the ground is the light one they are made for.
    painter.fillRect(rect(), DesignPalette().window());
    // isPosition() also ends the loop at the table's limit if the count is larger.
    for (int i = 0; i < m_tasks.TaskCount() && TaskTable::isPosition(i); ++i)
        drawButton(painter, i);
}

// The active button is drawn sunken, with its light edges at the bottom and right and its image
// one pixel further in. Its caption keeps the window's own colour; activity colours appear on the
// other buttons only.
void Taskbar::drawButton(QPainter &painter, int position) const
{
    const TaskEntry &entry = m_tasks.at(position);
    const double d = buttonWidth();
    const double c = buttonLeft(position, d);
    // With this height, h + 2 is the bar's last pixel row.
    const double h = height() - 3;
    const bool down = position == active;
    auto line = [&painter](const QColor &colour, double x1, double y1, double x2, double y2) {
        painter.setPen(colour);
        painter.drawLine(QLineF(x1, y1, x2, y2));
    };
    qint64 caption = 0;
    if (down) {
        line(ColourFromLong(1), c, 1, c, h + 2);
        line(ColourFromLong(1), c, 1, c + d, 1);
        line(QColor(128, 128, 128), c + 1, 2, c + 1, h + 1);
        line(QColor(128, 128, 128), c + 1, 2, c + d, 2);
        line(kBevelLight, c + 1, h + 1, c + d, h + 1);
        line(kBevelLight, c + d, 2, c + d, h + 2);
        painter.drawPixmap(QPointF(c + 4, 4), skin(entry.IconIndex.toInt()));
        caption = ownColour(entry);
    } else {
        line(kBevelLight, c, 1, c, h + 1);
        line(kBevelLight, c, 1, c + d, 1);
        line(QColor(64, 64, 64), c + 1, h + 1, c + d, h + 1);
        line(QColor(64, 64, 64), c + d, 2, c + d, h + 2);
        painter.drawPixmap(QPointF(c + 3, 3), skin(entry.IconIndex.toInt()));
        caption = shownColor(entry);
    }
    painter.setPen(ColourFromLong(caption));
    QRect r = captionRect(position, down);
    PaintText(painter, entry.Taskname, r, 0);
}

void Taskbar::mousePressEvent(QMouseEvent *event)
{
    // Only reports the press, with fractions cut off; the selected tab changes when showTasks() is
    // called.
    emit pressed(int(event->position().x()), int(event->position().y()), event->button());
}
