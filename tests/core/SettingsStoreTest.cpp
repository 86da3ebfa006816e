// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/options/SettingsStore.h"

#include "core/Session.h"

#include "core/common/PasswordCipher.h"
#include "core/common/Settings.h"
#include "core/platform/Files.h"
#include "support/FakeSessionUi.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Runs SettingsStore against real files in a temporary folder and compares both the tables it
// fills and the bytes it writes. The fixture owns the tables, the paths and a recording UI; stores
// are short-lived objects over them, so a test can load, change the tables, save with a second
// store and read back with a third. Round trips compare whole files, because keys the store does
// not know must survive a save. Write failures are forced by a missing folder or a file-size
// limit, and then the old file and a single console line are checked.
const char *const kFiles[] = {"optionen.ini", "textbase.ini", "sounds.ini",
                              "proxy.ini",    "kovs.ini",     "personals.ini"};

// Compares files as raw bytes so that line ends and encoding count too. The result of the read is
// dropped, so a failed read shows up only in the caller's comparison.
QByteArray bytesOf(const QString &path)
{
    QByteArray bytes;
    Files::readAll(path, &bytes);
    return bytes;
}

} // namespace

// Fixture for one folder of settings files with the tables loaded from them. It starts with no
// settings file on disk; a test puts them there with copyShipped() or write() before it loads.
class SettingsStoreTest : public ::testing::Test
{
protected:
    // The files lie directly in the temporary folder and not in an inis subfolder, so
    // path("proxy.ini") and m_paths.ProxyPfad name the same file.
    SettingsStoreTest()
    {
        m_paths.OptionsPfad = path("optionen.ini");
        m_paths.TextbasePfad = path("textbase.ini");
        m_paths.SoundsPfad = path("sounds.ini");
        m_paths.ProxyPfad = path("proxy.ini");
        m_paths.FixTextsPfad = path("kovs.ini");
        m_paths.PersonalsPfad = path("personals.ini");
        m_paths.UsersPfad = path("Users.ini");
    }

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    static QString shipped(const char *name)
    {
        return QStringLiteral(KOVRA_SHIPPED_DATA "/inis/") + QString::fromLatin1(name);
    }
    // Has to run before write() for the same name, since QFile::copy refuses to replace an
    // existing file. A failed ASSERT leaves just this helper, not the test that called it.
    void copyShipped()
    {
        for (const char *name : kFiles)
            ASSERT_TRUE(QFile::copy(shipped(name), path(name))) << name;
    }
    void write(const char *name, const QByteArray &bytes) { ASSERT_TRUE(Files::writeAll(path(name), bytes)); }

    // Everything the program loads at start, the way it loads it.
    SettingsStore::PersonalsExtra loadAll()
    {
        // The store ends with this function. What lasts is m_tables, m_soundEvents and the
        // returned extras, and saveAll() needs the three of them.
        SettingsStore store(m_tables, m_paths, m_ui);
        store.loadOptions(shipped("optionen.ini"), QString());
        store.loadTextbase([](const QString &) { return true; });
        // The tables alone do not tell saveAll() which sounds to write, so the events the load
        // found are remembered here.
        m_soundEvents = store.loadSounds().events;
        store.loadProxy();
        EXPECT_TRUE(store.loadShortTexts());
        return store.loadPersonals();
    }
    // Everything the options dialog can save.
    void saveAll(const SettingsStore::PersonalsExtra &personals)
    {
        // Needs a loadAll() before it: with m_soundEvents still empty the loop below would save no
        // sound, and the sounds file would go untested.
        SettingsStore store(m_tables, m_paths, m_ui);
        EXPECT_TRUE(store.saveOptions());
        EXPECT_TRUE(store.saveAutocorrect());
        EXPECT_TRUE(store.saveWordMatch());
        EXPECT_TRUE(store.saveReject());
        for (int event : std::as_const(m_soundEvents))
            EXPECT_TRUE(store.saveSound(event));
        EXPECT_TRUE(store.saveProxy());
        EXPECT_TRUE(store.saveShortTexts());
        // The texts come from m_tables, but the check digits travel separately from the load to
        // the save.
        EXPECT_TRUE(store.savePersonals(personals.checks));
    }
    // Takes a copy of the files, loads and saves without changing a value, then compares. A save
    // that reorders keys, normalises a number or drops an unknown line fails here.
    void expectRoundTripKeepsEveryByte()
    {
        QList<QByteArray> before;
        for (const char *name : kFiles)
            before << bytesOf(path(name));
        // The argument is evaluated first, so the tables are filled before the first file is
        // written.
        saveAll(loadAll());
        for (int i = 0; i < before.size(); ++i)
            EXPECT_EQ(bytesOf(path(kFiles[i])), before.at(i)) << kFiles[i];
        // Complaints about values and failed writes reach the console as lines starting with ---,
        // so their absence means that nothing was rejected on the way.
        EXPECT_FALSE(m_ui.calls.join(u'\n').contains(QStringLiteral("---")))
            << m_ui.calls.join(u'\n').toStdString();
    }

    // Must stay the first member: the session takes its folder from it and the UI refers to the
    // session. Destruction runs the other way round, so the folder goes last.
    QTemporaryDir m_dir;
    // A session of its own, for the failure reports of the settings writes.
    Session m_session{m_dir.filePath(QStringLiteral("kovra/")),
                      m_dir.filePath(QStringLiteral("registry.ini"))};
    // Keeps what the store reports as plain strings, such as "consoleLine ---...", which the tests
    // compare as a whole list.
    FakeSessionUi m_ui{m_session};
    Paths m_paths;
    SettingsTables m_tables;
    QList<int> m_soundEvents;
};

// The plain case of the round trip: the files as shipped, with no edit before the load or between
// load and save.
TEST_F(SettingsStoreTest, ShippedFilesComeBackByteForByte)
{
    copyShipped();
    expectRoundTripKeepsEveryByte();
}

