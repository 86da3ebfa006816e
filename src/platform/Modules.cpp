// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QPluginLoader>
#include <QStringList>

#include <cstdio>

namespace {

struct State
{
    QHash<QString, QString> loadedFrom;
    std::function<void(const QString &)> report;
};

State &state()
{
    static State s;
    return s;
}

void reportFailure(const QString &name, const QString &reason)
{
    const QString text = QStringLiteral("Das Modul %1 konnte nicht geladen werden: %2").arg(name, reason);
    std::fprintf(stderr, "Kovra: %s\n", qPrintable(text));
    if (state().report)
        state().report(text);
}

} // namespace

namespace Modules {

QStringList folders()
{
    QStringList folders;
    const QString fromEnvironment = qEnvironmentVariable("KOVRA_PLUGIN_PATH");
    if (!fromEnvironment.isEmpty())
        folders << fromEnvironment;
    // Both relative to the program, so an installation can be moved and no build path is kept.
    const QString app = QCoreApplication::applicationDirPath();
#ifdef KOVRA_MODULES_FROM_BIN
    folders << QDir::cleanPath(app + u'/' + QStringLiteral(KOVRA_MODULES_FROM_BIN));
#endif
    folders << app + QStringLiteral("/plugins");
    return folders;
}

QObject *load(const QString &name, const char *iid, QString *error)
{
    QString lastError;
    for (const QString &folder : folders()) {
        const QString path = QDir(folder).filePath(name);
        QPluginLoader loader(path);
        QObject *instance = loader.instance();
        // A module of an older interface is passed over for one further down the list.
        if (instance && instance->qt_metacast(iid)) {
            state().loadedFrom.insert(name, loader.fileName());
            return instance;
        }
        // A folder without the module says nothing; a module that is there but fails says why.
        if (!loader.fileName().isEmpty())
            lastError =
                instance
                    ? QStringLiteral("%1 bietet nicht die erwartete Schnittstelle").arg(loader.fileName())
                    : loader.errorString();
    }
    if (lastError.isEmpty())
        lastError = QStringLiteral("nicht gefunden in %1").arg(folders().join(QStringLiteral(", ")));
    reportFailure(name, lastError);
    if (error)
        *error = lastError;
    return nullptr;
}

QString loadedFrom(const QString &name)
{
    return state().loadedFrom.value(name);
}

void setFailureReport(std::function<void(const QString &text)> report)
{
    state().report = std::move(report);
}

} // namespace Modules
