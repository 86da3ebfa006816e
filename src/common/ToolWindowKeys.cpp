// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/ToolWindowKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// An event filter that is also a child of the window it watches, so Qt deletes it together with
// the window and nobody has to keep a pointer to it.
class ToolWindowKeys : public QObject
{
public:
    explicit ToolWindowKeys(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Show) {
            const QWidget *focused = m_window->focusWidget();
            // A window remembers its focus control while hidden, so reopening it keeps the user's
            // place. Only a missing or hidden control is replaced by the first one in the tab
            // chain.
            if (!focused || !focused->isVisibleTo(m_window)) {
                if (QWidget *first = firstFocusControl(m_window))
                    first->setFocus(Qt::ActiveWindowFocusReason);
            }
        } else if (event->type() == QEvent::KeyPress) {
            // A key reaches the window when the control with the focus left it unused.
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
                !isEditingText(QApplication::focusWidget())) {
                m_window->close();
                // Consuming the key keeps the window's own key handling from acting on the same
                // Esc after the close.
                return true;
            }
        }
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

void addToolWindowKeys(QWidget *window)
{
    new ToolWindowKeys(window);
}

QWidget *firstFocusControl(QWidget *window)
{
    // The focus chain is a ring through the window itself, so coming back to it means that no
    // control fits.
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        // The mask accepts Qt::StrongFocus and Qt::WheelFocus, which include the tab bit, but not
        // Qt::ClickFocus.
        if (window->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            return w;
    }
    return nullptr;
}

void nameField(QWidget *field, const QString &name)
{
    field->setAccessibleName(name);
    if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
}

// A null widget, as when nothing has the focus, fails every cast and gives false. Read-only fields
// count as not being edited, even when they hold text.
bool isEditingText(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly() && !line->text().isEmpty();
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable() && !combo->currentText().isEmpty();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly() && !plain->document()->isEmpty();
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
        return !rich->isReadOnly() && !rich->document()->isEmpty();
    return false;
}
