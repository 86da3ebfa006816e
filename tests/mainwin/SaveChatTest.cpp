// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/ChatViewFixture.h"

#include "chat/ChatLog.h"
#include "chat/WindowMode.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The filter index counts from 1 in this order: 1 is .doc (RTF), 2 is .htm and 3 is .txt. The
// index passed to answerFile and ChatLog::fileBytes follows it.
const QString kFilter =
    QStringLiteral("Mit Farbe speichern (*.doc)|*.doc|Als HTML-Dokument speichern (*.htm)|*.htm|"
                   "Ohne Farbe speichern (*.txt)|*.txt");
const QString kOverwrite =
    QStringLiteral("Die Datei existiert bereits, möchtest Du den neuen Text dazu speichern?");

// A file that can't be opened reads as empty, the same as an existing empty one. Tests that must
// tell the two apart ask QFile::exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly replaces earlier content. The result is false for a failed open as well as for a short
// write, and the file is closed when f leaves scope, so the bytes are there for the code under
// test.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Month and day are not padded with zeros: 7 May 2026 gives "2026-5-7", the form the suggested
// file names carry.
QString today()
{
    const QDate d = QDate::currentDate();
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    // A null value removes the variable, while an empty but non-null one sets it to empty. Whether
    // it was set is noted before anything changes.
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // m_had is needed because qgetenv alone doesn't clearly tell an unset variable from an empty
    // one; an unset variable is removed again, not left behind as empty.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept and the destructor reads it again, so the name must outlive the
    // object. String literals do.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

// The suggested name stands in a folder that exists, so saving it as it is succeeds.
TEST(SaveFolderTest, ABareNameStandsInTheDocumentsFolderElseInTheHomeFolder)
{
    // Declared before the two ScopedEnv objects, so it is destroyed after them: HOME points back
    // to its old value before the folder disappears.
    QTemporaryDir home;
    const ScopedEnv homeVar("HOME", home.path().toLocal8Bit());
    // The null array unsets the variable, so a configuration folder of the real user can't
    // redirect the lookup; by the XDG rules it falls back to .config below HOME, which is the
    // temporary folder here.
    const ScopedEnv configVar("XDG_CONFIG_HOME", QByteArray());
    const QString name = QStringLiteral("Lobby am 2026-5-7");
    // No Documents folder exists yet, so the bare name lands in the home folder. The same call
    // after mkdir gives the Documents path, so the folder is looked up on each call.
    EXPECT_EQ(FileDialogs::startPath(name), home.filePath(name));
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    EXPECT_EQ(FileDialogs::startPath(name), home.filePath(QStringLiteral("Documents/") + name));
    // A name that already has a folder comes back unchanged, even now that Documents exists, and
    // an empty name stays empty.
    EXPECT_EQ(FileDialogs::startPath(home.filePath(QStringLiteral("x.txt"))),
              home.filePath(QStringLiteral("x.txt")));
    EXPECT_EQ(FileDialogs::startPath(QString()), QString());
}

class SaveChatTest : public ChatViewFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since prog() is used right after it.
        ChatViewFixture::SetUp();
        prog().tables().WordMatch.clear();
    }

    QString file(const QString &name) const { return m_dir->filePath(name); }

    // The leading true stands for an accepted dialog; tests of a cancelled one set m_fileAnswer
    // themselves. filterIndex counts from 1, as in kFilter.
    void answerFile(const QString &path, int filterIndex) { m_fileAnswer = {true, path, filterIndex}; }
};

