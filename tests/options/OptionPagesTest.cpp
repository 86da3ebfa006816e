// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/MainLoadedFixture.h"

#include "core/Session.h"
#include "core/common/Settings.h"
#include "core/platform/Ansi.h"
#include "core/platform/Files.h"
#include "mainwin/MainMdi.h"
#include "options/OptionsPages.h"
#include "options/aOptionen.h"
#include "platform/FileDialogs.h"
#include "platform/Sound.h"
#include "tools/CommonDia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QStorageInfo>
#include <QTest>

#include <functional>
#include <utility>

namespace {

// snapshot() and changedKeys() both walk this list, so expected key lists follow this file order.
// A settings file that is not named here is not watched by the tests.
const QStringList kSettingsFiles = {"optionen.ini", "proxy.ini", "sounds.ini",
                                    "textbase.ini", "kovs.ini",  "personals.ini"};

// "section/key" -> value of an ini file as it stands on disk.
QMap<QString, QString> iniValues(const QByteArray &bytes)
{
    // Section and key are folded to lower case while the value keeps its case: "Host=socks.lan"
    // under "[Proxy]" becomes "proxy/host" -> "socks.lan". If a key occurs twice in a section, the
    // later line wins.
    QMap<QString, QString> values;
    QString section;
    // Only CR LF ends a line here, so a lone LF would stay inside a value.
    for (QString line : Ansi::decode(bytes).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // This skips lines without "=" (-1) and lines with an empty key (0). Only the first "="
        // splits, so a value may itself contain one.
        if (eq > 0)
            values.insert(section + u'/' + line.left(eq).toLower(), line.mid(eq + 1));
    }
    return values;
}

// A click where a check box really takes it (its centre may lie beside a short caption).
void click(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void typeInto(QLineEdit *box, const QString &text)
{
    // The box is not cleared: the text goes in at the caret. Typing "1" behind a port of "1080"
    // gives "10801". A test that wants to replace the text has to select or clear it first.
    box->setFocus();
    QTest::keyClicks(box, text);
}

} // namespace

// Each test works on the real options dialog, with its pages built and the settings files read
// into m_before. It clicks or types, then compares the dialog's members, the program tables and
// the files with that starting state. Three numberings meet here: SetFrame() takes a row of the
// page list, page() an index into Optionen, and markedPages() reports PageChanged flags. The proxy
// page, for example, is row 1 and index 1 but flag 5, and the sound page is row 7 but index 5.
class OptionPagesTest : public MainLoadedFixture<>
{
protected:
    void SetUp() override
    {
        MainLoadedFixture<>::SetUp();
        // A failed ASSERT inside the base SetUp() leaves only that function, so it has to be asked
        // for here before options() and prog() are used.
        if (HasFatalFailure())
            return;
        options().show();
        options().buildAllPages();
        // The shipped file leaves the log folder empty; the first OK would write the default.
        ASSERT_TRUE(WriteIni(prog().paths().OptionsPfad, QStringLiteral("Optionen"),
                             QStringLiteral("AutoLogPfad"), options().Text5));
        // Taken after the log folder was written, so that this write does not turn up as a change
        // in changedKeys().
        m_before = snapshot();
    }

    template <class Page> Page *page(int frame)
    {
        // The index and the class have to belong together: a page of another class gives nullptr.
        return dynamic_cast<Page *>(options().Optionen[size_t(frame)]);
    }

    QMap<QString, QByteArray> snapshot()
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : kSettingsFiles) {
            QByteArray bytes;
            // The name goes into the map whether or not the read succeeds, so two snapshots hold
            // the same names and can be compared as a whole.
            Files::readAll(path(QStringLiteral("inis/") + name), &bytes);
            files.insert(name, bytes);
        }
        return files;
    }

    // Every value that differs from the files at the start, as "file:section/key=value".
    QStringList changedKeys()
    {
        // The result is ordered by file as in kSettingsFiles and within a file by key as text, so
        // expected lists must be in that order. Only keys that are in the file now are visited: a
        // key that has gone is not listed, but comparing whole snapshots shows it.
        QStringList changed;
        const QMap<QString, QByteArray> now = snapshot();
        for (const QString &name : kSettingsFiles) {
            const auto before = iniValues(m_before.value(name));
            const auto after = iniValues(now.value(name));
            for (auto it = after.cbegin(); it != after.cend(); ++it) {
                // The default stands for "key was not there". With an empty default, a new key
                // with an empty value, such as "wordmatch/wort2=", would look unchanged.
                if (before.value(it.key(), QStringLiteral("\x01")) != it.value())
                    changed << name + u':' + it.key() + u'=' + it.value();
            }
        }
        return changed;
    }

    int markedPages()
    {
        // One bit for each page flag, so a single comparison also proves that no other page is
        // marked: flag 4 alone gives 16, and no marked page gives 0.
        int marked = 0;
        for (int i = 0; i < 16; ++i)
            marked |= options().PageChanged[size_t(i)] ? 1 << i : 0;
        return marked;
    }

    // Baseline for changedKeys(). A test that saves several times takes it anew after each save,
    // or the next comparison would list the older changes as well.
    QMap<QString, QByteArray> m_before;
};

