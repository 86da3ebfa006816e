// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/MainLoadedFixture.h"

#include "common/SystemServices.h"
#include "core/common/Settings.h"
#include "core/options/KovScript.h"
#include "core/platform/Files.h"
#include "core/platform/Registry.h"
#include "platform/FileDialogs.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Returns the undecoded content, so the tests can check single bytes such as line ends and
// non-ASCII characters.
QByteArray bytesOf(const QString &file)
{
    QByteArray bytes;
    Files::readAll(file, &bytes);
    return bytes;
}

// The console line that reports a successful compile and save. The tests look for it and also
// count it.
const QString kCompiled = QStringLiteral(":::Compiliert und gespeichert");

} // namespace

// The script page of a started program; file dialogs are answered here.
class ScriptPageTest : public MainLoadedFixture<>
{
protected:
    // Builds all pages, since the editor and the script buttons are needed by every test, and
    // replaces the file dialogs by a handler. The handler records each request and returns
    // `m_answer` as it is at that moment, so a test sets the answer just before its click.
    void SetUp() override
    {
        MainLoadedFixture<>::SetUp();
        if (!HasFatalFailure())
            options().buildAllPages();
        FileDialogs::setHandler([this](const FileDialogs::Request &request) {
            m_dialogs.push_back(request);
            return m_answer;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is removed before the fixture goes away.
        FileDialogs::setHandler({});
        MainLoadedFixture<>::TearDown();
    }
    void click(int button) { options().com1[size_t(button)]->click(); }
    // The path of the script is remembered in the registry under a name made from the program's
    // folder, so another folder has an entry of its own.
    QString remembered()
    {
        return program().registry().getValue(SafeFileName(QDir::cleanPath(prog().folder())));
    }

    // As long as it is empty, it acts as a cancelled dialog.
    FileDialogs::Answer m_answer;
    std::vector<FileDialogs::Request> m_dialogs;
};

TEST_F(ScriptPageTest, ThePageHasTheEditorAndItsButtons)
{
    // SetFrame() turns the list row 13 into the frame number, which must be the script page's
    // constant.
    int row = 13;
    options().SetFrame(row);
    EXPECT_EQ(row, aOptionen::kScriptFrame);
    EXPECT_TRUE(options().Optionen[aOptionen::kScriptFrame]->isAncestorOf(options().Text2));
    const std::pair<int, const char *> buttons[] = {
        {10, "&Öffnen..."}, {11, "&Speichern"}, {3, "&Speichern unter..."}, {9, "&Hilfe"}};
    for (const auto &[index, caption] : buttons)
        EXPECT_EQ(options().com1[size_t(index)]->text(), QString::fromUtf8(caption));
    click(9);
    // Through the community's redirect page, as every address the program opens.
    EXPECT_EQ(m_opened, QStringList{QStringLiteral(
                            "https://talkoria.example/ext/"
                            "redirect.php?url=https%3A%2F%2Ftalkoria%2Eexample%2Fkovscript%2F")});
}

TEST_F(ScriptPageTest, StartUpRoundTripsTheScriptFileByteForByte)
{
    QFile shipped(QStringLiteral(":/data/script/standard.kov"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray original = shipped.readAll();
    // Start-up loaded, compiled and saved it.
    EXPECT_TRUE(consoleText().contains(kCompiled));
    EXPECT_EQ(bytesOf(prog().paths().ScriptPfad), original);
    // Two more rounds of loading and compiling must change nothing; a line end added or converted
    // on each save would show up here.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(options().LoadingFile(prog().paths().ScriptPfad));
        options().Compile();
    }
    EXPECT_EQ(bytesOf(prog().paths().ScriptPfad), original);
    // Non-breaking spaces stay what they are.
    options().Text2->setPlainText(QStringLiteral("[login]\ncout a\u00A0b\n"));
    options().Compile();
    // Each line feed of the editor is written as CR LF, and U+00A0 becomes the single byte A0. The
    // literal is split because a hex escape would otherwise take the following b as another digit.
    EXPECT_EQ(bytesOf(prog().paths().ScriptPfad), QByteArray("[login]\r\ncout a\xA0"
                                                             "b\r\n"));
}

TEST_F(ScriptPageTest, AFailedOpenKeepsThePathAndTheText)
{
    const QString before = prog().paths().ScriptPfad;
    const QString text = options().scriptText();
    // The dialog is confirmed, but the file it names does not exist, so the load itself has to
    // fail.
    m_answer = {true, path(QStringLiteral("script/fehlt.kov")), 1};
    click(10);
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_EQ(m_dialogs[0].fileName, before);
    EXPECT_EQ(m_dialogs[0].filter,
              QStringLiteral("(*.kov) Kovra Script|*.kov|(*.txt) Windows Textfile|*.txt"));
    EXPECT_EQ(prog().paths().ScriptPfad, before);
    EXPECT_EQ(remembered(), before);
    EXPECT_EQ(options().scriptText(), text);
    // The failed open must not leave an empty file behind either.
    EXPECT_FALSE(QFile::exists(m_answer.path));
}

TEST_F(ScriptPageTest, OpeningLoadsWithoutCompiling)
{
    const QString other = path(QStringLiteral("script/anders.kov"));
    ASSERT_TRUE(Files::writeAll(other, "[join]\r\ncout anders\r\n"));
    // Cleared first, so that finding it set afterwards is due to the opening.
    options().ScriptChanged = false;
    m_answer = {true, other, 1};
    click(10);
    EXPECT_EQ(options().scriptText(), QStringLiteral("[join]\r\ncout anders\r\n"));
    EXPECT_EQ(prog().paths().ScriptPfad, other);
    EXPECT_EQ(remembered(), other);
    EXPECT_TRUE(options().ScriptChanged);
    // The trigger table still holds the old script: opening replaces only the text and the path,
    // and the new action arrives with the compile below.
    EXPECT_EQ(prog().kovScript().Table[TriggerJoin].Entries[1].Action.contains(u"anders"), false);
    // Apply compiles the changed script.
    options().OButton_Click(2);
    EXPECT_EQ(prog().kovScript().Table[TriggerJoin].Entries[1].Action, QStringLiteral("cout anders"));
    EXPECT_FALSE(options().ScriptChanged);
}

TEST_F(ScriptPageTest, SavingPlacesAndFailures)
{
    // Without a path, a compile saves into the script folder; "Speichern" asks for a name.
    prog().paths().ScriptPfad.clear();
    options().Compile();
    EXPECT_EQ(prog().paths().ScriptPfad, path(QStringLiteral("script/temp.kov")));
    // The editor still holds the script loaded at start, so the new file must equal the standard
    // one.
    EXPECT_EQ(bytesOf(prog().paths().ScriptPfad), bytesOf(path(QStringLiteral("script/standard.kov"))));
    // Compile filled in the path, so it is emptied again; otherwise the button would have no
    // reason to ask for a name.
    prog().paths().ScriptPfad.clear();
    m_answer = {true, path(QStringLiteral("script/neu.kov")), 1};
    click(11);
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_EQ(prog().paths().ScriptPfad, m_answer.path);
    EXPECT_EQ(bytesOf(m_answer.path), bytesOf(path(QStringLiteral("script/standard.kov"))));

    // "Speichern unter..." cancelled: nothing happens.
    m_answer = {};
    click(3);
    EXPECT_EQ(prog().paths().ScriptPfad, path(QStringLiteral("script/neu.kov")));

    // A save that fails is reported, never as success.
    const qsizetype successes = consoleText().count(kCompiled);
    prog().paths().ScriptPfad = path(QStringLiteral("fehlt/ordner/x.kov"));
    options().Compile();
    EXPECT_TRUE(consoleText().contains(QStringLiteral("---Kovra-Script konnte nicht gespeichert werden: ") +
                                       QDir::toNativeSeparators(prog().paths().ScriptPfad)));
    EXPECT_EQ(consoleText().count(kCompiled), successes);
}

TEST_F(ScriptPageTest, CharactersTheFileCannotHoldAreNamed)
{
    // The euro sign has a place in the file's character set, byte 80, but the arrow and the tick
    // have none. The two arrows and one tick become three question marks, while the message names
    // each character once.
    options().Text2->setPlainText(QStringLiteral("[login]\ncout 5 € → 6 ✓ →\n"));
    options().Compile();
    EXPECT_TRUE(consoleText().contains(QStringLiteral(
        "---Kovra-Script: Diese Zeichen kann die Scriptdatei nicht speichern, sie werden zu \"?\": →✓")))
        << consoleText().toStdString();
    EXPECT_EQ(bytesOf(prog().paths().ScriptPfad), QByteArray("[login]\r\ncout 5 \x80 ? 6 ? ?\r\n"));
}

TEST_F(ScriptPageTest, CompileReportsSectionErrorsAndFiresCompile)
{
    options().Text2->setPlainText(
        QStringLiteral("[compile]\ncout fertig /channel\n[join]\nif aktiv(\"x\")\n"));
    // Drops boxes from before, so the count below belongs to this compile alone.
    m_boxes.clear();
    options().Compile();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Interner Fehler"));
    EXPECT_EQ(m_boxes[0].text,
              QStringLiteral("Kovra-Script: Ungültiger Prozeduraufruf oder ungültiges Argument"));
    EXPECT_EQ(m_boxes[0].icon, Icon3);
    // The faulty join section raises a box but does not stop the rest: the script is saved, and
    // the compile section runs right after the success line.
    EXPECT_TRUE(consoleText().contains(kCompiled + QStringLiteral("\r\n[Script] fertig err0\r\n")))
        << consoleText().toStdString();
}
