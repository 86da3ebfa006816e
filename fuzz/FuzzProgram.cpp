// SPDX-License-Identifier: GPL-2.0-or-later
#include "FuzzProgram.h"

#include "chat/ChatSlots.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "common/MsgBox.h"
#include "core/chat/TaskTable.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "mainwin/ProgramFolder.h"
#include "options/aOptionen.h"
#include "platform/SecretStore.h"
#include "platform/Shell.h"
#include "platform/WebView.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <string>

namespace {

const QString kChannel = QStringLiteral("Lobby");
const QString kDialogNick = QStringLiteral("anna");
// The options that write a chat's log when its window closes (dialogs, channels).
constexpr int kFlagLogDialog = 28;
constexpr int kFlagLogChannel = 29;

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
        seedProgramFolder(programFolder);
        auto *program = new Program(programFolder, fuzzFolder() + QStringLiteral("/registry.ini"));
        program->msgBoxHandler = [](const MsgRequest &r) { return fuzzAnswer(r); };
        program->session().onEnd = [] {};
        Shell::setHandler([](const QString &) { return true; });
        Web::refuseLoading(QStringLiteral("not while fuzzing"));
        if (start == FuzzStart::Bare)
            return program;
        program->mainMdi().InternetProbe = [] { return false; };
        if (!program->mainMdi().MDIForm_Load())
            __builtin_trap();
        SettingsTables &t = program->tables();
        t.AutoLogPfad = fuzzLogFolder();
        t.OptionFlags[kFlagLogDialog] = true;
        t.OptionFlags[kFlagLogChannel] = true;
        t.OptionFlags[OptionAutoAway] = true;
        // A connect that a box or a timer starts goes to a loopback port where nothing listens.
        QFile servers(programFolder + QStringLiteral("/inis/server.txt"));
        if (!servers.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            servers.write("127.0.0.1;9;Fuzz\r\n") < 0)
            __builtin_trap();
        servers.close();
        program->options().LoadServerList();
        if (start == FuzzStart::LoggedIn) {
            program->srv().account().setLoggedIn(true);
            program->srv().account().setNickname(QStringLiteral("Tester"));
        }
        return program;
    }();
    return p;
}

mChannel *fuzzLobby()
{
    int i = program().session().ChannelIndexOf(kChannel);
    if (i < 0 || !ChannelWindow(i)) {
        program().srv().connection().receiveData(QByteArrayLiteral("cqLobby#Thema#anna#3#bert#11#\n"));
        program().srv().connection().receiveData(QByteArrayLiteral("cjLobby#Tester#3\n"));
        i = program().session().ChannelIndexOf(kChannel);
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
    OpenDialog(program().session(), kDialogNick, true);
    return find();
}

QString fuzzLogFolder()
{
    return fuzzFolder() + QStringLiteral("/logs/");
}

void fuzzEndProgramInput(unsigned schedule, unsigned close)
{
    Program &p = program();
    // The keep-alive's own timer is far longer than most inputs drive the clock: fire it once.
    if (p.hasMainMdi())
        p.mainMdi().KeepAlive_Timer();
    fuzzRunClock(schedule);
    for (int slot = 0; slot < kChannelSlotCount && (close & 1); ++slot) {
        if (mChannel *w = ChannelWindow(slot))
            w->close();
    }
    for (int slot = 0; slot < kDialogSlotCount && (close & 2); ++slot) {
        if (mDialog *w = DialogWindow(slot))
            w->close();
    }
    fuzzDrainEvents();
    // Every closed window adds a numbered file, and the next name is looked for from 1 up.
    if (close)
        QDir(fuzzLogFolder()).removeRecursively();
    p.srv().connection().DropQueuedLines();
}

bool fuzzSkipsCommand(const QString &line)
{
    QString w = line.trimmed().section(u' ', 0, 0).toLower();
    while (w.startsWith(u'/') || w.startsWith(u'.'))
        w.remove(0, 1);
    return w == u"dns" || w == u"dnsprint" || w == u"quit" || w == u"connect" || w == u"sdi" || w == u"mdi";
}
