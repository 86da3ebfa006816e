// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ProgramFixture.h"

#include "core/common/PasswordCipher.h"
#include "core/common/Settings.h"
#include "core/platform/Files.h"
#include "core/platform/ProfileIni.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"
#include "platform/Modules.h"
#include "support/FakeSecretStore.h"
#include "support/PrivateBus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <iostream>

#include <sys/stat.h>

namespace {

// The section that holds the profiles. Its keys are Nick, Kenn and KSav, each with the profile's
// number appended, as in "Nick7".
const QString kSection = QStringLiteral("Profil");

// Works out the expected file text with the cipher and key constant from PasswordCipher.h.
// Comparing it with the file relies on equal passwords giving equal text.
QString enciphered(const QString &password)
{
    return PC1Encrypt(password, QString::fromLatin1(kPasswordKey));
}

} // namespace

class ProfilesTest : public ProgramFixture
{
protected:
    MainMdi &main() { return prog().mainMdi(); }
    aOptionen &options() { return prog().options(); }
    QString users() const { return path(QStringLiteral("Users.ini")); }
    // Reads from the file and not from the loaded table, so it shows what a later start would
    // find. value("Kenn", 50) reads the key "Kenn50".
    QString value(const char *key, int i)
    {
        return ReadIni(users(), kSection, QLatin1String(key) + QString::number(i));
    }
    // Prepares the file before MDIForm_Load reads it. A failed write ends this helper alone; the
    // test itself continues.
    void put(const char *key, int i, const QString &v)
    {
        ASSERT_TRUE(WriteIni(users(), kSection, QLatin1String(key) + QString::number(i), v));
    }
    QStringList listed()
    {
        QStringList nicks;
        for (int i = 0; i < options().Com2[0]->count(); ++i)
            nicks << options().Com2[0]->itemText(i);
        return nicks;
    }
    // Simulates a new start in the same directory, so files written earlier are found again.
    // References taken from prog(), main() or options() before the call are no longer valid after
    // it.
    void restart()
    {
        // The old program is destroyed before the new one is built, so the two do not work on the
        // same files at the same time.
        m_program.reset();
        m_program = std::make_unique<Program>(m_dir->filePath(QStringLiteral("kovra")),
                                              m_dir->filePath(QStringLiteral("registry.ini")));
        // The handler belongs to the program object and has to be set again for the new one. It
        // answers message boxes with OK, so none of them waits for a user.
        m_program->msgBoxHandler = [](const MsgRequest &) { return MsgResult{BtnOkOnly, true, {}}; };
    }
    // The login page as the user leaves it when the login is accepted.
    void login(const QString &nick, const QString &password, bool saveNick, bool savePassword)
    {
        // Fills in the fields and calls SaveUsers directly; no server takes part. MDIForm_Load has
        // to come first, as it does in the tests here, because it loads the profiles that the save
        // then matches against.
        options().Com2[0]->setEditText(nick);
        options().Com3->setText(password);
        options().Check2->setChecked(saveNick);
        options().Check3->setChecked(savePassword);
        main().SaveUsers();
    }
};

TEST_F(ProfilesTest, LoadUsersFillsTheTableAndTheLoginPage)
{
    // Entries 1 and 4 are usable, 3 is missing, and 2 has a password but no nick. The gap shows
    // that a loaded profile keeps its number instead of moving up.
    put("Nick", 1, QStringLiteral("Bea"));
    put("Kenn", 1, enciphered(QStringLiteral("pw eins")));
    put("KSav", 1, QStringLiteral("True"));
    put("Kenn", 2, enciphered(QStringLiteral("ohne Nick"))); // a profile without a nick is skipped
    put("Nick", 4, QStringLiteral("Carl"));
    put("KSav", 4, QStringLiteral("False"));
    // Entry 0 is the profile used last. It fills the login page, here with a different password
    // than a profile of the same name would.
    put("Nick", 0, QStringLiteral("Carl"));
    put("Kenn", 0, enciphered(QStringLiteral("zuletzt")));
    put("KSav", 0, QStringLiteral("False"));
    ASSERT_TRUE(main().MDIForm_Load());

    const auto &t = prog().tables().ProfileTable;
    EXPECT_EQ(t[1].Nick, QStringLiteral("Bea"));
    EXPECT_EQ(t[1].Kenn, QStringLiteral("pw eins"));
    EXPECT_TRUE(t[1].KSav);
    EXPECT_EQ(t[2].Nick, QString());
    // The password that stood in Kenn2 is not taken over either: without a nick the whole entry
    // stays empty.
    EXPECT_EQ(t[2].Kenn, QString());
    EXPECT_EQ(t[4].Nick, QStringLiteral("Carl"));
    EXPECT_FALSE(t[4].KSav);
    EXPECT_EQ(t[0].Nick, QString()); // entry 0 is set by saving only
    // Carl stands in entries 0 and 4 but appears once, and the skipped entry leaves no blank line
    // in the list.
    EXPECT_EQ(listed(), QStringList({"Bea", "Carl"}));
    EXPECT_EQ(options().Com2[0]->currentText(), QStringLiteral("Carl"));
    // Taken from entry 0. The field is filled from the password text even though KSav0 is False;
    // that flag decides the tick of Check3 below.
    EXPECT_EQ(options().Com3->text(), QStringLiteral("zuletzt"));
    EXPECT_FALSE(options().Check3->isChecked());
    EXPECT_TRUE(options().Command8->isEnabled());
}

