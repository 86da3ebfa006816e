#include "common/Version.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "platform/Translations.h"

#include <QApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    // Answered before any window system is needed.
    if (argc == 2 && qstrcmp(argv[1], "--version") == 0) {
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
    QGuiApplication::setDesktopFileName(QStringLiteral("kovra"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (!InstallGermanQtTranslations(app))
        qWarning("Kovra: Qt's German translations are not installed; its dialogs stay in English");

    const QString folder = Program::defaultFolder();
    if (!Program::seedFolder(folder)) {
        qWarning("Kovra: the program folder %s could not be created", qPrintable(folder));
        return 1;
    }

    Program program(folder);
    program.onEnd = [] { QCoreApplication::exit(0); };
    MainMdi &main = program.mainMdi();
    if (!main.MDIForm_Load())
        return 1;
    main.show();
    return app.exec();
}
