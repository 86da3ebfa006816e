// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Modules.h"
#include "platform/SecretStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The module folder for one test: KOVRA_PLUGIN_PATH, put back afterwards.
class ModuleFolder
{
public:
    // The old value is read in the initializer list, before the body overwrites the variable.
    ModuleFolder() : m_saved(qgetenv("KOVRA_PLUGIN_PATH"))
    {
        qputenv("KOVRA_PLUGIN_PATH", m_dir.path().toLocal8Bit());
    }
    ~ModuleFolder()
    {
        qputenv("KOVRA_PLUGIN_PATH", m_saved);
        // The report handlers capture a list that is local to the test, so none may stay installed
        // once the test is over.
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
        // A new folder for each case keeps a file written for one from being found by another.
        ModuleFolder folder;
        if (!c.file.isEmpty()) {
            // The file is closed at the end of this block, so its bytes are written out before
            // load() looks at it. They are plain text under a library's name: the search succeeds
            // and the loading fails.
            QFile file(folder.path(QStringLiteral("kovra_kaputt.so")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        }
        QStringList reports;
        Modules::setFailureReport([&reports](const QString &text) { reports << text; });
        QString error;
        EXPECT_EQ(Modules::load(QStringLiteral("kovra_kaputt"), "org.quelmo.kovra.Nothing/1", &error),
                  nullptr);
        // One failed load gives exactly one report. Its text is a fixed German sentence followed
        // by the same reason that load() returns through its last argument, so the two cannot
        // drift apart.
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports[0], QStringLiteral("Das Modul kovra_kaputt konnte nicht geladen werden: ") + error);
        EXPECT_TRUE(error.startsWith(c.reason)) << error.toStdString();
        if (!c.file.isEmpty()) {
            // A file that was found but could not be loaded is named with its full path, which
            // tells the user which copy is broken.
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
    // Unlike kovra_kaputt above, this name belongs to a package, so the reason goes on after the
    // folder: kovra_web leads to the hint about kovra-web.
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

// Without its module the desktop's store is one that is not there, as when no store is found.
TEST(ModulesTest, WithoutTheKeyringModuleTheStoreIsUnavailable)
{
    ModuleFolder folder;
    QStringList reports;
    Modules::setFailureReport([&reports](const QString &text) { reports << text; });
    // Even without the module desktop() returns an object that can be called; its absence shows
    // only in the results.
    const std::unique_ptr<SecretStore> store = SecretStore::desktop();
    // An empty optional means no answer yet, which none of the Result values could express.
    std::optional<SecretStore::Result> read;
    std::optional<SecretStore::Result> written;
    store->read(QStringLiteral("anna"),
                [&read](SecretStore::Result result, const QString &) { read = result; });
    store->write(QStringLiteral("anna"), QStringLiteral("geheim"),
                 [&written](SecretStore::Result result) { written = result; });
    std::optional<SecretStore::Result> removed;
    // This store is a temporary that is gone at the end of the statement, yet its answer still has
    // to arrive. It is also the second call of desktop(), which must not lead to a second report.
    SecretStore::desktop()->remove(QStringLiteral("anna"),
                                   [&removed](SecretStore::Result result) { removed = result; });
    // Like the desktop's store, it answers later, never inside the call.
    EXPECT_FALSE(read.has_value());
    // The answers come through the event loop, so it is turned by hand until the three are there.
    // The 60 seconds only keep a lost answer from hanging the run; the optional then stays empty
    // and its check fails.
    for (QDeadlineTimer deadline(60000); !(read && written && removed) && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(read, SecretStore::Result::Unavailable);
    EXPECT_EQ(written, SecretStore::Result::Unavailable);
    EXPECT_EQ(removed, SecretStore::Result::Unavailable);
    // Searched for once, and said once.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Das Modul kovra_secrets konnte nicht geladen werden")));
}
