// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/options/SettingsStore.h"

#include "core/Session.h"

#include "core/platform/Files.h"
#include "support/FakeSessionUi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char *const kFiles[] = {"optionen.ini", "textbase.ini", "sounds.ini",
                              "proxy.ini",    "kovs.ini",     "personals.ini"};

QByteArray bytesOf(const QString &path)
{
    QByteArray bytes;
    Files::readAll(path, &bytes);
    return bytes;
}

} // namespace

class SettingsStoreTest : public ::testing::Test
{
protected:
    SettingsStoreTest()
    {
        m_paths.OptionsPfad = path("optionen.ini");
        m_paths.TextbasePfad = path("textbase.ini");
        m_paths.SoundsPfad = path("sounds.ini");
        m_paths.ProxyPfad = path("proxy.ini");
        m_paths.FixTextsPfad = path("kovs.ini");
        m_paths.PersonalsPfad = path("personals.ini");
    }

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    static QString shipped(const char *name)
    {
        return QStringLiteral(KOVRA_SHIPPED_DATA "/inis/") + QString::fromLatin1(name);
    }
    void copyShipped()
    {
        for (const char *name : kFiles)
            ASSERT_TRUE(QFile::copy(shipped(name), path(name))) << name;
    }
    void write(const char *name, const QByteArray &bytes) { ASSERT_TRUE(Files::writeAll(path(name), bytes)); }

    // Everything the program loads at start, the way it loads it.
    SettingsStore::PersonalsExtra loadAll()
    {
        SettingsStore store(m_tables, m_paths, m_ui);
        store.loadOptions(shipped("optionen.ini"), QString());
        store.loadTextbase([](const QString &) { return true; });
        m_soundEvents = store.loadSounds().events;
        store.loadProxy();
        EXPECT_TRUE(store.loadShortTexts());
        return store.loadPersonals();
    }
    // Everything the options dialog can save.
    void saveAll(const SettingsStore::PersonalsExtra &personals)
    {
        SettingsStore store(m_tables, m_paths, m_ui);
        EXPECT_TRUE(store.saveOptions());
        EXPECT_TRUE(store.saveAutocorrect());
        EXPECT_TRUE(store.saveWordMatch());
        EXPECT_TRUE(store.saveReject());
        for (int event : std::as_const(m_soundEvents))
            EXPECT_TRUE(store.saveSound(event));
        EXPECT_TRUE(store.saveProxy());
        EXPECT_TRUE(store.saveShortTexts());
        EXPECT_TRUE(store.savePersonals(personals.checks));
    }
    void expectRoundTripKeepsEveryByte()
    {
        QList<QByteArray> before;
        for (const char *name : kFiles)
            before << bytesOf(path(name));
        saveAll(loadAll());
        for (int i = 0; i < before.size(); ++i)
            EXPECT_EQ(bytesOf(path(kFiles[i])), before.at(i)) << kFiles[i];
        EXPECT_FALSE(m_ui.calls.join(u'\n').contains(QStringLiteral("---")))
            << m_ui.calls.join(u'\n').toStdString();
    }

    QTemporaryDir m_dir;
    // A session of its own, for the failure reports of the settings writes.
    Session m_session{m_dir.filePath(QStringLiteral("kovra/")), m_dir.filePath(QStringLiteral("registry.ini"))};
    FakeSessionUi m_ui{m_session};
    Paths m_paths;
    SettingsTables m_tables;
    QList<int> m_soundEvents;
};

TEST_F(SettingsStoreTest, ShippedFilesComeBackByteForByte)
{
    copyShipped();
    expectRoundTripKeepsEveryByte();
}

