// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

// The text cursor blinks for a while after the user's last key, click or change of focus, then
// stays lit until the next one, as on the usual Linux desktops: an idle program does not wake
// twice a second only to blink it. The desktop's flash time is kept and given back on input.
class CaretBlink : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBlinkForMs = 10000;

    // Watches the input of the whole application; one per process.
    explicit CaretBlink(QObject *parent = nullptr);
    ~CaretBlink() override;

    bool blinking() const { return !m_held; }
    const QTimer &holdTimer() const { return m_hold; }
    // The hold timer's handler: the cursor stops blinking and stays lit.
    void hold();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wake();

    QTimer m_hold;
    // The desktop's flash time while the cursor is held still.
    int m_flashMs = 0;
    bool m_held = false;
};
