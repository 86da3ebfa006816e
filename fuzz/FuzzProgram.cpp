// SPDX-License-Identifier: GPL-2.0-or-later
#include "FuzzProgram.h"

#include "chat/ChatSlots.h"
#include "common/MsgBox.h"
#include "core/chat/TaskTable.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "platform/SecretStore.h"
#include "platform/Shell.h"
#include "platform/WebView.h"

#include <QApplication>

#include <string>

namespace {

const QString kChannel = QStringLiteral("Lobby");
const QString kDialogNick = QStringLiteral("anna");

} // namespace

Program &fuzzProgram(const char *name, FuzzStart start)
{
    // Never destroyed: at exit Qt's own statics are gone before ours, and windows cannot be torn
    // down after them. The program stays reachable through this reference until then; only the
    // temporary folder's files go, by a plain file-system call that needs nothing of Qt.
    static Program &p = *[name, start] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static std::string appName = name;
        static char *argv[] = {appName.data(), nullptr};
        new QApplication(argc, argv);
        // Saved passwords stay in the fuzz folder's Users.ini, never in the desktop's store.
        SecretStore::replace(SecretStore::none());
        const QString programFolder = fuzzFolder() + QStringLiteral("/kovra");
        Program::seedFolder(programFolder);
        auto *program = new Program(programFolder, fuzzFolder() + QStringLiteral("/registry.ini"));
        program->msgBoxHandler = [](const MsgRequest &r) {
            return MsgResult{BtnOkOnly, true, r.defaultText};
        };
        program->onEnd = [] {};
        Shell::setHandler([](const QString &) { return true; });
        Web::refuseLoading(QStringLiteral("not while fuzzing"));
        if (start == FuzzStart::Bare)
            return program;
        program->mainMdi().InternetProbe = [] { return false; };
        if (!program->mainMdi().MDIForm_Load())
            __builtin_trap();
        if (start == FuzzStart::LoggedIn) {
            program->srv().LoggedIn = true;
            program->srv().Nickname = QStringLiteral("Tester");
        }
        return program;
    }();
    return p;
}

mChannel *fuzzLobby()
{
    int i = ChannelIndexOf(kChannel);
    if (i < 0 || !ChannelWindow(i)) {
        program().srv().receiveData(QByteArrayLiteral("cqLobby#Thema#anna#3#bert#11#\n"));
        program().srv().receiveData(QByteArrayLiteral("cjLobby#Tester#3\n"));
        i = ChannelIndexOf(kChannel);
    }
    return i < 0 ? nullptr : ChannelWindow(i);
}

mDialog *fuzzDialog()
{
    const auto find = [] {
        const int t = program().tasks().FindTaskByName(kDialogNick, TaskDialog);
        return t < 0 ? nullptr : DialogWindow(t);
    };
    if (mDialog *d = find())
        return d;
    OpenDialog(kDialogNick, true);
    return find();
}

bool fuzzSkipsCommand(const QString &line)
{
    QString w = line.trimmed().section(u' ', 0, 0).toLower();
    while (w.startsWith(u'/') || w.startsWith(u'.'))
        w.remove(0, 1);
    return w == u"dns" || w == u"dnsprint" || w == u"quit" || w == u"connect" || w == u"sdi" || w == u"mdi";
}
