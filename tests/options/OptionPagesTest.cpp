#include "support/MainLoadedFixture.h"

#include "common/Settings.h"
#include "mainwin/MainMdi.h"
#include "options/OptionsPages.h"
#include "options/aOptionen.h"
#include "platform/Ansi.h"
#include "platform/Files.h"
#include "tools/CommonDia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

const QStringList kSettingsFiles = {"optionen.ini", "proxy.ini", "sounds.ini", "textbase.ini", "kovs.ini",
                                    "personals.ini"};

// "section/key" -> value of an ini file as it stands on disk.
QMap<QString, QString> iniValues(const QByteArray &bytes)
{
    QMap<QString, QString> values;
    QString section;
    for (QString line : Ansi::decode(bytes).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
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
    box->setFocus();
    QTest::keyClicks(box, text);
}

} // namespace

class OptionPagesTest : public MainLoadedFixture<>
{
protected:
    void SetUp() override
    {
        MainLoadedFixture<>::SetUp();
        if (HasFatalFailure())
            return;
        options().show();
        // The shipped file leaves the log folder empty; the first OK would write the default.
        ASSERT_TRUE(WriteIni(main().OptionsPfad, QStringLiteral("Optionen"), QStringLiteral("AutoLogPfad"),
                             options().Text5));
        m_before = snapshot();
    }

    template <class Page> Page *page(int frame) { return dynamic_cast<Page *>(options().Optionen[size_t(frame)]); }

    QMap<QString, QByteArray> snapshot()
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : kSettingsFiles) {
            QByteArray bytes;
            Files::readAll(path(QStringLiteral("inis/") + name), &bytes);
            files.insert(name, bytes);
        }
        return files;
    }

    // Every value that differs from the files at the start, as "file:section/key=value".
    QStringList changedKeys()
    {
        QStringList changed;
        const QMap<QString, QByteArray> now = snapshot();
        for (const QString &name : kSettingsFiles) {
            const auto before = iniValues(m_before.value(name));
            const auto after = iniValues(now.value(name));
            for (auto it = after.cbegin(); it != after.cend(); ++it) {
                if (before.value(it.key(), QStringLiteral("\x01")) != it.value())
                    changed << name + u':' + it.key() + u'=' + it.value();
            }
        }
        return changed;
    }

    int markedPages()
    {
        int marked = 0;
        for (int i = 0; i < 16; ++i)
            marked |= options().PageChanged[size_t(i)] ? 1 << i : 0;
        return marked;
    }

    QMap<QString, QByteArray> m_before;
};

// Every option box of the four option pages: its click reaches its own flag, marks the options
// page, and OK writes that one key; Cancel leaves every file as it was.
TEST_F(OptionPagesTest, EveryOptionBoxReachesItsFlagAndOnlyItsKey)
{
    QList<int> seen;
    for (int frame = 6; frame <= 9; ++frame) {
        for (QCheckBox *box : options().Optionen[size_t(frame)]->findChildren<QCheckBox *>()) {
            if (!box->property("optionFlag").isValid())
                continue;
            const int flag = box->property("optionFlag").toInt();
            seen << flag;
            SCOPED_TRACE(box->text().toStdString());
            int row = frame + 2;
            options().SetFrame(row);
            const int old = options().OptionChecks[size_t(flag)];
            const QString expectedValue = old ? QStringLiteral("0") : QStringLiteral("1");

            click(box);
            EXPECT_EQ(options().OptionChecks[size_t(flag)], old ? 0 : 1);
            EXPECT_EQ(markedPages(), 1 << 4);
            QTest::mouseClick(options().OButton[3], Qt::LeftButton);
            EXPECT_EQ(snapshot(), m_before);
            EXPECT_EQ(options().OptionChecks[size_t(flag)], old);
            EXPECT_EQ(box->isChecked(), old != 0);

            options().show();
            click(box);
            QTest::mouseClick(options().OButton[1], Qt::LeftButton);
            EXPECT_EQ(changedKeys(), QStringList{QStringLiteral("optionen.ini:optionen/optionen") +
                                                 QString::number(flag) + u'=' + expectedValue});
            EXPECT_EQ(prog().tables().OptionFlags[size_t(flag)], !old);
            main().LoadOptionen();
            options().FillPages();
            EXPECT_EQ(box->isChecked(), !old);
            m_before = snapshot();
            options().show();
        }
    }
    std::sort(seen.begin(), seen.end());
    // The captionless boxes 33, 34, 35 and 37 have no control; their values are kept as loaded.
    QList<int> expected;
    for (int i = 0; i < 38; ++i) {
        if (i != 33 && i != 34 && i != 35 && i != 37)
            expected << i;
    }
    EXPECT_EQ(seen, expected);
}