TEST_F(SettingsStoreTest, RichFilesComeBackByteForByte)
{
    // Copies first because sounds.ini and kovs.ini are not rewritten below, yet belong to the
    // comparison.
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
    // Wort4 stands behind the empty Wort3, so it is not part of the loaded list but has to be in
    // the file after saving. The Reader section is there to be left alone.
    write("textbase.ini",
          "[Autokorrektur]\r\nWort1=teh#the\r\nWort2=gr\xfc\xdf#Gr\xfc\xdf\r\nWort3=\r\n"
          "Wort4=alt#bleibt\r\n\r\n[Wordmatch]\r\nWort1=Kaffee\r\nWort2=\r\n\r\n"
          "[Reject]\r\nWort1=Werbung\r\nWort2=\r\n\r\n[Reader]\r\nWort1=Seite#https://a.example/\r\n");
    // Verwenden=-1 has to come back as -1. Writing the loaded flag as 1 would mean the same to the
    // program but change the file.
    write("proxy.ini", "[Proxy]\r\nHost=proxy.example\r\nID=42\r\nPort=3128\r\nVerwenden=-1\r\n"
                       "LokalVerwenden=0\r\nKommentar=frei\r\n");
    // The first character of the entries with key 0 is a check digit, the rest is the text:
    // "2Hallo #alle" splits into 2 and "Hallo #alle", while "0" is a digit with no text.
    write("personals.ini",
          "[0]\r\n0=2Hallo #alle\r\n1=Hallo\r\n2=\r\n3=\r\n\r\n[1]\r\n0=1Willkommen!\r\n\r\n"
          "[2]\r\n0=0\r\n\r\n[3]\r\n0=1\r\n\r\n[4]\r\n0=1Bin weg\r\n\r\n[5]\r\n0=0Sp\xe4ter\r\n\r\n"
          "[6]\r\n0=0Bitte nicht, /user\r\n");
    expectRoundTripKeepsEveryByte();
    // Equal bytes do not prove that the umlaut was decoded, since a wrong decoding and its reverse
    // cancel out. The loaded text does.
    EXPECT_EQ(m_tables.AutoLogPfad, QStringLiteral("/home/jürgen/Logs/"));
    // Usercolor2=kurz has no # and gives no entry, so two names are loaded from three keys; the
    // line itself still survives in the file.
    EXPECT_EQ(m_tables.UsercolorsA, QStringList({QStringLiteral("Anna"), QStringLiteral("Bär")}));
    // The # between the two words in the file becomes an arrow between tabs in the table, and a
    // save has to turn it back.
    EXPECT_EQ(m_tables.Autocorrect.value(1), QStringLiteral("grüß\t => \tGrüß"));
    EXPECT_EQ(m_tables.PersonalsTable[0].Text, QStringLiteral("Hallo #alle"));
    // Digit 2 counts as enabled just as 1 does. The flag cannot tell them apart, which is why the
    // digits are carried in PersonalsExtra.
    EXPECT_TRUE(m_tables.PersonalsTable[0].Enabled);
}

TEST_F(SettingsStoreTest, ChangedValuesAreWhatTheNextLoadReads)
{
    copyShipped();
    // Loads before changing anything, because the save below writes the tables as a whole and also
    // needs the sound events and the check digits.
    SettingsStore::PersonalsExtra personals = loadAll();
    // Flips the shipped value instead of setting a fixed one, so the saved flag differs from the
    // file whatever the file holds.
    m_tables.OptionFlags[OptionReconnect] = !m_tables.OptionFlags[OptionReconnect];
    m_tables.AutoLogPfad = QStringLiteral("/var/tmp/logs/");
    m_tables.WordMatch = {QStringLiteral("Kuchen")};
    m_tables.Proxy.Port = 8080;
    m_tables.ShortTextTable[2][0].Name1 = QStringLiteral("Neu");
    // Fills a further row of a list that already has row 0, with a first name and content and the
    // last two strings left empty.
    m_tables.ShortTextTable[2][3] = {QStringLiteral("Hi"), QStringLiteral("Hi #1"), {}, {}};
    m_tables.PersonalsTable[4].Text = QStringLiteral("Gleich zurück");
    // Changes the digit but not the Enabled flag in the table. After the reload both are expected
    // to say enabled, so it is the digit that decides.
    personals.checks[4] = 1;
    saveAll(personals);

    const SettingsTables written = m_tables;
    // Starts again from default tables, otherwise values left in memory would pass for values read
    // from the files. The copy for comparison has to be taken before this.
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
    // The length is given because the data starts with a zero byte, at which a plain string would
    // end: 2 control bytes and 7 letters make 9.
    write("optionen.ini", QByteArray("\x00\x01garbage", 9));
    // The first argument is the file that takes the place of a broken one, the second the log
    // folder expected in the table afterwards.
    SettingsStore(m_tables, m_paths, m_ui).loadOptions(shipped("optionen.ini"), QStringLiteral("/logs/"));
    EXPECT_EQ(bytesOf(path("optionen.ini")), bytesOf(shipped("optionen.ini")));
    // The unreadable file is kept beside the new one under the added ending .defekt, with its
    // bytes unchanged.
    EXPECT_EQ(bytesOf(path("optionen.ini.defekt")), QByteArray("\x00\x01garbage", 9));
    ASSERT_EQ(m_ui.calls.size(), 1);
    EXPECT_TRUE(m_ui.calls.at(0).startsWith(QStringLiteral("consoleLine --- optionen.ini war beschädigt")));
    EXPECT_EQ(m_tables.AutoLogPfad, QStringLiteral("/logs/"));
}

TEST_F(SettingsStoreTest, BadValuesAreReportedAndKeepTheOldOnes)
{
    // Two of the five values are unusable: ID=x is no number and Port=70000 is above 65535, the
    // highest port 16 bits can hold.
    write("proxy.ini", "[Proxy]\r\nHost=h\r\nID=x\r\nPort=70000\r\nVerwenden=1\r\nLokalVerwenden=0\r\n");
    // Presets both values so that "kept" can be told from "reset to a default".
    m_tables.Proxy.Port = 1080;
    m_tables.Proxy.ID = QStringLiteral("7");
    SettingsStore store(m_tables, m_paths, m_ui);
    store.loadProxy();
    EXPECT_EQ(m_tables.Proxy.Port, 1080);
    EXPECT_EQ(m_tables.Proxy.ID, QStringLiteral("7"));
    // Verwenden comes after the two bad lines, so a bad value must not end the load.
    EXPECT_TRUE(m_tables.Proxy.Verwenden);
    EXPECT_EQ(m_ui.calls,
              QStringList({QStringLiteral("consoleLine ---Ungültiger Wert in proxy.ini: ID=x"),
                           QStringLiteral("consoleLine ---Ungültiger Wert in proxy.ini: Port=70000")}));

    // Here a bad value fails the whole load: with Max1=zwei there is no usable count, the function
    // returns false and the row set below stays.
    write("kovs.ini", "[Max]\r\nMax1=zwei\r\nMax2=1\r\n");
    m_tables.ShortTextTable[1][0].Name1 = QStringLiteral("bleibt");
    EXPECT_FALSE(store.loadShortTexts());
    EXPECT_EQ(m_tables.ShortTextTable[1][0].Name1, QStringLiteral("bleibt"));
}

TEST_F(SettingsStoreTest, AFailedSaveIsReportedOnce)
{
    copyShipped();
    loadAll();
    // The folder fehlt does not exist, so the file cannot be created. A new store is made below,
    // after the path has changed.
    m_paths.ProxyPfad = m_dir.filePath(QStringLiteral("fehlt/proxy.ini"));
    // Drops what loading may have reported, so the list compared at the end holds the save's
    // report alone.
    m_ui.calls.clear();
    EXPECT_FALSE(SettingsStore(m_tables, m_paths, m_ui).saveProxy());
    EXPECT_FALSE(QFileInfo::exists(m_paths.ProxyPfad));
    // The save covers several proxy keys, yet one line appears, naming the first key. A report for
    // each key would fill the console.
    EXPECT_EQ(m_ui.calls,
              QStringList(QStringLiteral("consoleLine ---Einstellung konnte nicht gespeichert werden: ") +
                          m_paths.ProxyPfad + QStringLiteral(" [Proxy] Host")));
}

