// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator *InstallGermanQtTranslations(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    // "qt" is the catalog that pulls in qtbase and the other modules' texts.
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qt"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    app.installTranslator(translator);
    return translator;
}
