// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QPixmap>
#include <QWidget>

#include <array>

class TaskTable;
struct TaskEntry;

// The frame's own task bar: one owner-drawn button per busy window-table entry, in table order.
// The pressed button is the active window; the caption of every other button shows its unseen
// activity. Mouse presses go to the main window's hit test.
class Taskbar : public QWidget
{
    Q_OBJECT

public:
    explicit Taskbar(const TaskTable &tasks, QWidget *parent = nullptr);

    static constexpr double kMaxButtonWidth = 102;
    static constexpr int kBarHeight = 24;

    // Button width for a bar `barWidth` pixels wide: (W - 2) / count - 3, at most 102, no lower
    // bound; the fraction is kept.
    static double buttonWidth(int barWidth, int count);
    static double buttonLeft(int position, double width) { return position * (width + 3) + 2; }
    // The button whose slot holds x, -1 when none.
    static int buttonAt(double x, int barWidth, int count);
    // Caption colour (RGB value) of an inactive button: its own colour, the activity kind's
    // steady colour, or the pulsing one while the entry is marked.
    static qint64 shownColor(const TaskEntry &entry);

    double buttonWidth() const;
    // The caption rectangle of a button, pressed or raised.
    QRect captionRect(int position, bool pressed) const;
    // Position of the pressed button.
    int active = 0;
    // Presses the button at `position` and draws the bar again for the current table.
    void showTasks(int position);
    // The buttons shown and the table entry behind one.
    int taskCount() const;
    const TaskEntry &task(int position) const;
    const QPixmap &skin(int index) const;

signals:
    void pressed(int x, int y, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void drawButton(QPainter &painter, int position) const;

    const TaskTable &m_tasks;
    std::array<QPixmap, 5> m_skins;
};