TEST_F(SettingsStoreTest, RichFilesComeBackByteForByte)
{
    copyShipped();
    // Unknown keys and sections, keys behind a list's end marker, umlauts in the ANSI encoding,
    // the grey check digit, nick colours and window places the store does not edit.
    write("optionen.ini", "[Optionen]\r\nOptionen0=1\r\nOptionen1=0\r\nOptionen2=1\r\nOptionen3=0\r\n"
                          "Optionen4=1\r\nOptionen5=1\r\nOptionen6=0\r\nOptionen7=0\r\nOptionen8=1\r\n"
                          "Optionen9=1\r\nOptionen10=1\r\nOptionen11=0\r\nOptionen12=0\r\nOptionen13=1\r\n"
                          "Optionen14=0\r\nOptionen15=1\r\nOptionen16=1\r\nOptionen17=0\r\nOptionen18=0\r\n"
                          "Optionen19=0\r\nOptionen20=0\r\nOptionen21=0\r\nOptionen22=0\r\nOptionen23=1\r\n"
                          "Optionen24=1\r\nOptionen25=0\r\nOptionen26=0\r\nOptionen27=0\r\nOptionen28=1\r\n"
                          "Optionen29=1\r\nOptionen30=0\r\nOptionen31=0\r\nOptionen32=0\r\nOptionen33=0\r\n"
                          "Optionen34=0\r\nOptionen35=0\r\nOptionen36=1\r\nOptionen37=0\r\nOptionen39=1\r\n"
                          "AutoLogPfad=/home/j\xfcrgen/Logs/\r\nOptionX=0\r\nOptionXWidth=9000\r\n"
                          "Usercolor1=Anna#255\r\nUsercolor2=kurz\r\nUsercolor3=B\xe4r#65280\r\n"
                          "FAVChan0=Lobby\r\nSortKeyS=2\r\nSortOrderS=1\r\nNeuerSchluessel=bleibt\r\n\r\n"
                          "[Fremd]\r\nA=1\r\n");
    write("textbase.ini",
          "[Autokorrektur]\r\nWort1=teh#the\r\nWort2=gr\xfc\xdf#Gr\xfc\xdf\r\nWort3=\r\n"
          "Wort4=alt#bleibt\r\n\r\n[Wordmatch]\r\nWort1=Kaffee\r\nWort2=\r\n\r\n"
          "[Reject]\r\nWort1=Werbung\r\nWort2=\r\n\r\n[Reader]\r\nWort1=Seite#https://a.example/\r\n");
    write("proxy.ini", "[Proxy]\r\nHost=proxy.example\r\nID=42\r\nPort=3128\r\nVerwenden=-1\r\n"
                       "LokalVerwenden=0\r\nKommentar=frei\r\n");
    write("personals.ini",
          "[0]\r\n0=2Hallo #alle\r\n1=Hallo\r\n2=\r\n3=\r\n\r\n[1]\r\n0=1Willkommen!\r\n\r\n"
          "[2]\r\n0=0\r\n\r\n[3]\r\n0=1\r\n\r\n[4]\r\n0=1Bin weg\r\n\r\n[5]\r\n0=0Sp\xe4ter\r\n\r\n"
          "[6]\r\n0=0Bitte nicht, /user\r\n");
    expectRoundTripKeepsEveryByte();
    EXPECT_EQ(m_tables.AutoLogPfad, QStringLiteral("/home/jürgen/Logs/"));
    EXPECT_EQ(m_tables.UsercolorsA, QStringList({QStringLiteral("Anna"), QStringLiteral("Bär")}));
    EXPECT_EQ(m_tables.Autocorrect.value(1), QStringLiteral("grüß\t => \tGrüß"));
    EXPECT_EQ(m_tables.PersonalsTable[0].Text, QStringLiteral("Hallo #alle"));
    EXPECT_TRUE(m_tables.PersonalsTable[0].Enabled);
}

