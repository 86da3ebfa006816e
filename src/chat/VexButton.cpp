// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/VexButton.h"

#include "chat/BarKeys.h"
#include "chat/ChatColours.h"
#include "chat/PaintText.h"
#include "platform/AccessibleItems.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// Bottom is always Top plus this, so a button with top 78 ends at 94.
constexpr int kButtonHeight = 16;
// A diameter: paintEvent halves it, since drawRoundedRect takes radii.
constexpr int kCorner = 4;

enum Group { Red, Cyan, Green };

struct ButtonSpec
{
    const char *caption;
    int left;
    int top;
    int right;
    Group group;
};

// Two columns, five rows; the operator actions first, "Ignore" and "Info" last.
constexpr ButtonSpec kLayout[VexButton::kButtonCount] = {
    {"Kickban", 2, 2, 67, Red},    {"Banliste", 69, 2, 134, Red}, {"Mute", 2, 20, 67, Cyan},
    {"DeMute", 69, 20, 134, Cyan}, {"Kick", 2, 40, 67, Cyan},     {"Verwarnen", 69, 40, 134, Cyan},
    {"Op", 2, 58, 67, Green},      {"Deop", 69, 58, 134, Green},  {"Ignore", 2, 78, 67, Green},
    {"Info", 69, 78, 134, Green},
};

// The buttons that follow the operator rights: states of 0..3 and 4..7 per mode (1 greyed).
struct ModeStates
{
    // Disable compares its argument with this; a number that matches no row leaves the states
    // alone.
    int mode;
    int first;
    int second;
};
constexpr ModeStates kModes[] = {{1, 1, 1}, {2, 0, 0}, {3, 1, 0}};

} // namespace

namespace {

// The ten buttons, greyed ones unavailable; a press from assistive technology acts like a click.
class VexButtonAccessible : public AccessibleItems
{
public:
    explicit VexButtonAccessible(VexButton *bar)
        : AccessibleItems(bar, QAccessible::ToolBar, QAccessible::PushButton)
    {
    }

    int itemCount() const override { return VexButton::kButtonCount; }
    QString itemName(int item) const override { return button(item).Caption; }
    QRect itemRect(int item) const override
    {
        const VexButtonEntry &b = button(item);
        // The same rectangle paintEvent outlines, so the reported area matches what is drawn.
        return QRect(QPoint(b.Left, b.Top), QPoint(b.Right - 2, b.Bottom - 2));
    }
    QAccessible::State itemState(int item) const override
    {
        QAccessible::State s;
        s.disabled = button(item).State != 0;
        return s;
    }
    int currentItem() const override { return bar()->keyButton(); }
    bool pressItem(int item) override
    {
        // A greyed button refuses the press, as it does for mouse and keyboard. Here the signal
        // goes out without a glow.
        if (button(item).State != 0)
            return false;
        emit bar()->OperatorClick(item);
        return true;
    }

private:
    VexButton *bar() const { return static_cast<VexButton *>(widget()); }
    // The index is not checked, so item must lie in 0..kButtonCount - 1.
    const VexButtonEntry &button(int item) const { return bar()->Buttons()[size_t(item)]; }
};

void installAccessible()
{
    AccessibleItems::install<VexButton, VexButtonAccessible>();
}

} // namespace

// Qt runs the function while the application object is being constructed, so it is registered
// before a VexButton can exist.
Q_COREAPP_STARTUP_FUNCTION(installAccessible)

VexButton::VexButton(QWidget *parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a mouse button is held, and OperatorHover
    // would not follow a plain hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Operator-Buttons"));
    for (int i = 0; i < kButtonCount; ++i) {
        VexButtonEntry &b = m_buttons[i];
        b.Caption = QString::fromLatin1(kLayout[i].caption);
        b.Left = kLayout[i].left;
        b.Top = kLayout[i].top;
        b.Right = kLayout[i].right;
        b.Bottom = b.Top + kButtonHeight;
    }
    // Indexed by 2 * State for the outline and 2 * State + 1 for the caption: a greyed button
    // (State 1) uses entries 2 and 3.
    m_stateColours = {QColor(40, 40, 40), QColor(30, 40, 30), QColor(135, 135, 135), QColor(140, 150, 140)};
    m_timer1 = new QTimer(this);
    m_timer1->setInterval(kGlowIntervalMs);
    connect(m_timer1, &QTimer::timeout, this, &VexButton::Timer1Tick);
    // Must come after the timer is created, because Disable stops it. The bar starts with only the
    // last two buttons usable.
    Disable(1);
}

