#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quelmo"));
    QApplication::setApplicationName(QStringLiteral("kovra"));
    QApplication::setQuitOnLastWindowClosed(false);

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
