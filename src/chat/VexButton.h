// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>

class QTimer;

// One button of the operator bar.
struct VexButtonEntry
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    QString Caption;
    // 0 usable, 1 greyed out.
    int State = 0;
};

// The operator bar of the channel window: ten small buttons in two columns, drawn by the bar
// itself. The eight operator actions follow the user's rights in the channel (Disable); "Ignore"
// and "Info" always work. A pressed button glows in its group's colour and fades back. It takes
// the keyboard focus (BarKeys, in the buttons' order): the button the keyboard is on is framed.
class VexButton : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kButtonCount = 10;
    static constexpr int kGlowStart = 255;
    static constexpr int kGlowEnd = 40;
    static constexpr int kGlowStep = 10;
    // A step a user can see: the whole glow takes about a third of a second.
    static constexpr int kGlowIntervalMs = 16;

    explicit VexButton(QWidget *parent = nullptr);

    // 1: only "Ignore" and "Info" usable; 2: all usable; 3: the first four greyed, the rest
    // usable. Any other mode keeps the states. Stops a running glow and redraws.
    void Disable(int mode);
    // The same for a mode given as text; text that is no number keeps the states.
    void Disable(const QString &mode);

    const std::array<VexButtonEntry, kButtonCount> &Buttons() const { return m_buttons; }
    int Glow() const { return m_glow; }
    int HotButton() const { return m_hotButton; }
    bool Pressed() const { return m_pressed; }
    int LastHover() const { return m_lastHover; }
    // The button the keyboard is on.
    int keyButton() const { return m_keyButton; }
    // Outline and caption colours of a button as they are drawn now.
    QColor outlineColour(int button) const;
    QColor captionColour(int button) const;
    // The colour a button glows in at glow value g.
    static QColor groupColour(int button, int g);

    const QTimer *glowTimer() const { return m_timer1; }
    // One step of the glow fade.
    void Timer1Tick();

    QSize sizeHint() const override;

signals:
    // Released over the usable button it went down on.
    void OperatorClick(int button);
    // The mouse came onto another button than the one last reported.
    void OperatorHover(const QString &caption, int state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int ButtonAt(const QPoint &pos) const;
    // Draws the button in its group's brightest colour; the glow fades from there.
    void light(int button);
    void Draw();

    std::array<VexButtonEntry, kButtonCount> m_buttons;
    // Outline and caption of a usable button, then of a greyed one.
    std::array<QColor, 4> m_stateColours;
    int m_glow = 0;
    int m_hotButton = 0;
    bool m_pressed = false;
    int m_lastHover = -1;
    int m_keyButton = 0;
    // The hot button is drawn in its own colours (the glow).
    bool m_lit = false;
    QColor m_litOutline;
    QColor m_litCaption;
    QTimer *m_timer1 = nullptr;
};