QSize VexButton::sizeHint() const
{
    // The layout reaches 134 across and 94 down (78 + 16); two more pixels match the margin at the
    // left and top.
    return QSize(136, 96);
}

void VexButton::Disable(int mode)
{
    for (const ModeStates &m : kModes) {
        if (m.mode != mode)
            continue;
        // Buttons 8 and 9 are never touched, so they keep State 0 from their initialiser. The
        // order of kLayout therefore decides which buttons a mode governs.
        for (int i = 0; i < 4; ++i) {
            m_buttons[i].State = m.first;
            m_buttons[i + 4].State = m.second;
        }
    }
    // Stopped before the redraw, as a later tick would set m_lit again and bring the glow back.
    m_timer1->stop();
    Draw();
    AccessibleItems::itemsChanged(this);
}

void VexButton::Disable(const QString &mode)
{
    bool ok = false;
    const double value = mode.trimmed().toDouble(&ok);
    // Only the numbers 1, 2 and 3 name a mode; anything else keeps the states but still redraws.
    const bool known = ok && (value == 1 || value == 2 || value == 3);
    // "2" and "2.0" both give mode 2; "2.5" or plain words give 0, which matches no row of kModes.
    Disable(known ? int(value) : 0);
}

// Only the group's own channels follow g; the others stay at 40. At kGlowEnd every group gives
// (40, 40, 40), the outline of a usable button, so the fade ends without a jump.
QColor VexButton::groupColour(int button, int g)
{
    if (button < 0 || button >= kButtonCount)
        return QColor();
    switch (kLayout[button].group) {
    case Red:
        return QColor(g, 40, 40);
    case Cyan:
        return QColor(40, g, g);
    case Green:
        break;
    }
    return QColor(40, g, 40);
}

QColor VexButton::outlineColour(int button) const
{
    if (button < 0 || button >= kButtonCount)
        return QColor();
    if (m_lit && button == m_hotButton)
        return m_litOutline;
    return m_stateColours[2 * m_buttons[button].State];
}

QColor VexButton::captionColour(int button) const
{
    if (button < 0 || button >= kButtonCount)
        return QColor();
    if (m_lit && button == m_hotButton)
        return m_litCaption;
    return m_stateColours[2 * m_buttons[button].State + 1];
}

void VexButton::Draw()
{
    // Every button back in its state's colours; a glow lives only until the next full draw.
    for (VexButtonEntry &b : m_buttons)
        b.Bottom = b.Top + kButtonHeight;
    m_lit = false;
    update();
}

void VexButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The captions have fixed colours: the ground is the light one they are made for.
    painter.fillRect(rect(), DesignPalette().window());
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < kButtonCount; ++i) {
        const VexButtonEntry &b = m_buttons[i];
        painter.setPen(outlineColour(i));
        painter.drawRoundedRect(QRect(QPoint(b.Left, b.Top), QPoint(b.Right - 2, b.Bottom - 2)),
                                kCorner / 2.0, kCorner / 2.0);
        painter.setPen(captionColour(i));
        // The text box starts one pixel below the outline's top.
        QRect box(QPoint(b.Left, b.Top + 1), QPoint(b.Right - 1, b.Bottom - 1));
        PaintText(painter, b.Caption, box, DtCenter);
    }
    if (hasFocus()) {
        const VexButtonEntry &b = m_buttons[size_t(m_keyButton)];
        painter.setPen(QPen(m_stateColours[1], 1, Qt::DotLine));
        painter.drawRect(QRect(QPoint(b.Left + 2, b.Top + 2), QPoint(b.Right - 4, b.Bottom - 4)));
    }
    // Two etched separators between the groups.
    for (const int y : {37, 75}) {
        painter.setPen(QColor(255, 255, 255));
        painter.drawLine(4, y, 131, y);
        painter.setPen(QColor(64, 64, 64));
        painter.drawLine(4, y + 1, 131, y + 1);
    }
}