struct PageEdit
{
    const char *name;
    int row; // of the page list
    std::function<void(aOptionen &)> edit;
    std::function<bool(aOptionen &)> reached; // the member holds the edit
    int page;                                 // the PageChanged flag it marks
    QStringList keys;                         // what OK writes that differs from before
};

TEST_F(OptionPagesTest, EachControlReachesItsMemberAndOkWritesExactlyItsKeys)
{
    const auto proxy = [](aOptionen &o) { return dynamic_cast<PageProxy *>(o.Optionen[1]); };
    const auto messages = [](aOptionen &o) { return dynamic_cast<PageMessages *>(o.Optionen[3]); };
    const auto texts = [](aOptionen &o) { return dynamic_cast<PageButtonTexts *>(o.Optionen[4]); };
    const auto other = [](aOptionen &o) { return dynamic_cast<PageOther *>(o.Optionen[9]); };
    const std::vector<PageEdit> rows = {
        {"log folder", 11, [&](aOptionen &o) { typeInto(other(o)->Text5, QStringLiteral("x")); },
         [](aOptionen &o) { return o.Text5.endsWith(u'x'); }, 4,
         {QStringLiteral("optionen.ini:optionen/autologpfad=") + QDir::homePath() + QStringLiteral("/Kovra/x")}},
        {"use proxy", 1, [&](aOptionen &o) { click(proxy(o)->cProxy[0]); },
         [](aOptionen &o) { return o.cProxy1 == 1; }, 5, {QStringLiteral("proxy.ini:proxy/verwenden=-1")}},
        {"not for local", 1, [&](aOptionen &o) { click(proxy(o)->cProxy[1]); },
         [](aOptionen &o) { return o.cProxy2 == 1; }, 5, {QStringLiteral("proxy.ini:proxy/lokalverwenden=-1")}},
        {"proxy host", 1, [&](aOptionen &o) { typeInto(proxy(o)->txtProxyHost, QStringLiteral("socks.lan")); },
         [](aOptionen &o) { return o.txtProxyHost == u"socks.lan"; }, 5,
         {QStringLiteral("proxy.ini:proxy/host=socks.lan")}},
        {"proxy port", 1, [&](aOptionen &o) { typeInto(proxy(o)->txtProxyPort, QStringLiteral("1")); },
         [](aOptionen &o) { return o.txtProxyPort == u"10801"; }, 5,
         {QStringLiteral("proxy.ini:proxy/port=10801")}},
        {"proxy id", 1, [&](aOptionen &o) { typeInto(proxy(o)->txtProxyID, QStringLiteral("07")); },
         [](aOptionen &o) { return o.txtProxyID == u"007"; }, 5, {QStringLiteral("proxy.ini:proxy/id=7")}},
        {"greeting on", 4, [&](aOptionen &o) { click(messages(o)->PerCheck[0]); },
         [](aOptionen &o) { return o.PerCheck[0] == 1; }, 3,
         {QStringLiteral("personals.ini:0/0=1Hallo zusammen!")}},
        {"greeting text", 4,
         [&](aOptionen &o) {
             messages(o)->Personals[0]->lineEdit()->selectAll();
             typeInto(messages(o)->Personals[0]->lineEdit(), QStringLiteral("Moin"));
         },
         [](aOptionen &o) { return o.PersonalsText[0] == u"Moin"; }, 3, {QStringLiteral("personals.ini:0/0=1Moin")}},
        {"quick text name", 5, [&](aOptionen &o) { typeInto(texts(o)->nName[6], QStringLiteral("Neu")); },
         [](aOptionen &o) { return o.nName[6] == u"Neu"; }, 0, {QStringLiteral("kovs.ini:1/7=Neu#")}},
        {"quick text content", 5, [&](aOptionen &o) { typeInto(texts(o)->nInhalt[6], QStringLiteral("Text")); },
         [](aOptionen &o) { return o.nInhalt[6] == u"Text"; }, 0, {QStringLiteral("kovs.ini:1/7=Neu#Text")}},
        {"category name", 5,
         [&](aOptionen &o) { typeInto(texts(o)->Combo2->lineEdit(), QStringLiteral("!")); },
         [](aOptionen &o) { return o.Combo2Text.endsWith(u'!'); }, 0,
         {QStringLiteral("kovs.ini:1/0=Begrüßung!")}},
    };
    for (const PageEdit &row : rows) {
        SCOPED_TRACE(row.name);
        int listRow = row.row;
        options().SetFrame(listRow);
        row.edit(options());
        EXPECT_TRUE(row.reached(options()));
        EXPECT_EQ(markedPages(), 1 << row.page);
        EXPECT_TRUE(options().OButton[2]->isEnabled());
        // Cancel: every file stays byte for byte, and the page shows the file again.
        QTest::mouseClick(options().OButton[3], Qt::LeftButton);
        EXPECT_EQ(snapshot(), m_before);
        EXPECT_FALSE(row.reached(options()));
        EXPECT_EQ(markedPages(), 0);

        options().show();
        row.edit(options());
        QTest::mouseClick(options().OButton[1], Qt::LeftButton);
        EXPECT_EQ(changedKeys(), row.keys);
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
    emit sounds->Combo3->activated(2);
    EXPECT_EQ(options().Combo3Index, 2);
    EXPECT_EQ(sounds->Text1->text(), prog().tables().SoundTable[2].File);
    EXPECT_FALSE(options().OButton[2]->isEnabled());

    click(sounds->Check4);
    EXPECT_TRUE(prog().tables().SoundTable[2].Enabled);
    EXPECT_EQ(changedKeys(), QStringList{QStringLiteral("sounds.ini:2/enable=1")});
    EXPECT_EQ(markedPages(), 0);
}

TEST_F(OptionPagesTest, WordListsAreWrittenAtOnce)
{
    auto *channel = page<PageChannel>(6);
    answerText(QStringLiteral("Kuchen"));
    QTest::mouseClick(channel->Command2, Qt::LeftButton);
    EXPECT_EQ(options().WordMatch, QStringList{QStringLiteral("Kuchen")});
    EXPECT_EQ(channel->WordMatch->count(), 1);
    EXPECT_EQ(changedKeys(), (QStringList{QStringLiteral("textbase.ini:wordmatch/wort1=Kuchen"),
                                          QStringLiteral("textbase.ini:wordmatch/wort2=")}));

    options().RemoveWordString(QStringLiteral("KUCHEN"));
    EXPECT_TRUE(options().WordMatch.isEmpty());
    EXPECT_EQ(channel->WordMatch->count(), 0);
    EXPECT_EQ(ReadIni(main().TextbasePfad, QStringLiteral("Wordmatch"), QStringLiteral("Wort1")), QString());

    auto *dialog = page<PageDialog>(7);
    typeInto(dialog->rejectwort, QStringLiteral("kaufe"));
    QTest::keyClick(dialog->rejectwort, Qt::Key_Return);
    typeInto(dialog->rejectwort, QStringLiteral("werbung"));
    QTest::mouseClick(dialog->Command6, Qt::LeftButton);
    EXPECT_EQ(options().Reject, (QStringList{QStringLiteral("kaufe"), QStringLiteral("werbung")}));
    EXPECT_EQ(dialog->Reject->currentRow(), 1);
    // Deleting the last row selects the new last one; deleting the only row leaves nothing selected.
    QTest::keyClick(dialog->Reject, Qt::Key_Delete);
    EXPECT_EQ(options().Reject, QStringList{QStringLiteral("kaufe")});
    EXPECT_EQ(dialog->Reject->currentRow(), 0);
    QTest::mouseClick(dialog->Command7, Qt::LeftButton);
    EXPECT_TRUE(options().Reject.isEmpty());
    EXPECT_EQ(ReadIni(main().TextbasePfad, QStringLiteral("Reject"), QStringLiteral("Wort1")), QString());

    auto *global = page<PageGlobal>(8);
    const qsizetype pairs = options().List2.size();
    typeInto(global->Text3, QStringLiteral("  teh "));
    QTest::keyClick(global->Text3, Qt::Key_Return);
    EXPECT_TRUE(global->Text4->hasFocus() || !global->isVisible());
    typeInto(global->Text4, QStringLiteral("the"));
    QTest::keyClick(global->Text4, Qt::Key_Return);
    ASSERT_EQ(options().List2.size(), pairs + 1);
    EXPECT_EQ(options().List2.constLast(), QStringLiteral("teh\t => \tthe"));
    EXPECT_EQ(ReadIni(main().TextbasePfad, QStringLiteral("Autokorrektur"), QStringLiteral("Wort") +
                                                                                 QString::number(pairs + 1)),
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
    auto *chooser = options().findChild<CommonDia *>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->changeFolder(path(QStringLiteral("inis"))));
    chooser->Command3_Click();
    const QString chosen = QDir::cleanPath(path(QStringLiteral("inis"))) + u'/';
    EXPECT_EQ(options().Text5, chosen);
    EXPECT_EQ(other->Text5->text(), chosen);
    EXPECT_EQ(markedPages(), 1 << 4);
    QTest::mouseClick(options().OButton[1], Qt::LeftButton);
    EXPECT_EQ(changedKeys(), QStringList{QStringLiteral("optionen.ini:optionen/autologpfad=") + chosen});
}