TEST_F(ProfilesTest, WithoutUsersIniTheProfilesAreEmpty)
{
    ASSERT_TRUE(main().MDIForm_Load());
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(options().Com2[0]->currentText(), QString());
    EXPECT_EQ(options().Com3->text(), QString());
    // Command8 depends on there being profiles: it is enabled in the test with two of them and
    // disabled here.
    EXPECT_FALSE(options().Command8->isEnabled());
    // Loading alone does not create the file; in these tests it comes into being with the first
    // save.
    EXPECT_FALSE(QFile::exists(users()));
}

TEST_F(ProfilesTest, SavingWritesAllEntriesOwnerOnlyWithEncipheredPasswords)
{
    ASSERT_TRUE(main().MDIForm_Load());
    login(QStringLiteral("Tester"), QStringLiteral("geheim"), true, true);

    QStringList keys;
    // 51 entries with three keys each make 153 keys. The comparison includes their order, Nick,
    // Kenn and KSav for each number, and so proves that unused entries are written too.
    for (int i = 0; i <= 50; ++i)
        keys << QStringLiteral("Nick%1").arg(i) << QStringLiteral("Kenn%1").arg(i)
             << QStringLiteral("KSav%1").arg(i);
    EXPECT_EQ(ProfileIni::keys(users(), kSection), keys);
    // Without a profile of that nick, the last free entry takes it.
    for (int i : {0, 50}) {
        // One save writes the profile twice: to 0 as the one used last and to 50 as its place in
        // the table. Free places are taken from the end, which leaves entry 1 empty below.
        EXPECT_EQ(value("Nick", i), QStringLiteral("Tester"));
        EXPECT_EQ(value("Kenn", i), enciphered(QStringLiteral("geheim")));
        EXPECT_EQ(value("KSav", i), QStringLiteral("True"));
    }
    // Guards the comparison above: if the cipher returned its input unchanged, the two would still
    // be equal.
    EXPECT_NE(value("Kenn", 0), QStringLiteral("geheim"));
    EXPECT_EQ(value("Nick", 1), QString());
    EXPECT_EQ(value("KSav", 1), QStringLiteral("False"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Tester")});

    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(users()).constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type. 0600 means read and write for
    // the owner and nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ProfilesTest, ANickInOtherCaseUpdatesItsProfile)
{
    put("Nick", 7, QStringLiteral("Bea"));
    put("Kenn", 7, enciphered(QStringLiteral("alt")));
    ASSERT_TRUE(main().MDIForm_Load());
    // "BEA" finds the profile "Bea" in entry 7 regardless of case, so that entry is overwritten
    // with the new spelling and password, and entry 50 stays free.
    login(QStringLiteral("BEA"), QStringLiteral("neu"), true, true);
    EXPECT_EQ(value("Nick", 7), QStringLiteral("BEA"));
    EXPECT_EQ(value("Kenn", 7), enciphered(QStringLiteral("neu")));
    EXPECT_EQ(value("Nick", 50), QString());
    EXPECT_EQ(listed(), QStringList({"Bea", "BEA"})); // the list compares exactly
}

TEST_F(ProfilesTest, WithFiftyProfilesANewNickReplacesTheLast)
{
    // Fills entries 1 to 50 and leaves no free place. The new nick then takes entry 50 and Nick50
    // is lost, while its neighbour 49 stays as it was.
    for (int i = 1; i <= 50; ++i)
        put("Nick", i, QStringLiteral("Nick%1").arg(i));
    ASSERT_TRUE(main().MDIForm_Load());
    login(QStringLiteral("Neu"), QStringLiteral("pw"), true, true);
    EXPECT_EQ(value("Nick", 50), QStringLiteral("Neu"));
    EXPECT_EQ(value("Nick", 49), QStringLiteral("Nick49"));
}

TEST_F(ProfilesTest, NotSavingTheNickRemovesItsProfileAndKeepsTheLastUsed)
{
    put("Nick", 2, QStringLiteral("Bea"));
    put("Kenn", 2, enciphered(QStringLiteral("pw")));
    put("KSav", 2, QStringLiteral("True"));
    put("Nick", 3, QStringLiteral("Carl"));
    ASSERT_TRUE(main().MDIForm_Load());
    // The first login makes Carl the nick used last. The second one, for bea without saving the
    // nick, clears entry 2 despite the different case but leaves entry 0 with Carl.
    login(QStringLiteral("Carl"), QStringLiteral("pw3"), true, true);
    login(QStringLiteral("bea"), QStringLiteral("pw"), false, true);
    EXPECT_EQ(value("Nick", 2), QString());
    EXPECT_EQ(value("Kenn", 2), QString());
    EXPECT_EQ(value("KSav", 2), QStringLiteral("False"));
    EXPECT_EQ(value("Nick", 0), QStringLiteral("Carl"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Carl")});
    // The nick has left the list, yet the edit line still shows it as typed.
    EXPECT_EQ(options().Com2[0]->currentText(), QStringLiteral("bea"));
}

TEST_F(ProfilesTest, NotSavingThePasswordStoresItEmpty)
{
    ASSERT_TRUE(main().MDIForm_Load());
    login(QStringLiteral("Tester"), QStringLiteral("geheim"), true, false);
    EXPECT_EQ(value("Nick", 0), QStringLiteral("Tester"));
    // The nick is still saved, in entry 0 and in its own profile; the password is left out of
    // both.
    EXPECT_EQ(value("Kenn", 0), QString());
    EXPECT_EQ(value("KSav", 0), QStringLiteral("False"));
    EXPECT_EQ(value("Kenn", 50), QString());
}

TEST_F(ProfilesTest, SavingTheSameProfileTwiceLeavesTheFileAsItWas)
{
    ASSERT_TRUE(main().MDIForm_Load());
    login(QStringLiteral("Tester"), QStringLiteral("geheim"), true, true);
    QByteArray first;
    ASSERT_TRUE(Files::readAll(users(), &first));
    // The second save finds the nick in entry 50 and writes it there again. If it took another
    // free place, entry 49 would be filled and the bytes would differ.
    login(QStringLiteral("Tester"), QStringLiteral("geheim"), true, true);
    QByteArray second;
    ASSERT_TRUE(Files::readAll(users(), &second));
    EXPECT_EQ(second, first);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Tester")});
}

TEST_F(ProfilesTest, SavedProfilesComeBackAtTheNextStart)
{
    ASSERT_TRUE(main().MDIForm_Load());
    // An umlaut and the characters "#" and ";", which can start a comment in an INI file, have to
    // survive the cipher, the file and the new start.
    login(QStringLiteral("Tester"), QStringLiteral("ä#ß;x"), true, true);
    restart();
    ASSERT_TRUE(main().MDIForm_Load());
    EXPECT_EQ(prog().tables().ProfileTable[50].Kenn, QStringLiteral("ä#ß;x"));
    EXPECT_EQ(options().Com2[0]->currentText(), QStringLiteral("Tester"));
    EXPECT_EQ(options().Com3->text(), QStringLiteral("ä#ß;x"));
    EXPECT_TRUE(options().Check3->isChecked());
}

// Saved passwords go to the desktop's secret store when there is one; Users.ini then keeps the
// nick with an empty password field.
class StoredPasswordsTest : public ProfilesTest
{
protected:
    void SetUp() override
    {
        // The fake is installed before the base setup, so whatever that setup creates already
        // meets this store. TearDown goes the opposite way and exchanges the store once the base
        // fixture is down.
        m_store = FakeSecretStore::install(true);
        ProfilesTest::SetUp();
    }
    void TearDown() override
    {
        ProfilesTest::TearDown();
        SecretStore::replace(SecretStore::none());
    }
    // Lets the store answer everything asked so far (and what those answers ask in turn).
    void settle()
    {
        // The answers arrive through the event loop. An answer may lead to another question, hence
        // the loop until nothing is open; with nothing asked it returns at once. A question left
        // unanswered would keep it running.
        while (m_store->unanswered > 0)
            QCoreApplication::processEvents();
    }
    // isHidden() gives the note's own state. isVisible() would also be false whenever the options
    // window around it is not on the screen.
    bool noteShown() { return !options().PasswordNote->isHidden(); }

    // Shared with the installed fake. Tests steer it through `present` and `entries` and read
    // `asked` to learn whether the store was consulted.
    std::shared_ptr<FakeSecretStore::State> m_store;
};

TEST_F(StoredPasswordsTest, WhereTheFileAndTheStoreKeepASavedPassword)
{
    // The same login with and without a store: `kenn` and `inStore` say where the password must
    // end up, `note` whether the login page shows its hint.
    struct Case
    {
        const char *name;
        bool present;
        QString kenn; // Users.ini's password field once the store has answered
        bool inStore;
        bool note;
    };
    const Case cases[] = {
        {"store there", true, QString(), true, false},
        {"no store", false, enciphered(QStringLiteral("geheim")), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_store->present = c.present;
        m_store->entries.clear();
        // A new program is needed for each case, because a running one remembers what it has
        // learned about the store.
        restart();
        QFile::remove(users());
        ASSERT_TRUE(main().MDIForm_Load());
        login(QStringLiteral("Anna"), QStringLiteral("geheim"), true, true);
        // The save does not wait for the store: until it has taken the password, the file keeps
        // it enciphered.
        EXPECT_EQ(value("Kenn", 0), enciphered(QStringLiteral("geheim")));
        settle();
        for (int i : {0, 50}) {
            EXPECT_EQ(value("Nick", i), QStringLiteral("Anna"));
            EXPECT_EQ(value("Kenn", i), c.kenn);
            EXPECT_EQ(value("KSav", i), QStringLiteral("True"));
        }
        // The store files the password under the nick in lower case, so Anna becomes "anna". For a
        // missing key value() returns an empty string, which is what the case without a store
        // expects.
        EXPECT_EQ(m_store->entries.value(QStringLiteral("anna")),
                  c.inStore ? QStringLiteral("geheim") : QString());
        EXPECT_EQ(noteShown(), c.note);
        // The text is the same in both cases; the hint is switched by showing or hiding the label.
        EXPECT_EQ(
            options().PasswordNote->text().contains(QStringLiteral("nur verschleiert, nicht geschützt")),
            true);

        // At the next start the password is back on the login page and in the profile.
        restart();
        ASSERT_TRUE(main().MDIForm_Load());
        settle();
        // The result is the same from either source: the first case gets the password back from
        // the store, the second from the enciphered field in the file.
        EXPECT_EQ(prog().tables().ProfileTable[50].Kenn, QStringLiteral("geheim"));
        EXPECT_EQ(options().Com3->text(), QStringLiteral("geheim"));
        EXPECT_EQ(noteShown(), c.note);
    }
}

TEST_F(StoredPasswordsTest, APasswordInTheFileMovesToTheStoreAtTheNextSave)
{
    put("Nick", 3, QStringLiteral("Bea"));
    put("Kenn", 3, enciphered(QStringLiteral("alt")));
    put("KSav", 3, QStringLiteral("True"));
    ASSERT_TRUE(main().MDIForm_Load());
    settle();
    EXPECT_EQ(prog().tables().ProfileTable[3].Kenn, QStringLiteral("alt"));
    // Read as it stands; nothing moves before a save.
    EXPECT_EQ(value("Kenn", 3), enciphered(QStringLiteral("alt")));
    EXPECT_TRUE(m_store->entries.isEmpty());

    // The password is unchanged; saving is what moves it. Afterwards both places in the file are
    // empty, profile 3 and the entry 0 written by this login.
    login(QStringLiteral("Bea"), QStringLiteral("alt"), true, true);
    settle();
    EXPECT_EQ(value("Kenn", 3), QString());
    EXPECT_EQ(value("Kenn", 0), QString());
    EXPECT_EQ(m_store->entries.value(QStringLiteral("bea")), QStringLiteral("alt"));
}

TEST_F(StoredPasswordsTest, APasswordNoLongerSavedLeavesTheStore)
{
    ASSERT_TRUE(main().MDIForm_Load());
    login(QStringLiteral("Anna"), QStringLiteral("geheim"), true, true);
    settle();
    ASSERT_TRUE(m_store->entries.contains(QStringLiteral("anna")));

    // Another password replaces the stored one.
    login(QStringLiteral("ANNA"), QStringLiteral("neu"), true, true);
    settle();
    EXPECT_EQ(m_store->entries.value(QStringLiteral("anna")), QStringLiteral("neu"));
    EXPECT_EQ(value("Kenn", 50), QString());

    // Without the tick for saving, the save also deletes what the store already held for this
    // nick, and KSav50 goes back to False.
    login(QStringLiteral("Anna"), QStringLiteral("neu"), true, false);
    settle();
    EXPECT_FALSE(m_store->entries.contains(QStringLiteral("anna")));
    EXPECT_EQ(value("Kenn", 50), QString());
    EXPECT_EQ(value("KSav", 50), QStringLiteral("False"));
}

TEST_F(StoredPasswordsTest, APasswordTypedBeforeTheStoreAnswersStays)
{
    // KSav is True while there is no Kenn, which is how the file looks once the store has taken a
    // password. Entry 0 names Bea too, so the store's answer would be meant for the login page as
    // well.
    put("Nick", 1, QStringLiteral("Bea"));
    put("KSav", 1, QStringLiteral("True"));
    put("Nick", 0, QStringLiteral("Bea"));
    put("KSav", 0, QStringLiteral("True"));
    m_store->entries.insert(QStringLiteral("bea"), QStringLiteral("aus dem Bund"));
    ASSERT_TRUE(main().MDIForm_Load());
    // Typed while the question is still open, since settle() has not yet run the event loop for
    // the answer.
    options().Com3->setText(QStringLiteral("getippt"));
    settle();
    EXPECT_EQ(options().Com3->text(), QStringLiteral("getippt"));
    // The late answer is not thrown away: it goes into the profile table and merely leaves the
    // typed text alone.
    EXPECT_EQ(prog().tables().ProfileTable[1].Kenn, QStringLiteral("aus dem Bund"));
}

// The real store: QtKeychain on a private session bus, without any secret store or with the
// stand-in Secret Service. libsecret keeps its first session bus for the whole process, so each
// of these tests needs a process of its own (as ctest runs them).
class SecretServiceTest : public ProfilesTest
{
protected:
    void SetUp() override
    {
        // A skip leaves SetUp before the base setup has run. GoogleTest skips the test body but
        // still calls TearDown, which therefore has to cope with a setup that was not completed.
        if (!m_bus.start())
            GTEST_SKIP() << "no dbus-daemon";
        if (m_withStore && !m_bus.addSecretService())
            GTEST_SKIP() << "the stand-in Secret Service did not start";
        // libsecret and Qt reach the session bus named here on first use, which is still to come.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
        // QtKeychain chooses its backend by the desktop environment it detects. With these
        // variables gone the choice does not depend on the desktop the tests are run from.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("KDE_FULL_SESSION");
        qunsetenv("KDE_SESSION_VERSION");
        // Comes after the bus address is set and before the base setup, so the program under test
        // works with the real store on the private bus.
        SecretStore::replace(SecretStore::desktop());
        ProfilesTest::SetUp();
    }
    void TearDown() override
    {
        ProfilesTest::TearDown();
        SecretStore::replace(SecretStore::none());
    }

    // Waits (driven by the event loop) until `done` holds; the store answers through it.
    template <class Done> bool waitFor(Done done)
    {
        // Tests the condition before each round of at most 50 ms, so it returns soon after the
        // condition holds. A minute is the upper limit, which makes a missing answer a failed test
        // instead of an endless wait.
        for (QDeadlineTimer deadline(60000); !deadline.hasExpired();) {
            if (done())
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        // A last look, in case the condition came true during the round in which the time ran out.
        return done();
    }

    // Puts the two written entries into the test log for reading; nothing is checked here.
    void printUsers(const char *label)
    {
        std::cout << "Users.ini, " << label << ":\n";
        for (int i : {0, 50})
            for (const char *k : {"Nick", "Kenn", "KSav"})
                std::cout << "  " << k << i << "=" << value(k, i).toStdString() << "\n";
    }

    PrivateBus m_bus;
    // Read in SetUp, so a derived fixture has to set it earlier, in its constructor.
    bool m_withStore = false;
};

TEST_F(SecretServiceTest, WithoutASecretStoreUsersIniKeepsTheEncipheredPassword)
{
    ASSERT_TRUE(main().MDIForm_Load());
    login(QStringLiteral("Anna"), QStringLiteral("geheim"), true, true);
    // The note appears once the store's absence is known. The file is compared after that, so the
    // enciphered password seen below is the final state and not the one kept while waiting for an
    // answer.
    ASSERT_TRUE(waitFor([this] { return !options().PasswordNote->isHidden(); }));
    printUsers("no secret store");
    EXPECT_EQ(value("Kenn", 0), enciphered(QStringLiteral("geheim")));
    EXPECT_EQ(value("Kenn", 50), enciphered(QStringLiteral("geheim")));
}

class SecretServiceStoreTest : public SecretServiceTest
{
protected:
    SecretServiceStoreTest() { m_withStore = true; }

    // The store's entry of a nick, as QtKeychain files it (service "Kovra", the account as key).
    QString stored(const QString &account)
    {
        const QMap<QString, QString> entries = m_bus.secrets();
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            // The key of an entry is its attributes joined by commas, each as name=value.
            // Comparing whole pieces keeps "user=anna" from matching a longer name such as
            // "user=annabel".
            const QStringList attributes = it.key().split(u',');
            if (attributes.contains(QStringLiteral("server=Kovra")) &&
                attributes.contains(QStringLiteral("user=") + account))
                return it.value();
        }
        // An empty result means that no entry has both attributes.
        return {};
    }
};

TEST_F(SecretServiceStoreTest, ASavedPasswordLivesInTheStoreAndComesBack)
{
    ASSERT_TRUE(main().MDIForm_Load());
    login(QStringLiteral("Anna"), QStringLiteral("geheim ä"), true, true);
    // The field is emptied once the store has taken the password, so this waits for the whole
    // round trip. The save itself returns earlier, with the enciphered text still in the file.
    ASSERT_TRUE(waitFor([this] { return value("Kenn", 50).isEmpty(); }));
    printUsers("secret store");
    for (int i : {0, 50}) {
        EXPECT_EQ(value("Nick", i), QStringLiteral("Anna"));
        EXPECT_EQ(value("Kenn", i), QString());
        EXPECT_EQ(value("KSav", i), QStringLiteral("True"));
    }
    EXPECT_EQ(stored(QStringLiteral("anna")), QStringLiteral("geheim ä"));
    EXPECT_TRUE(options().PasswordNote->isHidden());

    // The next start reads it back from the store.
    restart();
    ASSERT_TRUE(main().MDIForm_Load());
    // The login page starts with an empty password field and is filled by the store's answer, so a
    // filled field is the sign that it came.
    ASSERT_TRUE(waitFor([this] { return !options().Com3->text().isEmpty(); }));
    EXPECT_EQ(options().Com3->text(), QStringLiteral("geheim ä"));
    EXPECT_EQ(prog().tables().ProfileTable[50].Kenn, QStringLiteral("geheim ä"));
    EXPECT_TRUE(options().PasswordNote->isHidden());

    // A password no longer to be saved leaves the store.
    login(QStringLiteral("Anna"), QStringLiteral("geheim ä"), true, false);
    // The entry is deleted through the event loop as well. Since this test stored a single
    // password, the bus has to end up without secrets.
    ASSERT_TRUE(waitFor([this] { return m_bus.secrets().isEmpty(); }));
    EXPECT_EQ(value("Kenn", 50), QString());
    EXPECT_EQ(value("KSav", 50), QStringLiteral("False"));
}

TEST_F(SecretServiceStoreTest, APasswordInUsersIniMovesToTheStoreAtTheNextSave)
{
    put("Nick", 3, QStringLiteral("Bea"));
    put("Kenn", 3, enciphered(QStringLiteral("alt")));
    put("KSav", 3, QStringLiteral("True"));
    ASSERT_TRUE(main().MDIForm_Load());
    // Asked for Bea's password, the store has none: the file's is read as it stands.
    ASSERT_TRUE(waitFor([this] { return prog().tables().ProfileTable[3].Kenn == QStringLiteral("alt"); }));
    // Loading leaves the file as it is; the move happens with the save below.
    EXPECT_EQ(value("Kenn", 3), enciphered(QStringLiteral("alt")));

    login(QStringLiteral("Bea"), QStringLiteral("alt"), true, true);
    ASSERT_TRUE(waitFor([this] { return value("Kenn", 3).isEmpty(); }));
    EXPECT_EQ(value("Kenn", 0), QString());
    EXPECT_EQ(stored(QStringLiteral("bea")), QStringLiteral("alt"));
}

// The store, and with it its module, is asked at start only when a password is saved; otherwise
// when "save password" is ticked or a password is first saved.
TEST_F(StoredPasswordsTest, OnlyASavedPasswordAsksTheStoreAtStart)
{
    // `users` prepares the file after the restart and before the load; `asked` says whether the
    // load must turn to the store.
    struct Case
    {
        const char *name;
        std::function<void()> users; // Users.ini before the start
        bool asked;
    };
    // KSav decides. With False there is no question, and with True there is one whether or not
    // Kenn holds a password. Entry 0 is enough by itself, without a profile of its own.
    const Case cases[] = {
        {"no Users.ini", [] {}, false},
        {"a profile without its password",
         [this] {
             put("Nick", 1, QStringLiteral("Bea"));
             put("KSav", 1, QStringLiteral("False"));
         },
         false},
        {"a password in Users.ini",
         [this] {
             put("Nick", 1, QStringLiteral("Bea"));
             put("Kenn", 1, enciphered(QStringLiteral("alt")));
             put("KSav", 1, QStringLiteral("True"));
         },
         true},
        {"a password in the store",
         [this] {
             put("Nick", 1, QStringLiteral("Bea"));
             put("KSav", 1, QStringLiteral("True"));
         },
         true},
        {"the last nick's password in the store",
         [this] {
             put("Nick", 0, QStringLiteral("Bea"));
             put("KSav", 0, QStringLiteral("True"));
         },
         true},
    };
    // With the store absent, an answer makes the note appear, so the note can serve as a second
    // sign that a question was asked.
    m_store->present = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The new program starts without knowledge of the store; otherwise an answer from an
        // earlier case could make the question unnecessary.
        restart();
        QFile::remove(users());
        c.users();
        // The counter runs on over the cases, so the difference is what counts. The check below
        // leaves open how many questions one start asks.
        const int before = m_store->asked;
        ASSERT_TRUE(main().MDIForm_Load());
        settle();
        EXPECT_EQ(m_store->asked > before, c.asked);
        // Only an answer tells that there is no store.
        EXPECT_EQ(noteShown(), c.asked);
    }
}

TEST_F(StoredPasswordsTest, TickingSavePasswordAsksTheStoreOnce)
{
    m_store->present = false;
    ASSERT_TRUE(main().MDIForm_Load());
    settle();
    ASSERT_TRUE(options().Check3->isChecked()); // ticked for a new nick
    EXPECT_EQ(m_store->asked, 0);
    EXPECT_FALSE(noteShown());
    // click() acts as a user would and toggles the box. This first click removes the tick, which
    // asks nothing; the next one sets it and asks once.
    options().Check3->click();
    EXPECT_EQ(m_store->asked, 0);
    options().Check3->click();
    EXPECT_EQ(m_store->asked, 1);
    settle();
    EXPECT_TRUE(noteShown());
    // Known now: ticking again asks nothing.
    options().Check3->click();
    // The tick is set a second time, yet the count stays at 1 because the earlier answer is
    // remembered, even though it said that there is no store.
    options().Check3->click();
    EXPECT_EQ(m_store->asked, 1);
}

TEST_F(SecretServiceTest, TheKeyringModuleIsLoadedWithTheFirstSavedPassword)
{
    ASSERT_TRUE(main().MDIForm_Load());
    // Lets work queued by the start run first, so a module loaded slightly later would still be
    // caught by the check below.
    QCoreApplication::processEvents();
    // Needs a process in which nothing has loaded the module yet, one more reason why these tests
    // run in processes of their own.
    EXPECT_TRUE(Modules::loadedFrom(QStringLiteral("kovra_secrets")).isEmpty());
    login(QStringLiteral("Anna"), QStringLiteral("geheim"), true, true);
    // The note appears with the answer about the store, and by then the module must have been
    // loaded to give it.
    ASSERT_TRUE(waitFor([this] { return !options().PasswordNote->isHidden(); }));
    EXPECT_FALSE(Modules::loadedFrom(QStringLiteral("kovra_secrets")).isEmpty());
}