// Every option box of the four option pages: its click reaches its own flag, marks the options
// page, and OK writes that one key; Cancel leaves every file as it was.
TEST_F(OptionPagesTest, EveryOptionBoxReachesItsFlagAndOnlyItsKey)
{
    // Collects the flag of each box that was tried. The comparison at the end finds flags without
    // a box as well as a flag that two boxes share, since that one would be in the list twice.
    QList<int> seen;
    for (int frame = 6; frame <= 9; ++frame) {
        for (QCheckBox *box : options().Optionen[size_t(frame)]->findChildren<QCheckBox *>()) {
            // Check boxes without this property do not stand for an option flag and are left out.
            if (!box->property("optionFlag").isValid())
                continue;
            const int flag = box->property("optionFlag").toInt();
            seen << flag;
            SCOPED_TRACE(box->text().toStdString());
            // For the frames 6 to 9 the list row is two higher, so rows 8 to 11 are opened.
            int row = frame + 2;
            options().SetFrame(row);
            const bool old = options().Pending.OptionFlags[size_t(flag)];
            // The file holds these flags as "0" or "1". If flag 5 was off, OK has to report
            // "optionen.ini:optionen/optionen5=1".
            const QString expectedValue = old ? QStringLiteral("0") : QStringLiteral("1");

            click(box);
            EXPECT_EQ(options().Pending.OptionFlags[size_t(flag)], !old);
            EXPECT_EQ(markedPages(), 1 << 4);
            // First round, ended with Cancel: the click has changed only the pending copy, so the
            // files stay as they are and both the pending flag and the box go back to the old
            // value.
            QTest::mouseClick(options().OButton[3], Qt::LeftButton);
            EXPECT_EQ(snapshot(), m_before);
            EXPECT_EQ(options().Pending.OptionFlags[size_t(flag)], old);
            EXPECT_EQ(box->isChecked(), old != 0);

            options().show();
            // Second round with the same click, needed because Cancel took the first one back.
            // This time OK carries the flag into the program tables and the file.
            click(box);
            QTest::mouseClick(options().OButton[1], Qt::LeftButton);
            EXPECT_EQ(changedKeys(), QStringList{QStringLiteral("optionen.ini:optionen/optionen") +
                                                 QString::number(flag) + u'=' + expectedValue});
            EXPECT_EQ(prog().tables().OptionFlags[size_t(flag)], !old);
            // Loading the file and filling the pages again shows that the written value is also
            // read back, not merely still held in memory.
            main().LoadOptionen();
            options().FillPages();
            EXPECT_EQ(box->isChecked(), !old);
            // The box keeps its new value, so the next one is measured against the files as they
            // are now.
            m_before = snapshot();
            options().show();
        }
    }
    // findChildren() follows the widget tree and not the flag numbers, so the list is sorted
    // before it is compared.
    std::sort(seen.begin(), seen.end());
    // The captionless boxes 33, 34, 35 and 37 have no control; their values are kept as loaded.
    QList<int> expected;
    for (int i = 0; i < 38; ++i) {
        if (i != 33 && i != 34 && i != 35 && i != 37)
            expected << i;
    }
    EXPECT_EQ(seen, expected);
}

// One control and what its edit must cause. The edit runs twice, first followed by Cancel and then
// by OK, so it has to give the same result both times. "reached" must be false in the starting
// state, because it is also used to prove that Cancel took the edit back.
struct PageEdit
{
    const char *name;
    int row; // of the page list
    std::function<void(aOptionen &)> edit;
    std::function<bool(aOptionen &)> reached; // the member holds the edit
    int page;                                 // the PageChanged flag it marks
    QStringList keys;                         // what OK writes that differs from before
};

