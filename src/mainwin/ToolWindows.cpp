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

QWidget *owner()
{
    return hasMainMdi() ? &mainMdi() : nullptr;
}

// Kept by the running program, so the windows go with it.
ToolWindows &toolWindows()
{
    Program &p = program();
    if (!p.m_toolWindows)
        p.m_toolWindows = std::make_shared<ToolWindows>();
    return *p.m_toolWindows;
}

// Without a program, or before any tool window was made: nullptr.
const ToolWindows *madeToolWindows()
{
    const Program *p = Program::current();
    return p ? p->m_toolWindows.get() : nullptr;
}

} // namespace

Kovys &kovys()
{
    ToolWindows &t = toolWindows();
    if (!t.kovys) {
        t.kovys = new Kovys(program().session(), owner());
        if (hasMainMdi()) // right clicks on its nicks open the main window's nick popup
            QObject::connect(t.kovys, &Kovys::nickPopupRequested, &mainMdi(), &MainMdi::ShowNickPopup);
    }
    return *t.kovys;
}

bool hasKovys()
{
    const ToolWindows *t = madeToolWindows();
    return t && t->kovys;
}

Vormeldung &vormeldung()
{
    ToolWindows &t = toolWindows();
    if (!t.vormeldung) {
        Session &session = program().session();
        t.vormeldung = new Vormeldung(session, owner());
        t.vormeldung->printToDialog = [&session](int dialog, const QString &speaker, const QString &text) {
            if (mDialog *window = DialogWindow(dialog))
                window->PrintText(session.lineClassifier().dialogLine(speaker, text));
        };
        // A newly opened dialog window takes the lines that waited for it.
        session.chatSlots().hooks.PreDialogPrint = [](const QString &nick, int dialog) {
            if (hasVormeldung())
                vormeldung().PrintText(nick, dialog);
        };
    }
    return *t.vormeldung;
}

bool hasVormeldung()
{
    const ToolWindows *t = madeToolWindows();
    return t && t->vormeldung;
}

Matrix &matrix()
{
    ToolWindows &t = toolWindows();
    if (!t.matrix)
        t.matrix = new Matrix(program().session(), owner());
    return *t.matrix;
}

bool hasMatrix()
{
    const ToolWindows *t = madeToolWindows();
    return t && t->matrix;
}

Info &infoWindow()
{
    ToolWindows &t = toolWindows();
    if (!t.info)
        t.info = new Info(program().session(), owner());
    return *t.info;
}