namespace {

// Saved logins as the login page leaves them: umlauts and ini characters in the passwords, a gap
// left by a deleted nick, a password kept by the secret store.
void fillProfiles(SettingsTables &t)
{
    // Entries 0 and 1 are the same login on purpose: 0 is the last login, 1 its place among the
    // saved ones. The password holds #, ; = and ], which an ini file could take for syntax if
    // written as they are.
    t.ProfileTable[0] = {QStringLiteral("Anna"), QStringLiteral("ä#ß;x=]"), true};
    t.ProfileTable[1] = {QStringLiteral("Anna"), QStringLiteral("ä#ß;x=]"), true};
    t.ProfileTable[2] = {QStringLiteral("Bö"), QString(), false};
    t.ProfileTable[4] = {QStringLiteral("Cem"), QStringLiteral("im Bund"), true};
    // Lies far behind the empty entry 3, so a load that stops at the first gap would miss it.
    t.ProfileTable[50] = {QStringLiteral("Zoe"), QStringLiteral("z"), true};
}

// Stands in for the question whether the secret store holds the password. Where it says yes,
// saveProfiles() leaves the password out of the file.
bool inSecretStore(const ProfileEntry &e)
{
    return e.Nick == u"Cem";
}

} // namespace

// What the store writes is what the next start reads, and writing it again changes no byte.
TEST_F(SettingsStoreTest, SavedLoginsComeBack)
{
    fillProfiles(m_tables);
    ASSERT_TRUE(SettingsStore(m_tables, m_paths, m_ui).saveProfiles(inSecretStore));
    // Kept for the end of the test, where saving the loaded table has to give the same bytes
    // again.
    const QByteArray written = bytesOf(path("Users.ini"));
    EXPECT_EQ(ReadIni(path("Users.ini"), QStringLiteral("Profil"), QStringLiteral("Kenn4")), QString());
    // Repeats the cipher call with the same key, so the test pins the stored form and not just
    // that it can be read back. Existing files depend on that form.
    EXPECT_EQ(ReadIni(path("Users.ini"), QStringLiteral("Profil"), QStringLiteral("Kenn1")),
              PC1Encrypt(QStringLiteral("ä#ß;x=]"), QString::fromLatin1(kPasswordKey)));

    SettingsTables loaded;
    // Loads into a separate table, so nothing from fillProfiles() can be mistaken for loaded data.
    // The last login is returned and not put into the table.
    const SettingsStore::LastLogin last = SettingsStore(loaded, m_paths, m_ui).loadProfiles();
    EXPECT_EQ(last.nick, QStringLiteral("Anna"));
    EXPECT_EQ(last.password, QStringLiteral("ä#ß;x=]"));
    EXPECT_TRUE(last.savePassword);
    // Entry 0 is the login page's to fill, from the last login it shows.
    EXPECT_TRUE(loaded.ProfileTable[0].Nick.isEmpty());
    struct Row
    {
        int entry;
        const char *nick;
        const char *password;
        bool save;
    };
    // Entry 3 checks that the gap stays a gap. Entry 4 has the save flag set but no password,
    // because its password was left out of the file.
    const Row rows[] = {{1, "Anna", "ä#ß;x=]", true},
                        {2, "Bö", "", false},
                        {3, "", "", false},
                        {4, "Cem", "", true},
                        {50, "Zoe", "z", true}};
    for (const Row &r : rows) {
        const ProfileEntry &e = loaded.ProfileTable[size_t(r.entry)];
        EXPECT_EQ(e.Nick, QString::fromUtf8(r.nick)) << r.entry;
        EXPECT_EQ(e.Kenn, QString::fromUtf8(r.password)) << r.entry;
        EXPECT_EQ(e.KSav, r.save) << r.entry;
    }

    // Does the caller's part before the second save: entry 0 is filled from the last login, and
    // Cem's password is put back as if fetched from the secret store.
    loaded.ProfileTable[0] = m_tables.ProfileTable[0];
    loaded.ProfileTable[4].Kenn = QStringLiteral("im Bund");
    ASSERT_TRUE(SettingsStore(loaded, m_paths, m_ui).saveProfiles(inSecretStore));
    EXPECT_EQ(bytesOf(path("Users.ini")), written);
    EXPECT_TRUE(m_ui.calls.isEmpty()) << m_ui.calls.join(u'\n').toStdString();
}

// A Users.ini that is no ini file, or holds values that are no ciphered password, loads what can
// be read, leaves the rest of the table as it was and does not touch the file.
TEST_F(SettingsStoreTest, ABrokenUsersFileLoadsWithoutHarm)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The second case mixes one good value with bad ones: a Kenn1 that is no cipher text, a KSav1
    // that is no flag and a Nick70 that must not turn up in the table.
    const Case cases[] = {
        {"binary", QByteArray("\x00\x01\xff[Profil\r\nNick1", 16)},
        {"bad values", "[Profil]\r\nNick1=Eva\r\nKenn1=zz\xff%\r\nKSav1=vielleicht\r\nKSav0=\r\n"
                       "Nick70=Max\r\n"},
    };
    for (const Case &c : cases) {
        write("Users.ini", c.bytes);
        SettingsTables tables;
        // Neither file has a Nick2, so this entry shows whether the load clears what it does not
        // find.
        tables.ProfileTable[2] = {QStringLiteral("bleibt"), QStringLiteral("p"), true};
        const SettingsStore::LastLogin last = SettingsStore(tables, m_paths, m_ui).loadProfiles();
        // There is no Nick0 in either case, so there is no last login to return.
        EXPECT_TRUE(last.nick.isEmpty()) << c.name;
        EXPECT_TRUE(last.password.isEmpty()) << c.name;
        EXPECT_EQ(tables.ProfileTable[2].Nick, QStringLiteral("bleibt")) << c.name;
        // Starts at 3 because entry 2 is preset and entry 1 may take Eva from the second case.
        for (int i = 3; i < kProfileCount; ++i)
            EXPECT_TRUE(tables.ProfileTable[size_t(i)].Nick.isEmpty()) << c.name << " " << i;
        EXPECT_EQ(bytesOf(path("Users.ini")), c.bytes) << c.name;
    }
}

// A save that cannot be written keeps the old file whole and says so once.
TEST_F(SettingsStoreTest, AFailedLoginsSaveKeepsTheOldFile)
{
    fillProfiles(m_tables);
    SettingsStore store(m_tables, m_paths, m_ui);
    ASSERT_TRUE(store.saveProfiles(inSecretStore));
    const QByteArray old = bytesOf(path("Users.ini"));
    // Makes the second save differ from the first. With an unchanged table the old and the new
    // bytes would be equal and the check below would prove nothing.
    m_tables.ProfileTable[3] = {QStringLiteral("Neu"), QStringLiteral("neu"), true};
    {
        FileSizeLimit disk;
        // Half the old size leaves no room for the complete new file. The limit is confined to
        // this block so that it ends before the file is read for comparison.
        disk.set(rlim_t(old.size() / 2));
        EXPECT_FALSE(store.saveProfiles(inSecretStore));
    }
    EXPECT_EQ(bytesOf(path("Users.ini")), old);
    // Nick0 is the first key of the save. One report stands for the whole table, not one for each
    // login.
    EXPECT_EQ(m_ui.calls,
              QStringList(QStringLiteral("consoleLine ---Einstellung konnte nicht gespeichert werden: ") +
                          path("Users.ini") + QStringLiteral(" [Profil] Nick0")));
}