// Table-driven: each row goes through edit, Cancel, the same edit again and OK. The list of keys
// is compared as a whole, so a control that also wrote a neighbour's key would fail.
TEST_F(OptionPagesTest, EachControlReachesItsMemberAndOkWritesExactlyItsKeys)
{
    // These helpers look the page up at the moment of the call. The lambdas in the table hold them
    // by reference, so they have to stay in the same scope as the table.
    const auto proxy = [](aOptionen &o) { return dynamic_cast<PageProxy *>(o.Optionen[1]); };
    const auto messages = [](aOptionen &o) { return dynamic_cast<PageMessages *>(o.Optionen[3]); };
    const auto texts = [](aOptionen &o) { return dynamic_cast<PageButtonTexts *>(o.Optionen[4]); };
    const auto other = [](aOptionen &o) { return dynamic_cast<PageOther *>(o.Optionen[9]); };
    // The order of the rows matters, since what OK wrote stays for the rows below. "greeting text"
    // expects "1Moin" because "greeting on" has set the leading 1, and "quick text content"
    // expects "Neu#Text" because "Neu" was stored just before. Member and file may also differ in
    // form: a ticked proxy box is 1 in the dialog but -1 in proxy.ini, and the id typed as "007"
    // is written as 7.
    const std::vector<PageEdit> rows = {
        {"log folder",
         11,
         [&](aOptionen &o) { typeInto(other(o)->Text5, QStringLiteral("x")); },
         [](aOptionen &o) { return o.Text5.endsWith(u'x'); },
         4,
         {QStringLiteral("optionen.ini:optionen/autologpfad=") + prog().folder() + QStringLiteral("Logs/x")}},
        {"use proxy",
         1,
         [&](aOptionen &o) { click(proxy(o)->cProxy[0]); },
         [](aOptionen &o) { return o.cProxy1 == 1; },
         5,
         {QStringLiteral("proxy.ini:proxy/verwenden=-1")}},
        {"not for local",
         1,
         [&](aOptionen &o) { click(proxy(o)->cProxy[1]); },
         [](aOptionen &o) { return o.cProxy2 == 1; },
         5,
         {QStringLiteral("proxy.ini:proxy/lokalverwenden=-1")}},
        {"proxy host",
         1,
         [&](aOptionen &o) { typeInto(proxy(o)->txtProxyHost, QStringLiteral("socks.lan")); },
         [](aOptionen &o) { return o.txtProxyHost == u"socks.lan"; },
         5,
         {QStringLiteral("proxy.ini:proxy/host=socks.lan")}},
        {"proxy port",
         1,
         [&](aOptionen &o) { typeInto(proxy(o)->txtProxyPort, QStringLiteral("1")); },
         [](aOptionen &o) { return o.txtProxyPort == u"10801"; },
         5,
         {QStringLiteral("proxy.ini:proxy/port=10801")}},
        {"proxy id",
         1,
         [&](aOptionen &o) { typeInto(proxy(o)->txtProxyID, QStringLiteral("07")); },
         [](aOptionen &o) { return o.txtProxyID == u"007"; },
         5,
         {QStringLiteral("proxy.ini:proxy/id=7")}},
        {"greeting on",
         4,
         [&](aOptionen &o) { click(messages(o)->PerCheck[0]); },
         [](aOptionen &o) { return o.PerCheck[0] == 1; },
         3,
         {QStringLiteral("personals.ini:0/0=1Hallo zusammen!")}},
        {"greeting text",
         4,
         [&](aOptionen &o) {
             // Replaces the stored greeting. Without the selection "Moin" would be added to the
             // old text.
             messages(o)->Personals[0]->lineEdit()->selectAll();
             typeInto(messages(o)->Personals[0]->lineEdit(), QStringLiteral("Moin"));
         },
         [](aOptionen &o) { return o.Pending.PersonalsTable[0].Text == u"Moin"; },
         3,
         {QStringLiteral("personals.ini:0/0=1Moin")}},
        {"quick text name",
         5,
         [&](aOptionen &o) { typeInto(texts(o)->nName[6], QStringLiteral("Neu")); },
         [](aOptionen &o) { return o.nName[6] == u"Neu"; },
         0,
         {QStringLiteral("kovs.ini:1/7=Neu#")}},
        {"quick text content",
         5,
         [&](aOptionen &o) { typeInto(texts(o)->nInhalt[6], QStringLiteral("Text")); },
         [](aOptionen &o) { return o.nInhalt[6] == u"Text"; },
         0,
         {QStringLiteral("kovs.ini:1/7=Neu#Text")}},
        {"category name",
         5,
         [&](aOptionen &o) { typeInto(texts(o)->Combo2->lineEdit(), QStringLiteral("!")); },
         [](aOptionen &o) { return o.Combo2Text.endsWith(u'!'); },
         0,
         {QStringLiteral("kovs.ini:1/0=Begrüßung!")}},
    };
    for (const PageEdit &row : rows) {
        SCOPED_TRACE(row.name);
        int listRow = row.row;
        options().SetFrame(listRow);
        row.edit(options());
        EXPECT_TRUE(row.reached(options()));
        // Exactly the expected flag is set. A second one would mean that the edit also reached
        // another page.
        EXPECT_EQ(markedPages(), 1 << row.page);
        EXPECT_TRUE(options().OButton[2]->isEnabled());
        // Cancel: every file stays byte for byte, and the page shows the file again.
        QTest::mouseClick(options().OButton[3], Qt::LeftButton);
        EXPECT_EQ(snapshot(), m_before);
        // The members were filled again from the stored values, so the edit can no longer be found
        // in them.
        EXPECT_FALSE(row.reached(options()));
        EXPECT_EQ(markedPages(), 0);

        options().show();
        row.edit(options());
        QTest::mouseClick(options().OButton[1], Qt::LeftButton);
        EXPECT_EQ(changedKeys(), row.keys);
        // The saved edit becomes part of the starting state of the next row.
        m_before = snapshot();
        options().show();
    }
}

