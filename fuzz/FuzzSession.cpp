// SPDX-License-Identifier: GPL-2.0-or-later
#include "FuzzSession.h"

#include "core/Session.h"
#include "core/protocol/Srv.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <string>

QString fuzzFolder()
{
    // Removed by a plain file-system call at exit: Qt's own statics are gone before ours.
    static const QString path = [] {
        QTemporaryDir dir;
        dir.setAutoRemove(false);
        static const std::string native = dir.path().toStdString();
        std::atexit([] { std::filesystem::remove_all(native); });
        return dir.path();
    }();
    return path;
}

Session &fuzzSession(const char *name)
{
    // Never destroyed, for the same reason as the folder.
    static Session &s = *[name] {
        static int argc = 1;
        static std::string appName = name;
        static char *argv[] = {appName.data(), nullptr};
        new QCoreApplication(argc, argv);
        const QString folder = fuzzFolder() + QStringLiteral("/kovra/");
        QDir().mkpath(folder);
        return new Session(folder, fuzzFolder() + QStringLiteral("/registry.ini"));
    }();
    return s;
}

void fuzzStartInput(Srv &srv, std::uint8_t flags)
{
    fuzzEndInput(srv);
    srv.LoggedIn = (flags & 1) != 0;
    srv.CaseSensitive = (flags & 2) != 0;
}

void fuzzEndInput(Srv &srv)
{
    srv.ClearReceiveBuffer();
    srv.DropQueuedLines();
}