// The server lines fill the table up to the first bad one; what the lines do not reach stays.
TEST_F(SettingsStoreTest, ServerLinesFillTheTableUpToTheFirstBadOne)
{
    struct Case
    {
        const char *name;
        QString text;
        QStringList names;
        int error;
    };
    QString twelve;
    QStringList eleven;
    // Builds twelve good lines but expects eleven names, as the table has slots 0 to 10. arg()
    // replaces both %1 in a line, so i = 3 gives a host ending in 3 and the name S3.
    for (int i = 1; i <= 12; ++i) {
        twelve += QStringLiteral("10.0.0.%1;7000;S%1\n").arg(i);
        if (i <= 11)
            eleven << QStringLiteral("S%1").arg(i);
    }
    // Rows before the bad line stay valid: with a port of x in line two, the first server is still
    // returned along with the error. The twelfth server finds no slot and gives the same number,
    // 9, as a line with missing fields.
    const Case cases[] = {
        {"two servers", QStringLiteral("10.0.0.1;7001;Eins\n10.0.0.2; 7002 ;Zwei Ä"), {"Eins", "Zwei Ä"}, 0},
        {"port not a number", QStringLiteral("10.0.0.1;7000;Gut\n10.0.0.2;x;Schlecht"), {"Gut"}, 13},
        {"port beyond 16 bits", QStringLiteral("10.0.0.1;70000;Weit"), {}, 6},
        {"one field only", QStringLiteral("nur ein Feld"), {}, 9},
        {"twelve servers", twelve, eleven, 9},
    };
    for (const Case &c : cases) {
        SettingsTables tables;
        // Marks the last slot, so it shows whether the load touches entries the lines do not
        // reach.
        tables.ServerTable[10] = {QStringLiteral("alt"), 1, QStringLiteral("h")};
        const SettingsStore::ServerRows rows = SettingsStore(tables, m_paths, m_ui).readServerList(c.text);
        EXPECT_FALSE(rows.tooShort) << c.name;
        EXPECT_EQ(rows.names, c.names) << c.name;
        EXPECT_EQ(rows.error, c.error) << c.name;
        for (int i = 0; i < int(c.names.size()); ++i)
            EXPECT_EQ(tables.ServerTable[size_t(i)].Name, c.names.at(i)) << c.name;
        // With eleven names the last slot is overwritten, and the loop above has already checked
        // it.
        if (c.names.size() < 11) {
            EXPECT_EQ(tables.ServerTable[10].Name, QStringLiteral("alt")) << c.name;
        }
    }

    SettingsTables tables;
    SettingsStore store(tables, m_paths, m_ui);
    // The blanks around the port are dropped, so " 7002 " gives 7002.
    store.readServerList(QStringLiteral("10.0.0.2; 7002 ;Zwei"));
    EXPECT_EQ(tables.ServerTable[0].Host, QStringLiteral("10.0.0.2"));
    EXPECT_EQ(tables.ServerTable[0].Port, 7002);
    // Too short to hold a server: the list stays as it was.
    const SettingsStore::ServerRows empty = store.readServerList(QString());
    EXPECT_TRUE(empty.tooShort);
    EXPECT_EQ(tables.ServerTable[0].Name, QStringLiteral("Zwei"));
}

// The server file is read as the Windows program wrote it; without one the built-in list serves.
TEST_F(SettingsStoreTest, TheServerFileIsReadInItsEncoding)
{
    const QString builtIn = QStringLiteral("127.0.0.1;7000;Eingebaut");
    // The file does not exist yet at this point, so the built-in text has to come back unchanged.
    EXPECT_EQ(SettingsStore::serverListText(path("server.txt"), builtIn), builtIn);
    write("server.txt", "10.0.0.1;7001;M\xfcnchen\r\n10.0.0.2;7002;Zwei\r\n");
    // Byte FC is read as ü, and CR LF becomes a plain line feed, including the one after the last
    // line.
    EXPECT_EQ(SettingsStore::serverListText(path("server.txt"), builtIn),
              QStringLiteral("10.0.0.1;7001;München\n10.0.0.2;7002;Zwei\n"));
}

// A window's place is read as far as its values are usable; writing it keeps the rest of the file.
TEST_F(SettingsStoreTest, WindowPlacesComeBackAndUnusableValuesAreUnset)
{
    // Mixes usable and unusable values for one window. A negative height and 1e300 are numbers and
    // are taken as they are; "breit" is not, and OptionXTop is missing.
    write("optionen.ini",
          "[Optionen]\r\nOptionen0=1\r\nOptionX=3\r\nOptionXWidth=breit\r\n"
          "OptionXHeight=-4500\r\nOptionXLeft=1e300\r\nOptionY=normal\r\nOptionYTop=15,5\r\n");
    SettingsStore store(m_tables, m_paths, m_ui);
    const SettingsStore::WindowPlace x = store.loadWindowPlace(QStringLiteral("OptionX"));
    // State 3 is a number but no known state, so it gives -1, just like the word "normal" and the
    // missing OptionZ below.
    EXPECT_EQ(x.state, -1);
    EXPECT_FALSE(x.width.has_value());
    EXPECT_EQ(x.height, std::optional<double>(-4500));
    EXPECT_EQ(x.left, std::optional<double>(1e300));
    EXPECT_FALSE(x.top.has_value());
    EXPECT_EQ(store.loadWindowPlace(QStringLiteral("OptionY")).state, -1);
    EXPECT_EQ(store.loadWindowPlace(QStringLiteral("OptionZ")).state, -1);

    // The numbers are width, height, top and left in this order. All four differ, so a mix-up of
    // two of them shows in the checks below.
    ASSERT_TRUE(store.saveWindowPlace(QStringLiteral("OptionY"), 2, 12000, 9000, 300, -150));
    const SettingsStore::WindowPlace y = store.loadWindowPlace(QStringLiteral("OptionY"));
    EXPECT_EQ(y.state, 2);
    EXPECT_EQ(y.width, std::optional<double>(12000));
    EXPECT_EQ(y.height, std::optional<double>(9000));
    EXPECT_EQ(y.top, std::optional<double>(300));
    EXPECT_EQ(y.left, std::optional<double>(-150));
    EXPECT_EQ(ReadIni(path("optionen.ini"), QStringLiteral("Optionen"), QStringLiteral("Optionen0")),
              QStringLiteral("1"));
    // Saving OptionY must not tidy up the unusable width of OptionX; the text stays in the file as
    // it was.
    EXPECT_EQ(ReadIni(path("optionen.ini"), QStringLiteral("Optionen"), QStringLiteral("OptionXWidth")),
              QStringLiteral("breit"));

    // A write that finds no room keeps the old file whole and says so once.
    const QByteArray old = bytesOf(path("optionen.ini"));
    {
        FileSizeLimit disk;
        disk.set(rlim_t(old.size() / 2));
        EXPECT_FALSE(store.saveWindowPlace(QStringLiteral("OptionY"), 0, 1, 1, 1, 1));
    }
    EXPECT_EQ(bytesOf(path("optionen.ini")), old);
    // The key OptionY, which holds the state, stands for the whole place in the report. The exact
    // list also shows that the unusable values read earlier were not reported.
    EXPECT_EQ(m_ui.calls,
              QStringList(QStringLiteral("consoleLine ---Einstellung konnte nicht gespeichert werden: ") +
                          path("optionen.ini") + QStringLiteral(" [Optionen] OptionY")));
}