TEST_F(OptionPagesTest, ChoosingASoundEventMarksNothingAndTheSoundIsStoredAtOnce)
{
    auto *sounds = page<PageSounds>(5);
    int row = 7;
    options().SetFrame(row);
    ASSERT_GT(sounds->Combo3->count(), 2);
    EXPECT_FALSE(sounds->Combo3->isEditable());
    sounds->Combo3->setCurrentIndex(2);
    // Setting the index from code does not emit activated(), which Qt sends only for a choice by
    // the user, so the test sends it itself.
    emit sounds->Combo3->activated(2);
    EXPECT_EQ(options().Combo3Index, 2);
    // sounds.ini keeps "\\sounds\\op.wav"; the page shows the path with "/".
    EXPECT_EQ(prog().tables().SoundTable[2].File, QStringLiteral("\\sounds\\op.wav"));
    EXPECT_EQ(sounds->Text1->text(), QStringLiteral("sounds/op.wav"));
    EXPECT_FALSE(options().OButton[2]->isEnabled());

    click(sounds->Check4);
    EXPECT_TRUE(prog().tables().SoundTable[2].Enabled);
    // The section is the number of the event in SoundTable, here 2.
    EXPECT_EQ(changedKeys(), QStringList{QStringLiteral("sounds.ini:2/enable=1")});
    EXPECT_EQ(markedPages(), 0);

    // A typed path of the program folder is stored in the file's own form; one from the root as it is.
    for (const auto &[typed, stored] : {std::pair{"sounds/kick.wav", "\\sounds\\kick.wav"},
                                        std::pair{"/usr/share/sounds/a.wav", "/usr/share/sounds/a.wav"}}) {
        // The selection makes the typed path replace the one before. A path below the program
        // folder gets a leading backslash and backslashes throughout: "sounds/kick.wav" is stored
        // as "\sounds\kick.wav".
        sounds->Text1->selectAll();
        QTest::keyClicks(sounds->Text1, QString::fromUtf8(typed));
        // keyClicks() neither presses Return nor takes the focus away, so the signal that ends the
        // edit is sent by hand.
        emit sounds->Text1->editingFinished();
        EXPECT_EQ(ReadIni(prog().paths().SoundsPfad, QStringLiteral("2"), QStringLiteral("Syntax")),
                  QString::fromUtf8(stored));
    }
}