// Remote text reaches each format escaped as that format needs it.
TEST_F(SaveChatTest, EachFormatWritesTheChatEscaped)
{
    struct Case
    {
        int filter;
        const char *name;
        std::vector<QByteArray> contains;
        std::vector<QByteArray> lacks;
    };
    // The same two chat lines are expected in three encodings. "ü" becomes \'fc in RTF, &#252; in
    // HTML and the single byte FC in plain text; the euro sign becomes \'80, &#8364; and byte 80.
    // The text literal is split after \xDF because a hex escape would otherwise take the following
    // "e" as another digit.
    const std::vector<Case> cases = {
        {1,
         "log.doc",
         {"{\\rtf1\\ansi\\ansicpg1252", "bob: a\\\\b \\{c\\} <b>&\"'\\par", "Gr\\'fc\\'dfe \\'80 "},
         {"{c}"}},
        {2,
         "log.htm",
         {"<HTML>\r\n<HEAD>\r\n<TITLE>Kovra Logfile</TITLE>\r\n</HEAD>\r\n<BODY>\r\n",
          "bob: a\\b {c} &lt;b&gt;&amp;&quot;&#39;", "Gr&#252;&#223;e &#8364; ", "</BODY>\r\n</HTML>\r\n"},
         {"<b>"}},
        {3,
         "log.txt",
         {"bob: a\\b {c} <b>&\"'\r\nann: Gr\xFC\xDF"
          "e \x80 hallo\r\n"},
         {}},
    };
    VexRichText *view = openChat(TaskChannel, 2, QStringLiteral("#treff"));
    view->text(QStringLiteral("bob: a\\b {c} <b>&\"'"), 11);
    view->text(QStringLiteral("ann: Grüße € hallo"), 11);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that the count of one and index 0 below refer to this save
        // alone.
        m_fileRequests.clear();
        answerFile(file(QString::fromLatin1(c.name)), c.filter);
        main().SaveChatText();
        ASSERT_EQ(m_fileRequests.size(), 1u);
        EXPECT_EQ(m_fileRequests[0].filter, kFilter);
        EXPECT_EQ(m_fileRequests[0].fileName, QStringLiteral("#treff am ") + today());
        const QByteArray bytes = readFile(file(QString::fromLatin1(c.name)));
        // Ties the file to the exact bytes ChatLog produces from the view. The contains and lacks
        // lists then check those bytes independently, so an escaping mistake shared by both sides
        // still shows.
        EXPECT_EQ(bytes, ChatLog::fileBytes(*view->surface(), c.filter));
        for (const QByteArray &part : c.contains)
            EXPECT_TRUE(bytes.contains(part)) << part.toStdString() << "\n in: " << bytes.toStdString();
        for (const QByteArray &part : c.lacks)
            EXPECT_FALSE(bytes.contains(part)) << part.toStdString();
    }
    // Each case writes a new name in the fixture's folder, so the question about an existing file
    // never comes up.
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SaveChatTest, DefaultFileNameIsTheSafeWindowNameAndTheDate)
{
    struct Case
    {
        int wTyp;
        const char *name;
        const char *expected;
    };
    // Characters a file name can't hold are dropped: "#a/b:c" becomes "#abc". When nothing usable
    // is left, as with ":*?<>|" or "..", the name is "Unknown".
    const std::vector<Case> cases = {
        {TaskChannel, "#treff", "#treff"}, {TaskDialog, "Anna", "Anna"},   {TaskChannel, "#a/b:c", "#abc"},
        {TaskDialog, ":*?<>|", "Unknown"}, {TaskChannel, "..", "Unknown"},
    };
    m_fileAnswer = {}; // cancelled: nothing is written
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_fileRequests.clear();
        // Each case opens its chat at an index of its own, 0 to 4, so no case reuses the window of
        // another.
        openChat(c.wTyp, index++, QString::fromUtf8(c.name));
        main().SaveChatText();
        ASSERT_EQ(m_fileRequests.size(), 1u);
        EXPECT_EQ(m_fileRequests[0].fileName,
                  QString::fromUtf8(c.expected) + QStringLiteral(" am ") + today());
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SaveChatTest, SpeichernAsksOnceThenRewritesTheSameFileSilently)
{
    VexRichText *view = openChat(TaskDialog, 4, QStringLiteral("Anna"));
    view->text(QStringLiteral("Anna: eins"), 20);
    const QString path = file(QStringLiteral("anna.htm"));
    answerFile(path, 2);
    main().DoSave();
    ASSERT_EQ(m_fileRequests.size(), 1u);
    EXPECT_EQ(m_fileRequests[0].fileName, QStringLiteral("Anna am ") + today());
    EXPECT_TRUE(readFile(path).contains("Anna: eins"));

    view->text(QStringLiteral("Anna: zwei"), 20);
    main().DoSave();
    // Still one request: the first DoSave remembered the file and its format, so the second goes
    // straight to it.
    EXPECT_EQ(m_fileRequests.size(), 1u);
    const QByteArray bytes = readFile(path);
    // The file is written anew as a complete HTML document, so it starts with the header again. No
    // box appears although the file exists, because the overwrite question belongs to choosing a
    // file, not to repeating a save.
    EXPECT_TRUE(bytes.startsWith("<HTML>\r\n"));
    EXPECT_TRUE(bytes.contains("Anna: zwei"));
    EXPECT_TRUE(m_boxes.empty());
}