// A place written whole or a state alone gives the file the same bytes as writing the keys one by
// one; a state alone keeps the stored place for the window's return.
TEST_F(SettingsStoreTest, APlaceOrAStateAloneIsWrittenAsTheKeysOneByOne)
{
    struct Case
    {
        const char *name;
        QByteArray before;
        int state;
    };
    // Has a full place for OptionX between other keys and a second section, so both replacing
    // values and leaving the neighbours alone are tested.
    const QByteArray stored =
        "[Optionen]\r\nOptionen0=1\r\nOptionX=0\r\nOptionXWidth=6000\r\n"
        "OptionXHeight=4500\r\nOptionXTop=300\r\nOptionXLeft=150\r\n[Andere]\r\nA=1\r\n";
    const Case cases[] = {
        {"place over a stored one", stored, 0},
        {"place into a file without one", "[Andere]\r\nA=1\r\n", 0},
        {"maximised over a stored place", stored, 2},
        {"minimised into a file without a place", "[Optionen]\r\nOptionen0=1\r\n", 1},
    };
    const QString section = QStringLiteral("Optionen");
    const QString prefix = QStringLiteral("OptionX");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This second file is the reference. It starts from the same bytes and gets its keys
        // through WriteIni, one call each.
        write("einzeln.ini", c.before);
        const QString single = path("einzeln.ini");
        // The state goes first, then width, height, top and left. For a file without these keys
        // the order of the calls decides the order of the new lines, so the store has to follow
        // it.
        ASSERT_TRUE(WriteIni(single, section, prefix, QString::number(c.state)));
        // State 0 comes with a place. States 1 and 2 write the state key alone, so a stored width
        // of 6000 has to remain beside OptionX=2.
        if (c.state == 0) {
            ASSERT_TRUE(WriteIni(single, section, prefix + QStringLiteral("Width"), QStringLiteral("4800")));
            ASSERT_TRUE(WriteIni(single, section, prefix + QStringLiteral("Height"), QStringLiteral("3150")));
            ASSERT_TRUE(WriteIni(single, section, prefix + QStringLiteral("Top"), QStringLiteral("360")));
            ASSERT_TRUE(WriteIni(single, section, prefix + QStringLiteral("Left"), QStringLiteral("-180")));
        }

        write("optionen.ini", c.before);
        SettingsStore store(m_tables, m_paths, m_ui);
        if (c.state == 0)
            ASSERT_TRUE(store.saveWindowPlace(prefix, 0, 4800, 3150, 360, -180));
        else
            ASSERT_TRUE(store.saveWindowState(prefix, c.state));
        EXPECT_EQ(bytesOf(path("optionen.ini")), bytesOf(single));
    }
    EXPECT_TRUE(m_ui.calls.isEmpty());

    // A state that finds no room keeps the old file whole and says so once.
    const QByteArray old = bytesOf(path("optionen.ini"));
    {
        FileSizeLimit disk;
        // The old file here is the one left by the last case of the table above.
        disk.set(rlim_t(old.size() / 2));
        EXPECT_FALSE(SettingsStore(m_tables, m_paths, m_ui).saveWindowState(prefix, 2));
    }
    EXPECT_EQ(bytesOf(path("optionen.ini")), old);
    EXPECT_EQ(m_ui.calls,
              QStringList(QStringLiteral("consoleLine ---Einstellung konnte nicht gespeichert werden: ") +
                          path("optionen.ini") + QStringLiteral(" [Optionen] OptionX")));
}

// The recent channels and the channel list's sort give the options file the same bytes as writing
// their keys one by one, each in one replacement; a write that finds no room keeps the old file
// and says so once.
TEST_F(SettingsStoreTest, RecentChannelsAndChannelSortAreWrittenAsTheKeysOneByOne)
{
    enum Which { Recent, Sort };
    struct Case
    {
        const char *name;
        Which which;
        QByteArray before;
        // Plain pointers, so the sort cases can leave the six names out with {}; they are null
        // then and become empty strings below.
        std::array<const char *, 6> recent;
        int sortOrder;
        int sortKey;
    };
    const QByteArray stored = "[Optionen]\r\nOptionen0=1\r\nFAVChan0=Alt\r\nFAVChan1=Zwei\r\n"
                              "SortOrderS=0\r\nSortKeyS=2\r\n[Andere]\r\nA=1\r\n";
    // The names contain =, ; and #, and empty ones stand between filled ones. The last sort case
    // has a negative key and has to create the section first.
    const Case cases[] = {
        {"channels over stored ones",
         Recent,
         stored,
         {"Lobby", "Köln = Mitte", "", "a;b#c", "", "Ende"},
         0,
         0},
        {"channels into a file without any",
         Recent,
         "[Andere]\r\nA=1\r\n",
         {"Lobby", "", "", "", "", ""},
         0,
         0},
        {"no channels left", Recent, stored, {"", "", "", "", "", ""}, 0, 0},
        {"channels into an empty file", Recent, "", {"Lobby", "Bar", "", "", "", ""}, 0, 0},
        {"sort over a stored one", Sort, stored, {}, 1, 3},
        {"sort into a file without one", Sort, "[Optionen]\r\nOptionen0=1\r\n", {}, 0, 0},
        {"sort into a file without the section", Sort, "[Andere]\r\nA=1\r\n", {}, 2, -1},
    };
    const QString section = QStringLiteral("Optionen");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write("einzeln.ini", c.before);
        const QString single = path("einzeln.ini");
        for (size_t i = 0; i < c.recent.size(); ++i)
            m_tables.FAVChan[i] = c.recent[i] ? QString::fromUtf8(c.recent[i]) : QString();
        // The sort is set in the channel cases too. A channel save that also wrote the sort would
        // turn the stored SortKeyS=2 into 0 and fail the comparison.
        m_tables.SortOrderS = c.sortOrder;
        m_tables.SortKeyS = c.sortKey;
        if (c.which == Recent) {
            for (size_t i = 0; i < m_tables.FAVChan.size(); ++i)
                ASSERT_TRUE(WriteIni(single, section, QStringLiteral("FAVChan") + QString::number(i),
                                     m_tables.FAVChan[i]));
        } else {
            // SortOrderS is written before SortKeyS, which fixes the order of the lines where the
            // keys are new.
            ASSERT_TRUE(
                WriteIni(single, section, QStringLiteral("SortOrderS"), QString::number(c.sortOrder)));
            ASSERT_TRUE(WriteIni(single, section, QStringLiteral("SortKeyS"), QString::number(c.sortKey)));
        }

        write("optionen.ini", c.before);
        SettingsStore store(m_tables, m_paths, m_ui);
        ASSERT_TRUE(c.which == Recent ? store.saveRecentChannels() : store.saveChannelSort());
        EXPECT_EQ(bytesOf(path("optionen.ini")), bytesOf(single));
    }
    EXPECT_TRUE(m_ui.calls.isEmpty());

    struct Failing
    {
        const char *name;
        // Lets both saves run through one failure loop although they are different methods of the
        // store.
        std::function<bool(SettingsStore &)> save;
        const char *firstKey;
    };
    const Failing failing[] = {
        {"recent channels", [](SettingsStore &s) { return s.saveRecentChannels(); }, "FAVChan0"},
        {"channel sort", [](SettingsStore &s) { return s.saveChannelSort(); }, "SortOrderS"},
    };
    // Six names of 1000 characters make the new content far larger than half the old file, so the
    // write cannot fit under the limit.
    m_tables.FAVChan.fill(QString(1000, u'x'));
    m_tables.SortOrderS = 123456789;
    m_tables.SortKeyS = 987654321;
    for (const Failing &f : failing) {
        SCOPED_TRACE(f.name);
        // Puts the stored file back and clears the reports, so neither failure is judged by what
        // the one before it left.
        write("optionen.ini", stored);
        m_ui.calls.clear();
        {
            FileSizeLimit disk;
            disk.set(rlim_t(stored.size() / 2));
            SettingsStore store(m_tables, m_paths, m_ui);
            EXPECT_FALSE(f.save(store));
        }
        EXPECT_EQ(bytesOf(path("optionen.ini")), stored);
        EXPECT_EQ(m_ui.calls,
                  QStringList(QStringLiteral("consoleLine ---Einstellung konnte nicht gespeichert werden: ") +
                              path("optionen.ini") + QStringLiteral(" [Optionen] ") +
                              QString::fromLatin1(f.firstKey)));
    }
}

