// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/MsgBoxBars.h"
#include "core/SessionUi.h"

#include <QDialog>

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The program's own box for messages, questions, text input and picking from a list. Each
// question gets a box of its own, so two open boxes answer their own callers.
class nMsgbox : public QDialog
{
    Q_OBJECT

public:
    explicit nMsgbox(const MsgRequest &request, QWidget *parent = nullptr);
    ~nMsgbox() override;

    // Shows a box without blocking other windows and returns once it is answered; events of the
    // whole program go on meanwhile. Closing the box or Esc answers with the bar's cancel index.
    static MsgResult ask(const MsgRequest &request);

    // Fills the choice box from a "#"-separated list, skipping empty items.
    void InputFromString(const QString &list);

    bool isAnswered() const { return m_answered; }
    const MsgResult &result() const { return m_result; }
    int kind() const { return m_kind; }
    int bar() const { return m_bar; }
    // The button with that index, or nullptr when it is not on this box's bar.
    QPushButton *button(int index) const;
    QComboBox *combo() const { return m_combo; }
    QLineEdit *input() const { return m_input; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *textLabel() const { return m_text; }
    QFrame *frame() const { return m_frame; }

public slots:
    // Esc and closing the window end here.
    void reject() override;

signals:
    void answered();

protected:
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void press(int index, bool closing = false);
    void takeFocus();
    bool dragEvent(QObject *watched, QEvent *event);

    int m_kind = KindMessage;
    int m_bar = BarOk;
    MsgResult m_result;
    bool m_answered = false;
    QFrame *m_frame = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QComboBox *m_combo = nullptr;
    QLineEdit *m_input = nullptr;
    std::array<QPushButton *, 8> m_buttons{};
    bool m_dragging = false;
    QPoint m_dragOffset;
};