// "&Ja" keeps the file's content in front of the chat, also for later saves; "&Nein" replaces
// it; "&Abbrechen" writes nothing and remembers nothing.
TEST_F(SaveChatTest, ExistingFileAnswers)
{
    struct Case
    {
        const char *name;
        int button;
        // False ends the case after checking that the old bytes are untouched, so keepsOld is not
        // read for "Abbrechen".
        bool written;
        bool keepsOld;
    };
    const std::vector<Case> cases = {
        {"Ja", BtnYes3, true, true},
        {"Nein", BtnNo3, true, false},
        {"Abbrechen", BtnCancel3, false, true},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray old("alter Text\r\n");
        // The path takes the index before openChat increments it below, so file and window of one
        // case share a number and each case starts from its own old file.
        const QString path = file(QStringLiteral("old-%1.txt").arg(index));
        ASSERT_TRUE(writeFile(path, old));
        VexRichText *view = openChat(TaskChannel, index++, QStringLiteral("#kanal"));
        view->text(QStringLiteral("bob: neu"), 11);
        m_boxes.clear();
        m_fileRequests.clear();
        answerButton(c.button);
        answerFile(path, 3);
        main().SaveChatText();

        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].title, QStringLiteral("Overwrite"));
        EXPECT_EQ(m_boxes[0].text, kOverwrite);
        EXPECT_EQ(m_boxes[0].bar, BarYesNoCancel);
        EXPECT_EQ(m_boxes[0].icon, Icon0);
        const QByteArray chat("bob: neu\r\n");
        if (!c.written) {
            EXPECT_EQ(readFile(path), old);
            // SaveT() being false shows that the cancelled choice was not remembered for the view.
            EXPECT_FALSE(view->SaveT());
            continue;
        }
        // For "Ja" the file is "alter Text", then "bob: neu", each ending in CR LF. For "Nein"
        // only the chat line is left.
        EXPECT_EQ(readFile(path), c.keepsOld ? old + chat : chat);

        // A later save writes the whole chat again behind the same kept text.
        view->text(QStringLiteral("bob: danach"), 11);
        main().DoSave();
        EXPECT_EQ(m_fileRequests.size(), 1u);
        const QByteArray both("bob: neu\r\nbob: danach\r\n");
        // "bob: neu" must appear once. Simply appending to the file from the first save would give
        // it twice, so the old text has to be remembered apart from the chat.
        EXPECT_EQ(readFile(path), c.keepsOld ? old + both : both);
    }
}

// Added to an existing RTF file, the chat goes into that document: a second document behind the
// first would not be shown by word processors.
TEST_F(SaveChatTest, YesAddsTheChatInsideAnExistingRtfDocument)
{
    const QString path = file(QStringLiteral("alt.doc"));
    // The document ends in its closing brace followed by CR LF, so the chat can't just be
    // appended: it has to go in before that last brace.
    ASSERT_TRUE(writeFile(path, "{\\rtf1\\ansi{\\colortbl;}\\fi-150\\li150 alter Text\\par}\r\n"));
    VexRichText *view = openChat(TaskChannel, 0, QStringLiteral("#kanal"));
    view->text(QStringLiteral("bob: neu"), 11);
    answerButton(BtnYes3);
    answerFile(path, 1);
    main().SaveChatText();
    const QByteArray bytes = readFile(path);
    EXPECT_EQ(bytes.count("{\\rtf"), 1) << bytes.toStdString();
    // The old text ends in \par and a further \par follows where the closing brace stood, which
    // puts the chat in a new paragraph. The brace returns at the very end.
    EXPECT_TRUE(bytes.startsWith("{\\rtf1\\ansi{\\colortbl;}\\fi-150\\li150 alter Text\\par\\par"));
    EXPECT_TRUE(bytes.endsWith("bob: neu\\par}\r\n")) << bytes.toStdString();
    // Plain counting works because neither the old text nor the chat contains escaped braces.
    EXPECT_EQ(bytes.count('{'), bytes.count('}'));
}