// The settings files lie where the program has always looked for them, with or without a closing
// slash on the program folder; the browser path is not among them.
TEST(SettingsFilePaths, AreNamedInsideTheProgramFolder)
{
    // Both spellings of the folder have to give the same paths; simply appending would lose a
    // slash in one case or double it in the other.
    for (const QString &folder : {QStringLiteral("/opt/kovra"), QStringLiteral("/opt/kovra/")}) {
        SCOPED_TRACE(folder.toStdString());
        Paths paths;
        // Set beforehand to show that setFilePaths() leaves it alone.
        paths.BrowserPfad = QStringLiteral("/usr/bin/browser");
        SettingsStore::setFilePaths(paths, folder);
        EXPECT_EQ(paths.LayoutPfad, QStringLiteral("/opt/kovra/Layouts/"));
        EXPECT_EQ(paths.UsersPfad, QStringLiteral("/opt/kovra/Users.ini"));
        EXPECT_EQ(paths.ScriptPfad, QStringLiteral("/opt/kovra/script/standard.kov"));
        EXPECT_EQ(paths.SoundsPfad, QStringLiteral("/opt/kovra/inis/sounds.ini"));
        EXPECT_EQ(paths.FixTextsPfad, QStringLiteral("/opt/kovra/inis/kovs.ini"));
        EXPECT_EQ(paths.PersonalsPfad, QStringLiteral("/opt/kovra/inis/personals.ini"));
        EXPECT_EQ(paths.TextbasePfad, QStringLiteral("/opt/kovra/inis/textbase.ini"));
        EXPECT_EQ(paths.OptionsPfad, QStringLiteral("/opt/kovra/inis/optionen.ini"));
        EXPECT_EQ(paths.ProxyPfad, QStringLiteral("/opt/kovra/inis/proxy.ini"));
        EXPECT_EQ(paths.BrowserPfad, QStringLiteral("/usr/bin/browser"));
    }
}

namespace {

// A scheme where every value differs from the next and from the defaults.
ColourScheme richScheme()
{
    // Builds the values by formula so that neighbours differ: style 0 gets colour -7 and style 1
    // gets 65786. Bold is set for even numbers, italic for multiples of 3, underline for multiples
    // of 5; style 3 is therefore italic only.
    ColourScheme s;
    for (int i = 0; i < kSchemeStyleCount; ++i)
        s.styles[size_t(i)] = {qint32(i * 65793 - 7), i % 2 == 0, i % 3 == 0, i % 5 == 0};
    // Puts the lowest 32-bit value into the round trip, the edge at which parsing by way of a
    // positive number would overflow.
    s.styles[3].colour = std::numeric_limits<qint32>::min();
    const char *const fonts[kSchemeViewCount] = {"Arial", "DejaVu Sans", "Büro = Schrift", "", "Mono"};
    for (int f = 0; f < kSchemeViewCount; ++f) {
        s.backColours[size_t(f)] = 16777215 - f;
        s.fonts[size_t(f)] = QString::fromUtf8(fonts[f]);
        // View 3 has neither font nor size. A size of 0 in a file is not taken over, so it comes
        // back as 0 because the scheme loaded into starts with 0.
        s.sizes[size_t(f)] = f == 3 ? 0 : 8 + f;
    }
    s.markedBackColour = 12632256;
    s.listOptions = {1, 0, 1};
    return s;
}

// Goes through the styles one by one so that a failure names the style and the attribute; the
// remaining arrays are compared whole.
void expectSameScheme(const ColourScheme &a, const ColourScheme &b, const char *label)
{
    for (int i = 0; i < kSchemeStyleCount; ++i) {
        const ColourScheme::Style &x = a.styles[size_t(i)];
        const ColourScheme::Style &y = b.styles[size_t(i)];
        EXPECT_EQ(x.colour, y.colour) << label << " style " << i;
        EXPECT_EQ(x.bold, y.bold) << label << " style " << i;
        EXPECT_EQ(x.italic, y.italic) << label << " style " << i;
        EXPECT_EQ(x.underline, y.underline) << label << " style " << i;
    }
    EXPECT_EQ(a.backColours, b.backColours) << label;
    EXPECT_EQ(a.fonts, b.fonts) << label;
    EXPECT_EQ(a.sizes, b.sizes) << label;
    EXPECT_EQ(a.markedBackColour, b.markedBackColour) << label;
    EXPECT_EQ(a.listOptions, b.listOptions) << label;
}

} // namespace

// Adds a layouts folder to the settings fixture, whose constructor has already filled the other
// paths.
class ColourSchemeStoreTest : public SettingsStoreTest
{
protected:
    ColourSchemeStoreTest()
    {
        // Keeps the closing slash, since layout() appends the file name directly.
        m_paths.LayoutPfad = m_dir.filePath(QStringLiteral("Layouts/"));
        QDir().mkpath(m_paths.LayoutPfad);
    }
    QString layout(const char *name) const { return m_paths.LayoutPfad + QString::fromUtf8(name) + ".lay"; }
    // Gives a new store for each call, so a load cannot be served from something the saving store
    // still holds.
    SettingsStore store() { return SettingsStore(m_tables, m_paths, m_ui); }
};

