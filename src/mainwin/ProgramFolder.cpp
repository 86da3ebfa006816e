// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/ProgramFolder.h"

#include "core/platform/Files.h"

#include <QCoreApplication>
#include <QDir>

// Picks the folder the program works in and fills it from the shipped defaults when it is missing.
QString defaultProgramFolder()
{
    const QString home = qEnvironmentVariable("KOVRA_HOME");
    if (!home.isEmpty())
        return home;
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/kovra");
}

QString shippedProgramFolder(const QString &programDir)
{
#ifdef KOVRA_DEFAULTS_FROM_BIN
    // Without an "inis" entry the path does not count as an installation, and the built-in
    // resource tree is used.
    const QString installed = QDir::cleanPath(programDir + u'/' + QStringLiteral(KOVRA_DEFAULTS_FROM_BIN));
    if (QDir(installed).exists(QStringLiteral("inis")))
        return installed;
#else
    Q_UNUSED(programDir);
#endif
    return QStringLiteral(":/data");
}

bool seedProgramFolder(const QString &folder)
{
    // Even an empty folder counts as present, so nothing is copied over existing files.
    if (QDir(folder).exists())
        return true;
    return Files::copyTree(shippedProgramFolder(QCoreApplication::applicationDirPath()), folder);
}
