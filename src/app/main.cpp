// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/nStatus.h"
#include "core/common/Version.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "platform/Modules.h"
#include "platform/PrintDevice.h"
#include "platform/SingleInstance.h"
#include "platform/SoundDevice.h"
#include "platform/Translations.h"
#include "platform/WebView.h"

#include <QApplication>
#include <QCommandLineParser>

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
    Web::engine();
    int failed = 0;
    for (const QString &name :
         {QStringLiteral("kovra_sound"), QStringLiteral("kovra_print"), QStringLiteral("kovra_web")}) {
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

} // namespace

int main(int argc, char *argv[])
{
    // Help and version are answered before any window system is needed.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Options options;
    QCommandLineParser parser;
    parser.addOptions(options.all());
    parser.parse(arguments);
    if (parser.isSet(options.help)) {
        std::fputs(qPrintable(helpText(options)), stdout);
        return 0;
    }
    if (parser.isSet(options.version)) {
        std::printf("Kovra %s\n", qPrintable(ProgramVersion()));
        return 0;
    }
    // The web engine, loaded on first use, reads this before it starts; as root its sandbox would
    // end the whole program. (The shared drawing context it needs is made when it is loaded.)
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quelmo"));
    QApplication::setApplicationName(QStringLiteral("kovra"));
    // The desktop matches the windows to the menu entry and takes its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quelmo.kovra"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt has taken its own options (-platform, -style, ...) out by now; anything else is a mistake.
    if (!parser.parse(QApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        const QStringList wrong = parser.unknownOptionNames() + parser.positionalArguments();
        std::fprintf(stderr, "kovra: unbekannte Angabe: %s\n„kovra --help“ nennt die Optionen.\n",
                     qPrintable(wrong.join(QStringLiteral(", "))));
        return 2;
    }
    if (!InstallGermanQtTranslations(app))
        qWarning("Kovra: Die deutschen Übersetzungen von Qt fehlen; seine Dialoge bleiben englisch.");
    if (parser.isSet(options.modules))
        return checkModules();

    const QString folder = Program::defaultFolder();
    if (!Program::seedFolder(folder)) {
        qWarning("Kovra: Der Programmordner %s konnte nicht angelegt werden.", qPrintable(folder));
        return 1;
    }

    // A second start on the same folder would write the same files: it wakes the first and ends.
    SingleInstance instance(folder);
    if (!instance.acquire()) {
        std::fprintf(stderr, "Kovra: Kovra läuft schon mit dem Programmordner %s%s\n", qPrintable(folder),
                     instance.wokeRunning() ? " und wurde in den Vordergrund geholt." : ".");
        return instance.wokeRunning() ? 0 : 1;
    }

    Program program(folder);
    program.onEnd = [] { QCoreApplication::exit(0); };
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
    const int result = app.exec();
    Modules::setFailureReport({});
    return result;
}