// A stored scheme loads and is written back with the same bytes: the shipped one and one the
// editor saved with every kind of value.
TEST_F(ColourSchemeStoreTest, SchemesComeBackByteForByte)
{
    ASSERT_TRUE(store().saveLayout(QStringLiteral("Reich"), richScheme()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KOVRA_SHIPPED_DATA "/Layouts/Standard.lay"), layout("Standard")));
    for (const char *name : {"Standard", "Reich"}) {
        const QByteArray before = bytesOf(layout(name));
        ColourScheme loaded;
        ASSERT_TRUE(store().loadLayout(QString::fromUtf8(name), loaded)) << name;
        // The second pass saves over the copy made by the first, so no value of Standard may be
        // left in it.
        ASSERT_TRUE(store().saveLayout(QStringLiteral("Kopie"), loaded)) << name;
        EXPECT_EQ(bytesOf(layout("Kopie")), before) << name;
    }
    ColourScheme reich;
    ASSERT_TRUE(store().loadLayout(QStringLiteral("Reich"), reich));
    // Styles 0..4 are user-list rows: their italic is neither written nor read.
    ColourScheme expected = richScheme();
    for (int i = 0; i < 5; ++i)
        expected.styles[size_t(i)].italic = false;
    expectSameScheme(reich, expected, "Reich");
    // Makes sure the saved scheme did have italic set for style 3. Without that, the missing
    // FontItalic3 key would prove nothing.
    EXPECT_TRUE(richScheme().styles[3].italic);
    EXPECT_FALSE(bytesOf(layout("Reich")).contains("FontItalic3="));

    ColourScheme standard;
    ASSERT_TRUE(store().loadLayout(QStringLiteral("Standard"), standard));
    // Checks single values of the shipped file, because a round trip would also succeed if reading
    // and writing mixed up two keys in the same way.
    EXPECT_EQ(standard.styles[0].colour, -2147483630);
    EXPECT_TRUE(standard.styles[1].bold);
    EXPECT_TRUE(standard.styles[25].underline);
    EXPECT_EQ(standard.backColours[4], 15788264);
    EXPECT_EQ(standard.fonts[2], QStringLiteral("Arial"));
    EXPECT_EQ(standard.sizes[2], 9);
    EXPECT_EQ(standard.listOptions, (std::array<int, 3>{0, 0, 1}));
    EXPECT_TRUE(m_ui.calls.isEmpty()) << m_ui.calls.join(u'\n').toStdString();
}

// A scheme file that is broken, partial or holds values that make no sense sets what it can;
// every other value keeps what the caller filled in, and the file is not touched.
TEST_F(ColourSchemeStoreTest, UnusableValuesKeepWhatTheCallerFilledIn)
{
    // Every case starts from the rich scheme and not from defaults, so a value that was reset
    // instead of kept is noticed.
    const ColourScheme before = richScheme();
    // A named array, so that sizeof counts past the zero byte at its start; the 1 taken off below
    // is the terminator.
    static constexpr char kBinary[] = "\x00\x01\xff[Laymatrix\r\nForeColor1=5";
    struct Case
    {
        const char *name;
        QByteArray bytes;
        std::function<void(ColourScheme &)> expected; // applied to `before`
    };
    // In "bad values" two colours leave the 32-bit range, -2147483649 by just one, and the sizes
    // are zero, too large or negative. FontItalic2=True is a valid flag, but style 2 is a
    // user-list row whose italic is not read.
    const Case cases[] = {
        {"binary", QByteArray(kBinary, sizeof kBinary - 1), [](ColourScheme &) {}},
        {"no file", QByteArray(), [](ColourScheme &) {}},
        {"partial", "[Laymatrix]\r\nForeColor7=255\r\nBackColor2=0\r\nFont1=Serif\r\n",
         [](ColourScheme &s) {
             s.styles[7].colour = 255;
             s.backColours[2] = 0;
             s.fonts[1] = QStringLiteral("Serif");
         }},
        {"bad values",
         "[Laymatrix]\r\nForeColor0=rot\r\nForeColor1=99999999999\r\nForeColor2=-2147483649\r\n"
         "FontBold1=vielleicht\r\nFontItalic2=True\r\nSize0=0\r\nSize1=5000\r\nSize2=-3\r\n"
         "Font3=\r\nBackColor5=x\r\noUserliste=ja\r\n",
         [](ColourScheme &) {}},
        {"other spellings",
         "[Laymatrix]\r\nForeColor5=12.5\r\nFontBold5=wahr\r\nFontItalic6=FALSCH\r\nFontUnderline7=-1\r\n"
         "Size4=10.3\r\noUserliste=-1\r\noSingleSelect=2\r\noPoints=3\r\n",
         [](ColourScheme &s) {
             // The fraction is dropped: 12.5 gives 12.
             s.styles[5].colour = 12;
             // Style 5 starts without bold, style 6 with italic and style 7 without underline, so
             // "wahr", "FALSCH" and -1 each have to change something to pass.
             s.styles[5].bold = true;
             s.styles[6].italic = false;
             s.styles[7].underline = true;
             // The size is read in single precision and then widened, so it equals double(10.3f)
             // and not 10.3.
             s.sizes[4] = double(10.3f);
             s.listOptions = {1, 1, 0};
         }},
    };
    for (const Case &c : cases) {
        // Without this the "no file" case would find the file written by the case before it.
        QFile::remove(layout("Fall"));
        if (!c.bytes.isNull())
            write("Layouts/Fall.lay", c.bytes);
        ColourScheme loaded = before;
        // Even a missing file counts as a successful load; false is for names that cannot be used,
        // as tested further below.
        ASSERT_TRUE(store().loadLayout(QStringLiteral("Fall"), loaded)) << c.name;
        ColourScheme expected = before;
        c.expected(expected);
        expectSameScheme(loaded, expected, c.name);
        // A null array means no file was written, as opposed to an empty one, so there are no
        // bytes to compare.
        if (!c.bytes.isNull()) {
            EXPECT_EQ(bytesOf(layout("Fall")), c.bytes) << c.name;
        }
    }
}

// A save that cannot be written keeps the old file whole and says so once.
TEST_F(ColourSchemeStoreTest, AFailedSchemeSaveKeepsTheOldFile)
{
    ASSERT_TRUE(store().saveLayout(QStringLiteral("Abend"), richScheme()));
    const QByteArray old = bytesOf(layout("Abend"));
    {
        FileSizeLimit disk;
        disk.set(rlim_t(old.size() / 2));
        // Saves a default scheme over the rich one, so a partly written file could not pass for
        // the old one.
        EXPECT_FALSE(store().saveLayout(QStringLiteral("Abend"), ColourScheme()));
    }
    EXPECT_EQ(bytesOf(layout("Abend")), old);
    EXPECT_EQ(m_ui.calls,
              QStringList(QStringLiteral("consoleLine ---Einstellung konnte nicht gespeichert werden: ") +
                          layout("Abend") + QStringLiteral(" [Laymatrix] ForeColor0")));
}

