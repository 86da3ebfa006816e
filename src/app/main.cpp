// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/nStatus.h"
#include "core/common/Version.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "mainwin/ProgramFolder.h"
#include "platform/CaretBlink.h"
#include "platform/EndSignals.h"
#include "platform/Modules.h"
#include "platform/PrintDevice.h"
#include "platform/SecretDevice.h"
#include "platform/SingleInstance.h"
#include "platform/SoundDevice.h"
#include "platform/Translations.h"
#include "platform/WebView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

struct Options
{
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Zeigt diese Hilfe und beendet sich.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Zeigt die Version und beendet sich.")};
    QCommandLineOption modules{QStringLiteral("modules"),
                               QStringLiteral("Lädt die Module (Web-Anzeige, Klänge), nennt die Dateien, aus "
                                              "denen sie kommen, und beendet sich.")};
    QList<QCommandLineOption> all() const { return {help, version, modules}; }
};

// Written by hand rather than by QCommandLineParser, whose headings stay English when Qt's
// translations are not installed.
QString helpText(const Options &options)
{
    QString text = QStringLiteral("Aufruf: kovra [Optionen]\n\n"
                                  "Kovra, der Chat-Client für die Talkoria-Community.\n\n"
                                  "Optionen:\n");
    for (const QCommandLineOption &option : options.all()) {
        QStringList names;
        for (const QString &name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        text +=
            QStringLiteral("  %1\n      %2\n").arg(names.join(QStringLiteral(", ")), option.description());
    }
    text += QStringLiteral("\nDer Programmordner ist $KOVRA_HOME, sonst $XDG_DATA_HOME/kovra "
                           "(~/.local/share/kovra).\n");
    return text;
}

// Loads every module as its first use would and says where each came from.
int checkModules()
{
    QString error;
    Modules::load<SoundDevice>(QStringLiteral("kovra_sound"), &error);
    Modules::load<PrintDevice>(QStringLiteral("kovra_print"), &error);
    Modules::load<SecretDevice>(QStringLiteral("kovra_secrets"), &error);
    Web::engine();
    int failed = 0;
    for (const QString &name : {QStringLiteral("kovra_sound"), QStringLiteral("kovra_print"),
                                QStringLiteral("kovra_secrets"), QStringLiteral("kovra_web")}) {
        if (name == u"kovra_web" && !Web::isBuilt()) {
            std::printf("%s: nicht gebaut\n", qPrintable(name));
            continue;
        }
        const QString from = Modules::loadedFrom(name);
        failed += from.isEmpty();
        std::printf("%s: %s\n", qPrintable(name),
                    qPrintable(from.isEmpty() ? QStringLiteral("nicht geladen") : from));
    }
    return failed == 0 ? 0 : 1;
}

// Qt's own options, which the application object takes out of the command line: with a value, and
// without.
const QStringList kQtOptionsWithValue = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("geometry"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("title"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("icon"),
    QStringLiteral("session"),
    QStringLiteral("display"),
    QStringLiteral("name"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("visual"),
};
const QStringList kQtFlags = {QStringLiteral("reverse"),     QStringLiteral("widgetcount"),
                              QStringLiteral("testability"), QStringLiteral("nograb"),
                              QStringLiteral("dograb"),      QStringLiteral("sync")};

// The command line without Qt's own options, so that it can be checked before the application
// object (which needs a display) is made.
QStringList withoutQtOptions(const QStringList &arguments)
{
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        QString name = argument;
        while (name.startsWith(u'-'))
            name.remove(0, 1);
        const bool isOption = i > 0 && argument.startsWith(u'-') && !name.isEmpty();
        const QString bare = name.section(u'=', 0, 0);
        if (isOption && kQtOptionsWithValue.contains(bare)) {
            if (!name.contains(u'='))
                ++i;
            continue;
        }
        if (isOption && (kQtFlags.contains(name) || name.startsWith(QLatin1String("qmljsdebugger="))))
            continue;
        rest << argument;
    }
    return rest;
}

const QString kForeignLockTitle = QStringLiteral("Kovra");
const QString kForeignLockText =
    QStringLiteral("Der Programmordner %1 wird von Kovra auf dem Rechner „%2“ benutzt (seit %3).\n\n"
                   "Läuft Kovra dort nicht mehr, etwa weil der Ordner kopiert wurde, können Sie ihn "
                   "übernehmen. Laufen beide zugleich, überschreiben sie sich gegenseitig die "
                   "Einstellungen.");
const QString kTakeOver = QStringLiteral("Trotzdem starten");
const QString kQuit = QStringLiteral("Beenden");
const QString kUnwritableText =
    QStringLiteral("Kovra kann im Programmordner %1 nicht schreiben: %2\n\n"
                   "Kovra läuft, speichert aber keine Einstellungen und Protokolle, bis der Ordner "
                   "wieder beschreibbar ist.");
const QString kNotReachable = QStringLiteral("Ein weiterer Start kann diesen Kovra nicht erreichen: ");
// How long the end of the program may take when the system asks for it, before the program ends
// without waiting for what is still going out.
constexpr int kSystemEndMs = 5000;

// Asks whether to start on a folder that another machine's client holds.
bool askTakeOver(const QString &folder, const SingleInstance &instance)
{
    QMessageBox box(QMessageBox::Warning, kForeignLockTitle,
                    kForeignLockText.arg(folder, instance.lockHost(),
                                         instance.lockTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
    QPushButton *start = box.addButton(kTakeOver, QMessageBox::AcceptRole);
    QPushButton *quit = box.addButton(kQuit, QMessageBox::RejectRole);
    box.setDefaultButton(quit);
    box.setEscapeButton(quit);
    box.exec();
    return box.clickedButton() == start;
}

// Logout, shutdown, kill: the same end as after a "Ja" to the quit question, within a bounded time.
void endForTheSystem(MainMdi &main)
{
    if (program().session().Quitting) {
        // Asked again while ending: end now.
        QCoreApplication::exit(0);
        return;
    }
    QTimer::singleShot(kSystemEndMs, qApp, [] { QCoreApplication::exit(0); });
    main.EndWithoutAsking();
}

} // namespace

int main(int argc, char *argv[])
{
    // The command line is checked before any window system is needed.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Options options;
    QCommandLineParser parser;
    parser.addOptions(options.all());
    const bool parsed = parser.parse(withoutQtOptions(arguments));
    if (parser.isSet(options.help)) {
        std::fputs(qPrintable(helpText(options)), stdout);
        return 0;
    }
    if (parser.isSet(options.version)) {
        std::printf("Kovra %s\n", qPrintable(ProgramVersion()));
        return 0;
    }
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        const QStringList wrong = parser.unknownOptionNames() + parser.positionalArguments();
        std::fprintf(stderr, "kovra: unbekannte Angabe: %s\n„kovra --help“ nennt die Optionen.\n",
                     qPrintable(wrong.join(QStringLiteral(", "))));
        return 2;
    }
    // The web engine, loaded on first use, reads this before it starts; as root its sandbox would
    // end the whole program.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quelmo"));
    QApplication::setApplicationName(QStringLiteral("kovra"));
    // The desktop matches the windows to the menu entry and takes its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quelmo.kovra"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (!InstallGermanQtTranslations(app))
        qWarning("Kovra: Die deutschen Übersetzungen von Qt fehlen; seine Dialoge bleiben englisch.");
    if (parser.isSet(options.modules))
        return checkModules();
    CaretBlink caretBlink;

    // From here on an end request is held until the program can end as from its menu.
    EndSignals endSignals;
    bool endRequested = false;
    QObject::connect(&endSignals, &EndSignals::received, &app, [&endRequested] { endRequested = true; });

    const QString folder = defaultProgramFolder();
    if (!seedProgramFolder(folder)) {
        qWarning("Kovra: Der Programmordner %s konnte nicht angelegt werden.", qPrintable(folder));
        return 1;
    }

    // A second start on the same folder would write the same files: it wakes the first and ends.
    SingleInstance instance(folder);
    QString unwritable;
    switch (instance.acquire()) {
    case SingleInstance::Start::Acquired:
        break;
    case SingleInstance::Start::Running:
        std::fprintf(stderr, "Kovra: Kovra läuft schon mit dem Programmordner %s%s\n", qPrintable(folder),
                     instance.wokeRunning() ? " und wurde in den Vordergrund geholt." : ".");
        return instance.wokeRunning() ? 0 : 1;
    case SingleInstance::Start::Foreign:
        if (!askTakeOver(folder, instance))
            return 0;
        if (!instance.takeOver()) {
            std::fprintf(stderr, "Kovra: Der Programmordner %s konnte nicht übernommen werden.\n",
                         qPrintable(folder));
            return 1;
        }
        break;
    case SingleInstance::Start::Unwritable:
        unwritable = kUnwritableText.arg(folder, instance.unwritableReason());
        std::fprintf(stderr, "Kovra: %s\n", qPrintable(unwritable));
        break;
    }
    if (!instance.listenError().isEmpty())
        std::fprintf(stderr, "Kovra: %s%s\n", qPrintable(kNotReachable), qPrintable(instance.listenError()));

    Program program(folder);
    program.session().onEnd = [] { QCoreApplication::exit(0); };
    // A module that fails to load is told on the status console, where the user looks.
    Modules::setFailureReport([](const QString &text) { GetCanvas(QStringLiteral("--- ") + text); });
    MainMdi &main = program.mainMdi();
    if (!main.MDIForm_Load())
        return 1;
    main.show();
    QObject::connect(&instance, &SingleInstance::wakeRequested, &main, [&main] {
        main.setWindowState(main.windowState() & ~Qt::WindowMinimized);
        main.show();
        main.raise();
        main.activateWindow();
    });
    if (!instance.listenError().isEmpty())
        GetCanvas(QStringLiteral("--- ") + kNotReachable + instance.listenError());
    if (!unwritable.isEmpty()) {
        // Not modal: the program runs on behind it. Shown once the event loop runs, so that it comes
        // above the login dialog.
        auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Kovra"), unwritable,
                                    QMessageBox::Ok, &main);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        QTimer::singleShot(0, box, [box] {
            box->show();
            box->raise();
            box->activateWindow();
        });
    }
    QObject::disconnect(&endSignals, nullptr, &app, nullptr);
    QObject::connect(&endSignals, &EndSignals::received, &main, [&main] { endForTheSystem(main); });
    if (endRequested)
        QTimer::singleShot(0, &main, [&main] { endForTheSystem(main); });
    // The session manager asks before the session ends; the program ends then, as it would on
    // SIGTERM, instead of asking its quit question while the session goes away.
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, &main,
        [&main](QSessionManager &) { endForTheSystem(main); }, Qt::DirectConnection);
    const int result = app.exec();
    Modules::setFailureReport({});
    return result;
}
