#include "chat/mDialog.h"

#include "chat/ChatSlots.h"
#include "chat/TaskTable.h"
#include "chat/VexRichText.h"
#include "chat/WindowMode.h"
#include "mainwin/Program.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QVBoxLayout>

mDialog::mDialog(QWidget *parent)
    : QWidget(parent), m_view(new VexRichText(this)), m_input(new QLineEdit(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_input);
    m_view->ViewMode = 3;
    resize(500, 300);
}

mDialog::~mDialog()
{
    // Only when the frame goes away with the window still open: the slot is freed, the table
    // and the frame are left alone (they are being torn down).
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (Program *p = Program::current(); p && DialogIndex >= 0 && DialogIndex < kDialogSlotCount) {
        p->chatSlots().DialogSlot[size_t(DialogIndex)].RequestTag.clear();
        p->chatSlots().DialogSlot[size_t(DialogIndex)].Busy = false;
    }
}

void mDialog::NeueWerte()
{
    m_view->REFRESHit(QString(), -1, QString(), false);
}

void mDialog::GetCanvas(const QString &text, int colour)
{
    m_view->text(text, colour);
}

void mDialog::FormResize(int)
{
    // The layout follows the window.
}

void mDialog::FormUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    Program *p = Program::current();
    if (!p || DialogIndex < 0 || DialogIndex >= kDialogSlotCount)
        return;
    SetActiveAntiFlicker();
    p->tasks().RemoveTaskEntry(TaskDialog, DialogIndex);
    ChatSlot &slot = p->chatSlots().DialogSlot[size_t(DialogIndex)];
    slot.RequestTag.clear();
    slot.Busy = false;
}

void mDialog::closeEvent(QCloseEvent *event)
{
    FormUnload();
    event->accept();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->deleteLater();
    else
        deleteLater();
}

void mDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (AntiFlicker) {
        AntiFlicker = 0;
        return;
    }
    if (WindowResizeAll(ChildWindowState(this)))
        FormResize(1);
}