TEST_F(OptionPagesTest, WordListsAreWrittenAtOnce)
{
    auto *channel = page<PageChannel>(6);
    // The answer has to be ready before the click, because the click asks for the word and goes on
    // with the reply.
    answerText(QStringLiteral("Kuchen"));
    QTest::mouseClick(channel->Command2, Qt::LeftButton);
    EXPECT_EQ(prog().tables().WordMatch, QStringList{QStringLiteral("Kuchen")});
    EXPECT_EQ(channel->WordMatch->count(), 1);
    // An empty entry is written behind the last word; it is listed because the key was not there
    // before. The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(changedKeys(), (QStringList{QStringLiteral("textbase.ini:wordmatch/wort1=Kuchen"),
                                          QStringLiteral("textbase.ini:wordmatch/wort2=")}));

    // Removal ignores case: "KUCHEN" takes out "Kuchen".
    options().RemoveWordString(QStringLiteral("KUCHEN"));
    EXPECT_TRUE(prog().tables().WordMatch.isEmpty());
    EXPECT_EQ(channel->WordMatch->count(), 0);
    EXPECT_EQ(ReadIni(prog().paths().TextbasePfad, QStringLiteral("Wordmatch"), QStringLiteral("Wort1")),
              QString());

    auto *dialog = page<PageDialog>(7);
    typeInto(dialog->rejectwort, QStringLiteral("kaufe"));
    // Return and the button lead to the same result. The box is empty again after the first word,
    // otherwise the second entry would read "kaufewerbung".
    QTest::keyClick(dialog->rejectwort, Qt::Key_Return);
    typeInto(dialog->rejectwort, QStringLiteral("werbung"));
    QTest::mouseClick(dialog->Command6, Qt::LeftButton);
    EXPECT_EQ(prog().tables().Reject, (QStringList{QStringLiteral("kaufe"), QStringLiteral("werbung")}));
    EXPECT_EQ(dialog->Reject->currentRow(), 1);
    // Deleting the last row selects the new last one; deleting the only row leaves nothing selected.
    QTest::keyClick(dialog->Reject, Qt::Key_Delete);
    EXPECT_EQ(prog().tables().Reject, QStringList{QStringLiteral("kaufe")});
    EXPECT_EQ(dialog->Reject->currentRow(), 0);
    // The button removes the selected row just as the Delete key did, here the only one left.
    QTest::mouseClick(dialog->Command7, Qt::LeftButton);
    EXPECT_TRUE(prog().tables().Reject.isEmpty());
    EXPECT_EQ(ReadIni(prog().paths().TextbasePfad, QStringLiteral("Reject"), QStringLiteral("Wort1")),
              QString());

    auto *global = page<PageGlobal>(8);
    // The list may already hold pairs, so the new one is found by counting from its old size.
    const qsizetype pairs = prog().tables().Autocorrect.size();
    // The blanks around the word are dropped before it is stored.
    typeInto(global->Text3, QStringLiteral("  teh "));
    QTest::keyClick(global->Text3, Qt::Key_Return);
    // A widget on a hidden page cannot have the focus, so the check only counts when the page is
    // visible.
    EXPECT_TRUE(global->Text4->hasFocus() || !global->isVisible());
    typeInto(global->Text4, QStringLiteral("the"));
    QTest::keyClick(global->Text4, Qt::Key_Return);
    ASSERT_EQ(prog().tables().Autocorrect.size(), pairs + 1);
    // In memory the two words are joined by an arrow between tabs, in the file by "#". The keys
    // count from 1, so the new pair is Wort(pairs + 1), while its row in the list counts from 0
    // and is therefore "pairs".
    EXPECT_EQ(prog().tables().Autocorrect.constLast(), QStringLiteral("teh\t => \tthe"));
    EXPECT_EQ(ReadIni(prog().paths().TextbasePfad, QStringLiteral("Autokorrektur"),
                      QStringLiteral("Wort") + QString::number(pairs + 1)),
              QStringLiteral("teh#the"));
    EXPECT_EQ(global->List2->currentRow(), int(pairs));
    EXPECT_EQ(markedPages(), 0);
}

TEST_F(OptionPagesTest, TheFolderChooserWritesTheChosenFolderIntoThePage)
{
    auto *other = page<PageOther>(9);
    int row = 11;
    options().SetFrame(row);
    QTest::mouseClick(other->Command5, Qt::LeftButton);
    // The chooser is a child of the options dialog, which is how the test gets hold of the one the
    // click has opened.
    auto *chooser = options().findChild<CommonDia *>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->changeFolder(path(QStringLiteral("inis"))));
    chooser->Command3_Click();
    // cleanPath() takes off a trailing slash, so the expected folder ends in exactly one.
    const QString chosen = QDir::cleanPath(path(QStringLiteral("inis"))) + u'/';
    EXPECT_EQ(options().Text5, chosen);
    EXPECT_EQ(other->Text5->text(), chosen);
    // The chosen folder is only pending, like a typed one; the file gets it with OK.
    EXPECT_EQ(markedPages(), 1 << 4);
    QTest::mouseClick(options().OButton[1], Qt::LeftButton);
    EXPECT_EQ(changedKeys(), QStringList{QStringLiteral("optionen.ini:optionen/autologpfad=") + chosen});
}

TEST_F(OptionPagesTest, PickingOnOtherPagesNeverDropsPendingChanges)
{
    auto *proxy = page<PageProxy>(1);
    int row = 1;
    options().SetFrame(row);
    // This edit stays unsaved while the other pages are used, and it must be the only thing OK
    // writes at the end.
    typeInto(proxy->txtProxyHost, QStringLiteral("socks.lan"));
    ASSERT_TRUE(options().OButton[2]->isEnabled());

    auto *sounds = page<PageSounds>(5);
    // Picking an entry refills parts of a page. Such a refill must neither count as an edit nor
    // clear the mark of the proxy page.
    emit sounds->Combo3->activated(3);
    auto *texts = page<PageButtonTexts>(4);
    emit texts->Combo1->activated(1);
    emit texts->Combo1->activated(0);
    emit texts->Combo2->activated(0);
    EXPECT_TRUE(options().OButton[2]->isEnabled());
    EXPECT_EQ(markedPages(), 1 << 5);
    QTest::mouseClick(options().OButton[1], Qt::LeftButton);
    EXPECT_EQ(changedKeys(), QStringList{QStringLiteral("proxy.ini:proxy/host=socks.lan")});
}

