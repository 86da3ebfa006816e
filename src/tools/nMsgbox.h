#pragma once

#include "common/MsgBox.h"

#include <QDialog>

#include <algorithm>
#include <array>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The program's own box for messages, questions, text input and picking from a list. Each
// question gets a box of its own, so two open boxes answer their own callers.
class nMsgbox : public QDialog
{
    Q_OBJECT

public:
    explicit nMsgbox(const MsgRequest &request, QWidget *parent = nullptr);
    ~nMsgbox() override;

    // Shows the box without blocking other windows and returns once a button hid it.
    static MsgResult ask(const MsgRequest &request);

    // Fills the choice box from a "#"-separated list, skipping empty items.
    void InputFromString(const QString &list);

    MsgResult MsgResult_() const { return m_result; }
    QPushButton *button(int index) const { return m_buttons.at(index); }
    QComboBox *combo() const { return m_combo; }
    QLineEdit *input() const { return m_input; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *textLabel() const { return m_text; }

    // Fired once the box has its result (tests answer through it).
    static inline void (*shownHook)(nMsgbox *) = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void press(int index);

    MsgRequest m_request;
    MsgResult m_result;
    bool m_answered = false;
    QLabel *m_title = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QComboBox *m_combo = nullptr;
    QLineEdit *m_input = nullptr;
    std::array<QPushButton *, 8> m_buttons{};
    QPoint m_dragOffset;
};
