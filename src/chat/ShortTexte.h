// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>

class QTimer;

// The quick-text bar of the chat windows: one row of rounded buttons drawn by the bar itself,
// "Action" first, then the quick texts of the category the window selected. The window decides
// what a press sends; the bar only reports presses and hovering. It takes the keyboard focus
// (BarKeys): the button the keyboard is on is framed.
class ShortTexte : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTextCount = 9;
    using Texts = std::array<QString, kTextCount>;

    static constexpr int kMinButtonWidth = 60;
    static constexpr int kMaxButtonWidth = 300;
    static constexpr int kFadeStart = 255;
    static constexpr int kFadeEnd = 90;
    static constexpr int kFadeStep = 18;
    static constexpr int kFadeIntervalMs = 20;
    static constexpr int kHoverCheckMs = 60;

    explicit ShortTexte(QWidget *parent = nullptr);

    // Lays the bar out for these captions (empty strings are unused places) and redraws it.
    void SetButtons(const Texts &texts);

    // Caption i belongs to button i + 1.
    const Texts &Captions() const { return m_captions; }
    int ButtonWidth() const { return m_buttonWidth; }
    // Buttons drawn, "Action" included; 0 before the first layout.
    int ButtonCount() const { return m_count; }
    int PressedButton() const { return m_pressedButton; }
    int Fade() const { return m_fade; }
    // The button the keyboard is on (0 = "Action").
    int keyButton() const { return m_keyButton; }
    // The button of the last hover report; -1 after the hover ended.
    int hoverButton() const { return m_hoverButton; }
    QRect ScreenRect() const { return m_screenRect; }
    // Outline and caption colours of a button as they are drawn now.
    QColor outlineColour(int button) const;
    QColor captionColour(int button) const;
    // The drawing area of a button's outline and of its caption.
    QRect buttonRect(int button) const;
    QRect captionRect(int button) const;
    // Whether a button takes presses: "Action" and the places with a text.
    bool acceptsPress(int button) const;
    // "Action" for button 0, else the text of that place.
    QString captionOf(int button) const;

    const QTimer *fadeTimer() const { return m_timer1; }
    const QTimer *hoverTimer() const { return m_timer2; }

    // One step of the pressed button's fade back to grey.
    void Timer1Tick();
    // Ends hover tracking once the cursor is outside the bar.
    void Timer2Tick();

    QSize sizeHint() const override;

signals:
    // Released over the button it went down on (0 = "Action").
    void MouseClick(int button);
    // The mouse came onto another button than the one last reported.
    void HoverButton(int button);
    // The mouse has left the bar.
    void HoverEnd();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int ButtonAt(const QPoint &pos) const;
    // Draws the button pressed (white); the fade back starts when it is let go.
    void light(int button);

    Texts m_captions;
    int m_count = 0;
    int m_buttonWidth = 0;
    int m_pressedButton = 0;
    int m_fade = 0;
    int m_hoverButton = -1;
    int m_keyButton = 0;
    QRect m_screenRect;
    // A press on a usable place is waiting for its release.
    bool m_pressing = false;
    // The pressed button is drawn in its own colours (white, then the fade).
    bool m_lit = false;
    QColor m_litOutline;
    QColor m_litCaption;
    // The colour the next caption step is drawn in: it trails the outline by one step.
    QColor m_foreColour;
    // The pointer left the widget; some platforms keep reporting its last position inside.
    bool m_left = false;
    QTimer *m_timer1 = nullptr;
    QTimer *m_timer2 = nullptr;
};