TEST_F(OptionPagesTest, QuickTextEditsSurviveSwitchingAndCategoriesMoveWhole)
{
    auto *texts = page<PageButtonTexts>(4);
    int row = 5;
    options().SetFrame(row);
    // A reference, so each check below sees the table as the last step left it. Categories count
    // from 1 and entry 0 holds the category's own name, so the field nName[7] belongs to entry 8.
    auto &table = prog().tables().ShortTextTable;
    ASSERT_EQ(texts->Combo2->count(), 2);

    // An edit of category 1, then category 2 and the dialog kind are shown: the edit stays.
    typeInto(texts->nName[7], QStringLiteral("Acht"));
    emit texts->Combo2->activated(1);
    EXPECT_EQ(texts->nName[7]->text(), table[2][8].Name1);
    emit texts->Combo1->activated(1);
    emit texts->Combo1->activated(0);
    EXPECT_EQ(texts->nName[7]->text(), QStringLiteral("Acht"));
    // The edit went into the table while switching, before any OK.
    EXPECT_EQ(table[1][8].Name1, QStringLiteral("Acht"));

    // A middle category cannot lose its name: the writer would drop the ones behind it.
    QTest::mouseClick(texts->Add, Qt::LeftButton);
    ASSERT_EQ(texts->Combo2->count(), 3);
    typeInto(texts->Combo2->lineEdit(), QStringLiteral("Drei"));
    emit texts->Combo2->activated(1);
    texts->Combo2->lineEdit()->clear();
    // clear() does not emit textEdited(), so the signal of a user emptying the field is sent here.
    // The name "Sonstiges" is expected to remain.
    emit texts->Combo2->lineEdit()->textEdited(QString());
    emit texts->Combo2->activated(0);
    EXPECT_EQ(options().Combo2, (QStringList{QStringLiteral("Begrüßung"), QStringLiteral("Sonstiges"),
                                             QStringLiteral("Drei")}));

    // Removing the middle one moves every entry of the third up, the ninth and tenth too.
    table[3][9] = {QStringLiteral("Neun"), QStringLiteral("neun"), {}, {}};
    table[3][10] = {QStringLiteral("Zehn"), QStringLiteral("zehn"), {}, {}};
    emit texts->Combo2->activated(1);
    QTest::mouseClick(texts->Remove, Qt::LeftButton);
    EXPECT_EQ(options().Combo2, (QStringList{QStringLiteral("Begrüßung"), QStringLiteral("Drei")}));
    EXPECT_EQ(table[2][0].Name1, QStringLiteral("Drei"));
    EXPECT_EQ(table[2][9].Name1, QStringLiteral("Neun"));
    EXPECT_EQ(table[2][10].Content1, QStringLiteral("zehn"));
    // The third place must be empty after the move, or its entries would exist twice.
    EXPECT_TRUE(table[3][9].Name1.isEmpty());
    EXPECT_TRUE(table[3][0].Name1.isEmpty());

    QTest::mouseClick(options().OButton[1], Qt::LeftButton);
    // Reading the file again proves that the moved category and the early edit were both saved.
    main().LoadFixTexts();
    EXPECT_EQ(options().Combo2, (QStringList{QStringLiteral("Begrüßung"), QStringLiteral("Drei")}));
    EXPECT_EQ(table[1][8].Name1, QStringLiteral("Acht"));
}

TEST_F(OptionPagesTest, ProxyNumbersKeepDigitsAndRefuseMoreThanSixteenBits)
{
    auto *proxy = page<PageProxy>(1);
    int row = 1;
    options().SetFrame(row);
    QLineEdit *port = proxy->txtProxyPort;
    port->clear();
    // The letter is dropped as it is typed, leaving 1080.
    typeInto(port, QStringLiteral("10a80"));
    EXPECT_EQ(port->text(), QStringLiteral("1080"));
    // A letter typed in the middle goes, the caret stays between the same digits.
    port->setCursorPosition(2);
    QTest::keyClicks(port, QStringLiteral("x"));
    EXPECT_EQ(port->text(), QStringLiteral("1080"));
    EXPECT_EQ(port->cursorPosition(), 2);

    QLabel *refusal = nullptr;
    // The label is found by the limit in its text, as the page gives the test no member for it.
    for (QLabel *label : proxy->findChildren<QLabel *>()) {
        if (label->text().contains(u"65535") && !refusal)
            refusal = label;
    }
    ASSERT_NE(refusal, nullptr);
    EXPECT_FALSE(refusal->isVisible());
    // With the caret at the end the first zero gives 10800, which still fits; the second gives
    // 108000, which is over 65535 and brings up the refusal.
    port->setCursorPosition(4);
    QTest::keyClicks(port, QStringLiteral("0"));
    EXPECT_EQ(port->text(), QStringLiteral("10800"));
    EXPECT_FALSE(refusal->isVisible());
    QTest::keyClicks(port, QStringLiteral("0"));
    EXPECT_TRUE(refusal->isVisible());

    // The id goes to 65535 like the port; above, the stored values stay.
    proxy->txtProxyID->clear();
    typeInto(proxy->txtProxyID, QStringLiteral("65535"));
    // The port box still holds 108000. The stored port stays 1080, yet the id on the same page is
    // written, so one refused number does not hold back the other.
    QTest::mouseClick(options().OButton[2], Qt::LeftButton);
    EXPECT_EQ(prog().tables().Proxy.Port, 1080);
    EXPECT_EQ(prog().tables().Proxy.ID, QStringLiteral("65535"));
    EXPECT_EQ(changedKeys(), QStringList{QStringLiteral("proxy.ini:proxy/id=65535")});
    port->clear();
    // 40000 is over 32767, so a port kept in a signed 16-bit number would come back as -25536. It
    // is checked after saving and again after loading.
    typeInto(port, QStringLiteral("40000"));
    QTest::mouseClick(options().OButton[2], Qt::LeftButton);
    EXPECT_EQ(prog().tables().Proxy.Port, 40000);
    main().LoadProxy();
    EXPECT_EQ(prog().tables().Proxy.Port, 40000);
}