TEST_F(SaveChatTest, CancelledDialogWritesNothing)
{
    VexRichText *view = openChat(TaskChannel, 0, QStringLiteral("#treff"));
    view->text(QStringLiteral("bob: hallo"), 11);
    // Path and filter are filled in although the dialog is cancelled, so code that ignored the
    // flag would create x.txt and fail the test.
    m_fileAnswer = {false, file(QStringLiteral("x.txt")), 3};
    main().SaveChatText();
    EXPECT_EQ(m_fileRequests.size(), 1u);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("x.txt"))));
    EXPECT_FALSE(view->SaveT());
    EXPECT_TRUE(m_boxes.empty());
}

// The failure reaches the console, and the next "Speichern" asks for a file again.
TEST_F(SaveChatTest, FailedWriteIsReportedAndNotTakenForSuccess)
{
    VexRichText *view = openChat(TaskDialog, 1, QStringLiteral("Anna"));
    view->text(QStringLiteral("Anna: hallo"), 20);
    // A regular file stands where the path needs a folder, so opening fails whatever rights the
    // test runs with. Removing write permission would not stop a privileged user.
    ASSERT_TRUE(writeFile(file(QStringLiteral("plain")), "a file, not a folder"));
    const QString path = file(QStringLiteral("plain/sub/log.txt"));
    answerFile(path, 3);
    main().DoSave();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(
        consoleText().contains(QStringLiteral("---Chatlog konnte nicht gespeichert werden: ") + path));
    ASSERT_EQ(m_fileRequests.size(), 1u);

    const QString good = file(QStringLiteral("good.txt"));
    answerFile(good, 3);
    main().DoSave();
    // The second request proves that the failed path was not remembered; otherwise DoSave would
    // have tried it again without asking.
    EXPECT_EQ(m_fileRequests.size(), 2u);
    EXPECT_EQ(readFile(good), QByteArray("Anna: hallo\r\n"));
}

TEST_F(SaveChatTest, PrintingWritesThroughThePrinterLayer)
{
    VexRichText *view = openChat(TaskChannel, 3, QStringLiteral("#treff"));
    view->text(QStringLiteral("bob: zum Drucken"), 11);
    // A path in m_pdfPath plays the part of an accepted printer dialog, and an empty one that of a
    // cancelled dialog, as the last step of this test does.
    m_pdfPath = file(QStringLiteral("chat.pdf"));
    answerButton(BtnNo3); // the whole text
    main().DoPrint();
    EXPECT_EQ(m_printerRequests, 1);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Drucken"));
    // A PDF file starts with this mark, so the check shows real printer output and not merely an
    // existing file.
    EXPECT_TRUE(readFile(m_pdfPath).startsWith("%PDF"));

    // "Abbrechen" prints nothing.
    const QString second = file(QStringLiteral("second.pdf"));
    m_pdfPath = second;
    answerButton(BtnCancel3);
    main().DoPrint();
    EXPECT_FALSE(QFile::exists(second));

    // A cancelled printer dialog asks nothing more.
    m_pdfPath.clear();
    m_boxes.clear();
    main().DoPrint();
    // All three DoPrint calls reached the printer dialog, including the one answered with
    // "Abbrechen". The dialog therefore comes before the box, and cancelling it leaves m_boxes
    // empty.
    EXPECT_EQ(m_printerRequests, 3);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SaveChatTest, FailedPrintIsReported)
{
    VexRichText *view = openChat(TaskChannel, 3, QStringLiteral("#treff"));
    view->text(QStringLiteral("bob: zum Drucken"), 11);
    // The folders don't exist, so the output file can't be created and printing fails after both
    // questions were answered.
    m_pdfPath = file(QStringLiteral("missing/folder/chat.pdf"));
    answerButton(BtnNo3);
    main().DoPrint();
    EXPECT_FALSE(QFile::exists(m_pdfPath));
    EXPECT_TRUE(consoleText().contains(QStringLiteral("---Der Text konnte nicht gedruckt werden.")));
}