// A name that would not make a file of its own in the layouts folder reads, writes and deletes
// nothing, wherever it points.
TEST_F(ColourSchemeStoreTest, UnusableNamesAreRefused)
{
    // Two files are there to be hit: x.lay among the layouts and x.lay one level up, which "../x"
    // would reach if names were simply joined to the folder.
    ASSERT_TRUE(store().saveLayout(QStringLiteral("x"), richScheme()));
    write("x.lay", "[Laymatrix]\r\nForeColor0=1\r\n");
    // Lists both folders, so a file created or deleted in either of them is noticed.
    const QStringList before =
        QDir(m_dir.path()).entryList(QDir::Files) + QDir(m_paths.LayoutPfad).entryList();
    // Both kinds of slash are refused, and two dots in a row are refused even inside a word, as in
    // "Lay..out". A single dot as in "Grün.2" is allowed.
    for (const char *name : {"", "../x", "a/b", "a\\b", "..", "Lay..out"}) {
        const QString n = QString::fromUtf8(name);
        EXPECT_FALSE(SettingsStore::usableLayoutName(n)) << name;
        ColourScheme loaded;
        EXPECT_FALSE(store().loadLayout(n, loaded)) << name;
        // A refused load leaves the scheme as it was handed in, here with its defaults.
        expectSameScheme(loaded, ColourScheme(), name);
        EXPECT_FALSE(store().saveLayout(n, richScheme())) << name;
        QString error;
        EXPECT_FALSE(store().deleteLayout(n, &error)) << name;
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files) + QDir(m_paths.LayoutPfad).entryList(), before);
    for (const char *name : {"Standard", "Mein Schema", "Grün.2"})
        EXPECT_TRUE(SettingsStore::usableLayoutName(QString::fromUtf8(name))) << name;
}

// The list holds every scheme file once, in an order that does not depend on the system; a name
// saved in another spelling takes over the entry and the file instead of making a second one.
TEST_F(ColourSchemeStoreTest, TheListFollowsTheFilesAndTheLastSpelling)
{
    // Two of the files must not be listed: .lay has no name before its ending, and c.txt has
    // another ending.
    for (const char *file : {"Layouts/b.lay", "Layouts/Abend.lay", "Layouts/.lay", "Layouts/c.txt",
                             "Layouts/Standard.lay", "Layouts/zwei.lay"})
        write(file, "[Laymatrix]\r\n");
    SettingsStore s = store();
    QStringList names = s.layoutNames();
    // Upper and lower case do not count for the order: by character code "b" would come after
    // "Standard".
    EXPECT_EQ(names, (QStringList{"Abend", "b", "Standard", "zwei"}));

    // Written after the list was read, so the list still says zwei while both spellings exist as
    // files.
    write("Layouts/Zwei.lay", "[Laymatrix]\r\nForeColor0=1\r\n");
    s.takeLayoutSpelling(names, QStringLiteral("ABEND"));
    s.takeLayoutSpelling(names, QStringLiteral("Neu"));
    // A file of the new spelling exists: the old one is not renamed over it.
    s.takeLayoutSpelling(names, QStringLiteral("Zwei"));
    // A new spelling takes the place of the old entry, and a new name goes to the end without
    // sorting. The checks after this show that Abend was renamed, while Neu got an entry but no
    // file.
    EXPECT_EQ(names, (QStringList{"ABEND", "b", "Standard", "Zwei", "Neu"}));
    for (const char *name : {"ABEND", "zwei", "Zwei"})
        EXPECT_TRUE(QFileInfo::exists(layout(name))) << name;
    EXPECT_FALSE(QFileInfo::exists(layout("Abend")));
    EXPECT_FALSE(QFileInfo::exists(layout("Neu")));

    QString error;
    EXPECT_TRUE(s.deleteLayout(QStringLiteral("b"), &error));
    EXPECT_FALSE(QFileInfo::exists(layout("b")));
    // Deleting the same name again fails and fills the error text, so a missing file is not passed
    // off as deleted.
    EXPECT_FALSE(s.deleteLayout(QStringLiteral("b"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// The script file is read in its encoding with any line ends, and written back with the bytes it
// came from; a character the encoding cannot hold is named, not silently dropped.
TEST_F(SettingsStoreTest, TheScriptFileComesBackInItsEncoding)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        QString text;
        QByteArray written; // what writing the text with CR LF line ends gives
    };
    // A null text skips the text check, and a null "written" has the expected bytes derived from
    // the file. The shipped script uses both, so it can change without an edit here.
    const Case cases[] = {
        {"shipped", bytesOf(QStringLiteral(KOVRA_SHIPPED_DATA "/script/standard.kov")), QString(),
         QByteArray()},
        {"windows-1252", "Gr\xfc\xdf \x80\r\n[on:join]\r\n", QStringLiteral("Grüß €\n[on:join]\n"),
         "Gr\xfc\xdf \x80\r\n[on:join]\r\n"},
        {"mixed line ends", "a\nb\rc\r\nd", QStringLiteral("a\nb\nc\nd"), "a\r\nb\r\nc\r\nd"},
        {"empty", "", QString(), ""},
    };
    for (const Case &c : cases) {
        write("script.kov", c.file);
        const std::optional<QString> text = SettingsStore::readScript(path("script.kov"));
        ASSERT_TRUE(text.has_value()) << c.name;
        if (!c.text.isNull()) {
            EXPECT_EQ(*text, c.text) << c.name;
        }
        QString withCrLf = *text;
        // Reading has turned CR LF and lone CR into line feeds, so no CR is left that this could
        // double.
        withCrLf.replace(u'\n', QLatin1String("\r\n"));
        QString lost;
        ASSERT_TRUE(SettingsStore::writeScript(path("kopie.kov"), withCrLf, &lost)) << c.name;
        EXPECT_TRUE(lost.isEmpty()) << c.name;
        QByteArray expected = c.written.isNull() ? c.file : c.written;
        // The order of the replacements matters: if lone CRs went first, a CR LF would become two
        // line feeds and then two line ends.
        if (c.written.isNull())
            expected.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
        EXPECT_EQ(bytesOf(path("kopie.kov")), expected) << c.name;
    }
    // An empty path and a missing file give no value, while the empty file above gives an empty
    // text. Callers can tell the two apart.
    EXPECT_FALSE(SettingsStore::readScript(QString()).has_value());
    EXPECT_FALSE(SettingsStore::readScript(path("fehlt.kov")).has_value());

    QString lost;
    // Succeeds although the arrow does not fit the encoding. The file gets a ? in its place, and
    // the caller learns of it only through "lost".
    ASSERT_TRUE(SettingsStore::writeScript(path("kopie.kov"), QStringLiteral("Pfeil → ok"), &lost));
    EXPECT_EQ(lost, QStringLiteral("→"));
    EXPECT_EQ(bytesOf(path("kopie.kov")), QByteArray("Pfeil ? ok"));
}

// A script that cannot be written keeps the old file whole.
TEST_F(SettingsStoreTest, AFailedScriptWriteKeepsTheOldFile)
{
    const QByteArray old = "[on:join]\r\nalt\r\n";
    write("script.kov", old);
    QString lost;
    {
        FileSizeLimit disk;
        disk.set(rlim_t(old.size() / 2));
        // The old script has 16 bytes, so the limit is 8 and the 200 characters cannot fit.
        EXPECT_FALSE(SettingsStore::writeScript(path("script.kov"), QString(200, u'x'), &lost));
    }
    EXPECT_EQ(bytesOf(path("script.kov")), old);
    // The second way to fail, with no folder to write into, is reported by the return value as
    // well.
    EXPECT_FALSE(SettingsStore::writeScript(m_dir.filePath(QStringLiteral("fehlt/script.kov")),
                                            QStringLiteral("x"), &lost));
}
