// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Modules.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The module folder for one test: KOVRA_PLUGIN_PATH, put back afterwards.
class ModuleFolder
{
public:
    ModuleFolder() : m_saved(qgetenv("KOVRA_PLUGIN_PATH"))
    {
        qputenv("KOVRA_PLUGIN_PATH", m_dir.path().toLocal8Bit());
    }
    ~ModuleFolder()
    {
        qputenv("KOVRA_PLUGIN_PATH", m_saved);
        Modules::setFailureReport({});
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

} // namespace

TEST(ModulesTest, AFailedLoadIsReportedInGerman)
{
    struct Case
    {
        const char *what;
        QByteArray file; // written as kovra_kaputt.so; empty: no such file
        QString reason;  // what the report says after the module's name
    };
    const Case cases[] = {
        {"missing", {}, QStringLiteral("nicht gefunden in ")},
        {"no library", "kein ELF", QStringLiteral("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ModuleFolder folder;
        if (!c.file.isEmpty()) {
            QFile file(folder.path(QStringLiteral("kovra_kaputt.so")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        }
        QStringList reports;
        Modules::setFailureReport([&reports](const QString &text) { reports << text; });
        QString error;
        EXPECT_EQ(Modules::load(QStringLiteral("kovra_kaputt"), "org.quelmo.kovra.Nothing/1", &error),
                  nullptr);
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports[0], QStringLiteral("Das Modul kovra_kaputt konnte nicht geladen werden: ") + error);
        EXPECT_TRUE(error.startsWith(c.reason)) << error.toStdString();
        if (!c.file.isEmpty()) {
            EXPECT_TRUE(error.contains(folder.path(QStringLiteral("kovra_kaputt.so"))))
                << error.toStdString();
        }
        EXPECT_TRUE(Modules::loadedFrom(QStringLiteral("kovra_kaputt")).isEmpty());
    }
}

TEST(ModulesTest, AMissingModuleOfItsOwnPackageNamesThePackageAndNoFolderThatCannotHoldIt)
{
    ModuleFolder folder;
    QString error;
    EXPECT_EQ(Modules::load(QStringLiteral("kovra_web"), "org.quelmo.kovra.Nothing/1", &error), nullptr);
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("nicht gefunden in ") + qEnvironmentVariable("KOVRA_PLUGIN_PATH")))
        << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral(". Das Paket „kovra-web“ fügt es hinzu.")))
        << error.toStdString();
    // Beside the program there is no module folder (as beside an installed /usr/bin/kovra).
    EXPECT_FALSE(error.contains(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins")))
        << error.toStdString();
}
