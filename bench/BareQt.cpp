// SPDX-License-Identifier: GPL-2.0-or-later
// The floor the client's idle and start-up figures are read against: a Qt Widgets program with
// what every desktop program of this kind shows (a main window with a menu, a tool bar, a status
// bar and a multiple-document area holding one text edit) and nothing else.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("BareQt"));
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&Datei"));
    QAction *quit = file->addAction(QStringLiteral("&Beenden"));
    QObject::connect(quit, &QAction::triggered, &app, &QApplication::quit);
    window.addToolBar(QStringLiteral("Werkzeuge"))->addAction(quit);
    window.statusBar()->showMessage(QStringLiteral("Bereit"));
    auto *area = new QMdiArea;
    window.setCentralWidget(area);
    QMdiSubWindow *sub = area->addSubWindow(new QTextEdit);
    sub->setWindowTitle(QStringLiteral("Text"));
    window.resize(800, 600);
    window.show();
    sub->showMaximized();
    return app.exec();
}