// Console, channel list and reader have nothing to save or print, nor has a window whose slot
// is no longer in use.
TEST_F(SaveChatTest, OtherActiveWindowsSaveAndPrintNothing)
{
    VexRichText *view = openChat(TaskChannel, 5, QStringLiteral("#treff"));
    view->text(QStringLiteral("bob: hallo"), 11);
    // Usable answers are laid ready for saving and printing, so a call that wrongly went ahead
    // would leave a request or a file behind.
    answerFile(file(QStringLiteral("no.txt")), 3);
    m_pdfPath = file(QStringLiteral("no.pdf"));

    const auto tryAll = [this] {
        main().DoSave();
        main().SaveChatText();
        main().DoPrint();
    };
    activate(TaskConsole, 0);
    // Makes sure the console really is the active entry. With a negative w the calls could do
    // nothing merely because no window was active.
    ASSERT_GE(main().w, 0);
    tryAll();
    // A window whose slot was freed.
    activate(TaskChannel, 5);
    // The window stays active while its slot is marked free, so the position in w is valid but
    // leads to a chat no longer in use.
    slotOf(TaskChannel, 5).Busy = false;
    tryAll();
    // A position past the busy entries.
    main().w = 21;
    tryAll();

    // Not even a dialog may open: the check for a usable window comes before any request to the
    // user.
    EXPECT_TRUE(m_fileRequests.empty());
    EXPECT_EQ(m_printerRequests, 0);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("no.txt"))));
}

// A name typed without an extension gets the one of the chosen format; the question about an
// existing file is asked for that name.
TEST_F(SaveChatTest, ANameWithoutExtensionGetsTheChosenFormats)
{
    struct Case
    {
        const char *typed;
        int filter;
        const char *written;
    };
    // A dot alone is no extension: "Mr.Chat am 2026-5-7" still gets .txt. A recognised extension
    // wins over the chosen format, so "notes.txt" keeps its name with filter 1.
    const Case cases[] = {
        {"log", 1, "log.doc"},
        {"log", 2, "log.htm"},
        {"Mr.Chat am 2026-5-7", 3, "Mr.Chat am 2026-5-7.txt"},
        {"notes.txt", 1, "notes.txt"},
    };
    VexRichText *view = openChat(TaskChannel, 0, QStringLiteral("Lobby"));
    view->text(QStringLiteral("anna: hallo"), 11);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        answerFile(file(QString::fromUtf8(c.typed)), c.filter);
        main().SaveChatText();
        EXPECT_TRUE(QFile::exists(file(QString::fromUtf8(c.written))));
    }
    // The bare name must not be left behind beside log.doc and log.htm.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("log"))));
    EXPECT_TRUE(m_boxes.empty());

    // "log" itself doesn't exist, but log.doc does from the first case. The question can only
    // appear if the extension is added before the check for an existing file.
    answerButton(BtnCancel3);
    answerFile(file(QStringLiteral("log")), 1);
    main().SaveChatText();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, kOverwrite);
}

// The user asked to save: a failure shows in a box as well as on the console.
TEST_F(SaveChatTest, FailedSaveIsShownInABox)
{
    VexRichText *view = openChat(TaskDialog, 1, QStringLiteral("Anna"));
    view->text(QStringLiteral("Anna: hallo"), 20);
    ASSERT_TRUE(QDir(m_dir->path()).mkdir(QStringLiteral("logs")));
    const QString path = file(QStringLiteral("logs/anna.txt"));
    answerFile(path, 3);
    main().SaveChatText();
    // This first save has to succeed, because the next part needs a remembered file.
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(m_boxes.empty());

    // The remembered file can no longer be written: F6 says so, then asks for another file.
    ASSERT_TRUE(QDir(file(QStringLiteral("logs"))).removeRecursively());
    // Putting a file where the folder was makes the remembered path impossible to write, and keeps
    // it so for logs/sub.txt below.
    ASSERT_TRUE(writeFile(file(QStringLiteral("logs")), "a file, not a folder"));
    // The dialog that follows the failure is cancelled, so the box checked below comes from the
    // failed write alone.
    m_fileAnswer = {};
    main().DoSave();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("ERROR"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Chatlog konnte nicht gespeichert werden: ") + path);
    EXPECT_TRUE(
        consoleText().contains(QStringLiteral("---Chatlog konnte nicht gespeichert werden: ") + path));
    // One request came from SaveChatText and one from DoSave after its write to the remembered
    // path failed.
    EXPECT_EQ(m_fileRequests.size(), 2u);

    const QString other = file(QStringLiteral("logs/sub.txt"));
    answerFile(other, 3);
    main().SaveChatText();
    // A freshly chosen path that fails is reported in the same way, so the box doesn't depend on a
    // file having been remembered.
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1].text, QStringLiteral("Chatlog konnte nicht gespeichert werden: ") + other);
}