int VexButton::ButtonAt(const QPoint &pos) const
{
    for (int i = 0; i < kButtonCount; ++i) {
        const VexButtonEntry &b = m_buttons[i];
        // Both edges count as inside. The buttons still cannot overlap: the left column ends at x
        // 67 and the right one starts at 69, so x 68 hits nothing.
        if (b.Left <= pos.x() && pos.x() <= b.Right && b.Top <= pos.y() && pos.y() <= b.Bottom)
            return i;
    }
    return -1;
}

void VexButton::mousePressEvent(QMouseEvent *event)
{
    const int b = ButtonAt(event->position().toPoint());
    if (b < 0 || m_buttons[b].State != 0)
        return;
    light(b);
    // The glow stays at full strength while the button is held; the fade starts on release.
    m_pressed = true;
}

// There is one glow for the whole bar. Moving m_hotButton puts a button that was still fading
// straight back into its state colours.
void VexButton::light(int button)
{
    m_timer1->stop();
    m_glow = kGlowStart;
    m_hotButton = button;
    m_lit = true;
    m_litOutline = groupColour(button, kGlowStart);
    m_litCaption = m_litOutline;
    update();
}

void VexButton::keyPressEvent(QKeyEvent *event)
{
    const bool used = BarKeys::handle(this, event, m_keyButton, kButtonCount, [this](int button) {
        // While the mouse holds a button, keys must not act: light would change m_hotButton, which
        // the release compares with the button under the pointer.
        if (m_pressed || m_buttons[size_t(button)].State != 0)
            return;
        // A press and its release at once: the button glows and fades as after a click.
        light(button);
        m_timer1->start();
        // Emitted last, so that a receiver calling Disable really ends the glow; a timer started
        // afterwards would revive it.
        emit OperatorClick(button);
    });
    if (!used)
        QWidget::keyPressEvent(event);
}

void VexButton::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    AccessibleItems::selectionChanged(this, m_keyButton);
}

void VexButton::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// QWidget's own handler would forward this to mousePressEvent. With it empty, m_pressed stays
// false and the second release returns at once.
void VexButton::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double click is no new press: one action per double click.
}

void VexButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    // Greyed while it was held down (the rights went away): no glow and no action.
    if (m_buttons[m_hotButton].State != 0) {
        m_lit = false;
        update();
        return;
    }
    // Starts even when the pointer has left the button: the glow then fades, but no action
    // follows.
    m_timer1->start();
    if (ButtonAt(event->position().toPoint()) == m_hotButton)
        emit OperatorClick(m_hotButton);
}

void VexButton::Timer1Tick()
{
    m_glow -= kGlowStep;
    // From 255 in steps of 10, tick 21 leaves 45 and tick 22 gives 35, which is raised to 40 and
    // ends the fade: 22 * 16 ms is about 352 ms.
    const bool last = m_glow <= kGlowEnd;
    if (last) {
        m_glow = kGlowEnd;
        m_timer1->stop();
    }
    const QColor c = groupColour(m_hotButton, m_glow);
    // Needed when Disable cleared the glow during a press but left the button usable: the release
    // still starts the fade.
    m_lit = true;
    // On the last tick the caption takes its resting colour, which differs slightly from the
    // outline's. m_lit can then stay set, because both colours equal the unlit ones.
    m_litCaption = last ? m_stateColours[2 * m_buttons[m_hotButton].State + 1] : c;
    m_litOutline = c;
    update();
}

void VexButton::mouseMoveEvent(QMouseEvent *event)
{
    const int b = ButtonAt(event->position().toPoint());
    // Gaps do not reset m_lastHover, so leaving a button and returning to it sends no second
    // signal. Greyed buttons are reported too, with their state.
    if (b < 0 || b == m_lastHover)
        return;
    m_lastHover = b;
    emit OperatorHover(m_buttons[b].Caption, m_buttons[b].State);
}
