// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/ChatSlots.h"
#include "chat/mDialog.h"
#include "core/chat/LineClassifier.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "tools/Info.h"
#include "tools/Kovys.h"
#include "tools/Matrix.h"
#include "tools/Vormeldung.h"

#include <QPointer>

// The program's tool windows. They belong to the main window when it exists, so they close with
// it; otherwise they are deleted here.
struct ToolWindows
{
    QPointer<Kovys> kovys;
    QPointer<Vormeldung> vormeldung;
    QPointer<Matrix> matrix;
    QPointer<Info> info;

    ~ToolWindows()
    {
        delete kovys.data();
        delete vormeldung.data();
        delete matrix.data();
        delete info.data();
    }
};

namespace {

QWidget *owner(Program &p)
{
    return p.hasMainMdi() ? &p.mainMdi() : nullptr;
}

ToolWindows &toolWindows(Program &p)
{
    if (!p.m_toolWindows)
        p.m_toolWindows = std::make_shared<ToolWindows>();
    return *p.m_toolWindows;
}

} // namespace

Kovys &Program::kovys()
{
    ToolWindows &t = toolWindows(*this);
    if (!t.kovys) {
        t.kovys = new Kovys(owner(*this));
        if (hasMainMdi()) // right clicks on its nicks open the main window's nick popup
            QObject::connect(t.kovys, &Kovys::nickPopupRequested, &mainMdi(), &MainMdi::ShowNickPopup);
    }
    return *t.kovys;
}

bool Program::hasKovys() const
{
    return m_toolWindows && m_toolWindows->kovys;
}

Vormeldung &Program::vormeldung()
{
    ToolWindows &t = toolWindows(*this);
    if (!t.vormeldung) {
        t.vormeldung = new Vormeldung(owner(*this));
        t.vormeldung->printToDialog = [](int dialog, const QString &speaker, const QString &text) {
            if (mDialog *window = DialogWindow(dialog))
                window->PrintText(program().session().lineClassifier().dialogLine(speaker, text));
        };
        // A newly opened dialog window takes the lines that waited for it.
        chatSlots().hooks.PreDialogPrint = [](const QString &nick, int dialog) {
            Program &p = program();
            if (p.hasVormeldung())
                p.vormeldung().PrintText(nick, dialog);
        };
    }
    return *t.vormeldung;
}

bool Program::hasVormeldung() const
{
    return m_toolWindows && m_toolWindows->vormeldung;
}

Matrix &Program::matrix()
{
    ToolWindows &t = toolWindows(*this);
    if (!t.matrix)
        t.matrix = new Matrix(owner(*this));
    return *t.matrix;
}

bool Program::hasMatrix() const
{
    return m_toolWindows && m_toolWindows->matrix;
}

Info &Program::info()
{
    ToolWindows &t = toolWindows(*this);
    if (!t.info)
        t.info = new Info(owner(*this));
    return *t.info;
}