TEST_F(OptionPagesTest, AutocorrectWordsWithAHashAreRefused)
{
    auto *global = page<PageGlobal>(8);
    int row = 10;
    options().SetFrame(row);
    const QStringList before = prog().tables().Autocorrect;
    // "#" separates the two words in the file, so "a#b" with "ab" would be stored as "a#b#ab" and
    // could not be split clearly.
    typeInto(global->Text3, QStringLiteral("a#b"));
    typeInto(global->Text4, QStringLiteral("ab"));
    QTest::mouseClick(global->Command4, Qt::LeftButton);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Fehler!"));
    // The refusal comes before anything is stored: neither the list in memory nor a file has
    // changed.
    EXPECT_EQ(prog().tables().Autocorrect, before);
    EXPECT_EQ(snapshot(), m_before);
}

TEST_F(OptionPagesTest, TheSoundDialogStartsAtTheCurrentFileAndOffersWaveFiles)
{
    auto *sounds = page<PageSounds>(5);
    // The shipped sounds are there to try, every event still off.
    for (int row = 0; row < options().Combo3.size(); ++row) {
        // A row of the list is not itself an index into SoundTable; Combo3Events gives the event
        // for the row.
        const SoundEntry &entry = prog().tables().SoundTable[size_t(options().Combo3Events.at(row))];
        EXPECT_FALSE(entry.Enabled);
        if (entry.File.isEmpty())
            continue;
        options().SelectSoundEvent(row);
        sounds->TestSound();
        // The opened path is checked on disk, so a stored name that leads to no file fails here.
        EXPECT_TRUE(QFileInfo(prog().sound().openedFile()).isFile()) << entry.File.toStdString();
    }
    options().Combo3Index = 0;
    options().Text1 = QStringLiteral("\\sounds\\join.wav");
    FileDialogs::Request asked;
    // Stands in for the file dialog: it keeps the request for the checks below and answers as if
    // leave.wav had been chosen.
    FileDialogs::setHandler([&](const FileDialogs::Request &request) {
        asked = request;
        return FileDialogs::Answer{true, path(QStringLiteral("sounds/leave.wav")), 1};
    });
    sounds->Browse();
    // The handler refers to the local "asked", so it has to be removed before the test ends.
    FileDialogs::setHandler({});
    // The stored form is turned into a full path for the dialog, and the full path that comes back
    // is turned into the stored form again.
    EXPECT_EQ(asked.fileName, path(QStringLiteral("sounds/join.wav")));
    EXPECT_EQ(asked.filter, QStringLiteral("(*.wav) Audiodatei|*.wav"));
    EXPECT_EQ(prog().tables().SoundTable[0].File, QStringLiteral("\\sounds\\leave.wav"));
    EXPECT_EQ(ReadIni(prog().paths().SoundsPfad, QStringLiteral("0"), QStringLiteral("Syntax")),
              QStringLiteral("\\sounds\\leave.wav"));
    EXPECT_EQ(prog().sound().openedFile(), path(QStringLiteral("sounds/leave.wav")));
    EXPECT_EQ(sounds->Text1->text(), QStringLiteral("sounds/leave.wav"));
}