TEST_F(SettingsStoreTest, ChangedValuesAreWhatTheNextLoadReads)
{
    copyShipped();
    SettingsStore::PersonalsExtra personals = loadAll();
    m_tables.OptionFlags[OptionReconnect] = !m_tables.OptionFlags[OptionReconnect];
    m_tables.AutoLogPfad = QStringLiteral("/var/tmp/logs/");
    m_tables.WordMatch = {QStringLiteral("Kuchen")};
    m_tables.Proxy.Port = 8080;
    m_tables.ShortTextTable[2][0].Name1 = QStringLiteral("Neu");
    m_tables.ShortTextTable[2][3] = {QStringLiteral("Hi"), QStringLiteral("Hi #1"), {}, {}};
    m_tables.PersonalsTable[4].Text = QStringLiteral("Gleich zurück");
    personals.checks[4] = 1;
    saveAll(personals);

    const SettingsTables written = m_tables;
    m_tables = SettingsTables();
    personals = loadAll();
    EXPECT_EQ(m_tables.OptionFlags, written.OptionFlags);
    EXPECT_EQ(m_tables.AutoLogPfad, written.AutoLogPfad);
    EXPECT_EQ(m_tables.WordMatch, written.WordMatch);
    EXPECT_EQ(m_tables.Proxy.Port, 8080);
    EXPECT_EQ(m_tables.ShortTextTable[2][3].Content1, QStringLiteral("Hi #1"));
    EXPECT_EQ(m_tables.PersonalsTable[4].Text, QStringLiteral("Gleich zurück"));
    EXPECT_TRUE(m_tables.PersonalsTable[4].Enabled);
    EXPECT_EQ(personals.checks[4], 1);
}

TEST_F(SettingsStoreTest, ABrokenOptionsFileIsReplacedAndKept)
{
    write("optionen.ini", QByteArray("\x00\x01garbage", 9));
    SettingsStore(m_tables, m_paths, m_ui).loadOptions(shipped("optionen.ini"), QStringLiteral("/logs/"));
    EXPECT_EQ(bytesOf(path("optionen.ini")), bytesOf(shipped("optionen.ini")));
    EXPECT_EQ(bytesOf(path("optionen.ini.defekt")), QByteArray("\x00\x01garbage", 9));
    ASSERT_EQ(m_ui.calls.size(), 1);
    EXPECT_TRUE(m_ui.calls.at(0).startsWith(QStringLiteral("consoleLine --- optionen.ini war beschädigt")));
    EXPECT_EQ(m_tables.AutoLogPfad, QStringLiteral("/logs/"));
}

TEST_F(SettingsStoreTest, BadValuesAreReportedAndKeepTheOldOnes)
{
    write("proxy.ini", "[Proxy]\r\nHost=h\r\nID=x\r\nPort=70000\r\nVerwenden=1\r\nLokalVerwenden=0\r\n");
    m_tables.Proxy.Port = 1080;
    m_tables.Proxy.ID = QStringLiteral("7");
    SettingsStore store(m_tables, m_paths, m_ui);
    store.loadProxy();
    EXPECT_EQ(m_tables.Proxy.Port, 1080);
    EXPECT_EQ(m_tables.Proxy.ID, QStringLiteral("7"));
    EXPECT_TRUE(m_tables.Proxy.Verwenden);
    EXPECT_EQ(m_ui.calls,
              QStringList({QStringLiteral("consoleLine ---Ungültiger Wert in proxy.ini: ID=x"),
                           QStringLiteral("consoleLine ---Ungültiger Wert in proxy.ini: Port=70000")}));

    write("kovs.ini", "[Max]\r\nMax1=zwei\r\nMax2=1\r\n");
    m_tables.ShortTextTable[1][0].Name1 = QStringLiteral("bleibt");
    EXPECT_FALSE(store.loadShortTexts());
    EXPECT_EQ(m_tables.ShortTextTable[1][0].Name1, QStringLiteral("bleibt"));
}

TEST_F(SettingsStoreTest, AFailedSaveIsReportedOnce)
{
    copyShipped();
    loadAll();
    m_paths.ProxyPfad = m_dir.filePath(QStringLiteral("fehlt/proxy.ini"));
    m_ui.calls.clear();
    EXPECT_FALSE(SettingsStore(m_tables, m_paths, m_ui).saveProxy());
    EXPECT_FALSE(QFileInfo::exists(m_paths.ProxyPfad));
    EXPECT_EQ(m_ui.calls,
              QStringList(QStringLiteral("consoleLine ---Einstellung konnte nicht gespeichert werden: ") +
                          m_paths.ProxyPfad + QStringLiteral(" [Proxy] Host")));
}
