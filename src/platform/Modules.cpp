// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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

// Modules a distribution ships in a package of their own: a missing one names that package.
const QHash<QString, QString> kPackages = {{QStringLiteral("kovra_web"), QStringLiteral("kovra-web")}};
const QString kNotFound = QStringLiteral("nicht gefunden in %1");
const QString kInPackage = QStringLiteral(". Das Paket „%1“ fügt es hinzu.");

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
    // Only a build tree has it; an installed program's folder (/usr/bin) has no modules.
    const QString built = app + QStringLiteral("/plugins");
    if (QFileInfo(built).isDir())
        folders << built;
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
    if (lastError.isEmpty()) {
        lastError = kNotFound.arg(folders().join(QStringLiteral(", ")));
        if (kPackages.contains(name))
            lastError += kInPackage.arg(kPackages.value(name));
    }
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