TEST_F(OptionPagesTest, TheFolderChooserMakesSafeNamesAndReportsFailures)
{
    CommonDia chooser(options());
    ASSERT_TRUE(chooser.changeFolder(path(QStringLiteral("inis"))));
    // "?" and ":" are dropped from the name, so the folder is created as "logs".
    answerText(QStringLiteral("lo?gs:"));
    chooser.Command2_Click();
    EXPECT_TRUE(QDir(path(QStringLiteral("inis/logs"))).exists());
    EXPECT_GE(chooser.Dir1->findItems(QStringLiteral("logs"), Qt::MatchExactly).size(), 1);

    m_boxes.clear();
    // The folder exists from the step before, so creating it again fails. Two boxes are counted:
    // the question for the name and the error message.
    answerText(QStringLiteral("logs"));
    chooser.Command2_Click();
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1].text, QStringLiteral("Das Verzeichnis \"logs\" konnte nicht erstellt werden."));

    m_boxes.clear();
    answerButton(BtnCancel);
    chooser.Command2_Click();
    // After Cancel only the question is counted; no message follows.
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(OptionPagesTest, TheFolderChooserShowsItsFolderAndTakesTheHighlightedEntry)
{
    const QString home = QDir::cleanPath(path(QStringLiteral("inis")));
    // The folder has to exist before the chooser reads the directory, because the cases below look
    // for it in the list.
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("logs")));
    // The chooser deletes itself after the choice, so it is created on the heap and watched
    // through a QPointer, which becomes null at that moment.
    QPointer<CommonDia> chooser = new CommonDia(options());
    chooser->show();
    ASSERT_TRUE(chooser->changeFolder(home));
    EXPECT_TRUE(chooser->Pfad->isVisible());
    EXPECT_EQ(chooser->Pfad->text(), QDir::toNativeSeparators(home));
    EXPECT_EQ(chooser->Drive1->currentText(), QStorageInfo(home).rootPath());

    struct Case
    {
        const char *highlighted; // nullptr: nothing highlighted
        QString chosen;
    };
    const Case cases[] = {
        {nullptr, home},
        {"logs", home + QStringLiteral("/logs")},
        {"..", QDir::cleanPath(home + QStringLiteral("/.."))},
    };
    for (const Case &c : cases) {
        chooser->Dir1->clearSelection();
        // Clearing the selection leaves the current item in place, so both are reset; otherwise
        // the entry of one case could still count in the next.
        chooser->Dir1->setCurrentItem(nullptr);
        if (c.highlighted) {
            const QList<QListWidgetItem *> items =
                chooser->Dir1->findItems(QString::fromUtf8(c.highlighted), Qt::MatchExactly);
            // Stops the test before constFirst() is called on an empty list.
            ASSERT_EQ(items.size(), 1) << c.highlighted;
            chooser->Dir1->setCurrentItem(items.constFirst());
        }
        EXPECT_EQ(chooser->chosenFolder(), c.chosen) << (c.highlighted ? c.highlighted : "none");
    }
    // "Auswählen" writes what is highlighted; the chooser closes.
    chooser->Dir1->setCurrentItem(
        chooser->Dir1->findItems(QStringLiteral("logs"), Qt::MatchExactly).constFirst());
    QTest::mouseClick(chooser->Command3, Qt::LeftButton);
    EXPECT_EQ(options().Text5, home + QStringLiteral("/logs/"));
    // The deletion may need a turn of the event loop, so the test keeps it running for up to five
    // seconds until the pointer is null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return chooser.isNull(); }, 5000));
}

// What the settings store saved and loaded is what the pages show when the dialog is filled.
TEST_F(OptionPagesTest, ValuesChangedThroughTheStoreAreWhatThePagesShow)
{
    SettingsTables &t = prog().tables();
    SettingsStore store = prog().session().settings();
    // The opposite of the loaded value, so the check works whichever way the option is set at the
    // start.
    const bool reconnect = !t.OptionFlags[OptionReconnect];
    t.OptionFlags[OptionReconnect] = reconnect;
    t.Proxy.Port = 3128;
    t.PersonalsTable[1].Text = QStringLiteral("Moin, /user!");
    ASSERT_TRUE(store.saveOptions());
    ASSERT_TRUE(store.saveProxy());
    ASSERT_TRUE(store.savePersonals(options().PerCheck));
    // The tables are spoiled after saving. Only values that really come back from the files can
    // satisfy the checks below.
    t.OptionFlags[OptionReconnect] = !reconnect;
    t.Proxy.Port = 0;
    t.PersonalsTable[1].Text.clear();

    main().LoadOptionen();
    main().LoadProxy();
    main().LoadPersonals();
    // The load calls fill the tables; this step carries the values on into the controls, so it has
    // to come after them.
    options().FillPages();

    QCheckBox *reconnectBox = nullptr;
    for (QCheckBox *box : page<PageGlobal>(8)->findChildren<QCheckBox *>()) {
        if (box->property("optionFlag").toInt() == OptionReconnect)
            reconnectBox = box;
    }
    ASSERT_TRUE(reconnectBox);
    EXPECT_EQ(reconnectBox->isChecked(), reconnect);
    EXPECT_EQ(page<PageProxy>(1)->txtProxyPort->text(), QStringLiteral("3128"));
    EXPECT_EQ(page<PageMessages>(3)->Personals[1]->currentText(), QStringLiteral("Moin, /user!"));
}
