#pragma once

// The program object a fuzz target runs against: one for the whole run, over a temporary program
// folder seeded from the shipped defaults, boxes answered with OK.

#include "mainwin/Program.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

inline Program &fuzzProgram(const char *targetName)
{
    struct Harness
    {
        std::unique_ptr<QApplication> app;
        std::unique_ptr<QTemporaryDir> dir;
        std::unique_ptr<Program> program;
    };
    static std::string folderToRemove;
    // Never destroyed: at exit Qt's own statics are gone before ours, and windows cannot be torn
    // down after them. Only the temporary folder goes.
    static Harness &h = *[targetName] {
        auto *s = new Harness;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static std::string name = targetName;
        static char *argv[] = {name.data(), nullptr};
        s->app = std::make_unique<QApplication>(argc, argv);
        s->dir = std::make_unique<QTemporaryDir>();
        const QString folder = s->dir->filePath(QStringLiteral("kovra"));
        Program::seedFolder(folder);
        s->program = std::make_unique<Program>(folder, s->dir->filePath(QStringLiteral("registry.ini")));
        s->program->msgBoxHandler = [](const MsgRequest &) { return MsgResult{BtnOkOnly, true, {}}; };
        s->dir->setAutoRemove(false);
        folderToRemove = s->dir->path().toStdString();
        std::atexit([] { std::filesystem::remove_all(folderToRemove); });
        return s;
    }();
    return *h.program;
}
