// SPDX-License-Identifier: GPL-2.0-or-later
// The script page of the options dialog: the editor, loading, saving and compiling the script.

#include "core/platform/Registry.h"
#include "options/aOptionen.h"

#include "common/MsgBox.h"
#include "common/SystemServices.h"
#include "common/WebOpen.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/common/Settings.h"
#include "core/options/KovScript.h"
#include "core/options/ScriptRuntime.h"
#include "core/options/SettingsStore.h"
#include "mainwin/MainMdi.h"
#include "platform/FileDialogs.h"

#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Builds the script page and moves the script between editor, file and compiler. Until the page is
// built the text waits in m_scriptText; StartScriptEditor moves it into the editor, and scriptText
// reads whichever holds it. LoadingFile and SaveScriptFile change the script path, in the session
// and in the registry, after they succeed. ScriptChanged is set by edits and by loading and
// cleared by Compile; saving alone leaves it as it is.
const QString kFilter = QStringLiteral("(*.kov) Kovra Script|*.kov|(*.txt) Windows Textfile|*.txt");
const QString kHelpPage = QStringLiteral("/kovscript/");
const QString kFallbackName = QStringLiteral("script/temp.kov");
const QString kNoScript = QStringLiteral(":::Kein Kovrascript definiert");
const QString kCompiled = QStringLiteral(":::Compiliert und gespeichert");
const QString kNotSaved = QStringLiteral("---Kovra-Script konnte nicht gespeichert werden: ");
const QString kNotInCodePage = QStringLiteral(
    "---Kovra-Script: Diese Zeichen kann die Scriptdatei nicht speichern, sie werden zu \"?\": ");
const QString kErrorTitle = QStringLiteral("Interner Fehler");

// The buttons of the page by their index in com1, with their captions.
struct ScriptButton
{
    int index;
    const char *caption;
};
// The order here is the order on the page; the indexes 10, 11, 3 and 9 are the slots the
// connections below use.
const ScriptButton kButtons[] = {
    {10, "&Öffnen..."}, {11, "&Speichern"}, {3, "&Speichern unter..."}, {9, "&Hilfe"}};

// The key is made from the program folder, so the script is remembered per folder; cleanPath gives
// "/opt/kovra/" and "/opt/kovra" the same key.
void rememberScriptPath(Session &session, const QString &path)
{
    session.registry().setValue(SafeFileName(QDir::cleanPath(session.folder())), path);
}

} // namespace

// Once Text2 is set, scriptText and LoadingFile use the editor instead of m_scriptText, so
// StartScriptEditor must run after this to carry the held text over.
QWidget *aOptionen::buildScriptPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(headerLabel(QStringLiteral("KovScript"), page));

    Text2 = new QPlainTextEdit(page);
    Text2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text2->setAccessibleName(QStringLiteral("KovScript"));
    Text2->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(Text2, &QPlainTextEdit::textChanged, this, [this] { ScriptChanged = true; });
    layout->addWidget(Text2, 1);

    auto *buttons = new QHBoxLayout;
    for (const ScriptButton &b : kButtons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), page);
        button->setAutoDefault(false);
        com1[size_t(b.index)] = button;
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(com1[10], &QPushButton::clicked, this, &aOptionen::OpenScript);
    connect(com1[11], &QPushButton::clicked, this,
            [this] { SaveScriptFile(m_session.paths().ScriptPfad, false); });
    connect(com1[3], &QPushButton::clicked, this, &aOptionen::SaveScriptAs);
    connect(com1[9], &QPushButton::clicked, this, [this] { OpenURL(m_session, kCommunityHost + kHelpPage); });
    return page;
}

// Text2 must exist. The held text is emptied afterwards, so a second call would clear the editor.
void aOptionen::StartScriptEditor()
{
    // Filling the editor is no edit of the user's.
    const bool changed = ScriptChanged;
    Text2->setPlainText(m_scriptText);
    ScriptChanged = changed;
    m_scriptText = QString();
}

QString aOptionen::scriptText() const
{
    // The raw text keeps non-breaking spaces; blocks are separated by paragraph separators.
    QString text = Text2 ? Text2->document()->toRawText() : m_scriptText;
    // This must come before the CR LF pairs are put in, or their own LF would be replaced again.
    // Held text of two lines parted by LF ends up parted by CR LF.
    text.replace(u'\n', QChar::ParagraphSeparator);
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    return text;
}

bool aOptionen::LoadingFile(const QString &path)
{
    // The editor shows lines; whatever the file used, they are saved with CR LF.
    const std::optional<QString> read = SettingsStore::readScript(path);
    if (!read) {
        // The editor, the script path and the changed flag stay as they were.
        GetCanvas(kNoScript);
        return false;
    }
    const QString &text = *read;
    if (Text2)
        Text2->setPlainText(text);
    else
        m_scriptText = text;
    // Set by hand, since no textChanged comes while the text is only held in m_scriptText.
    ScriptChanged = true;
    m_session.paths().ScriptPfad = path;
    rememberScriptPath(m_session, path);
    return true;
}

bool aOptionen::SaveScriptFile(const QString &path, bool useFallback)
{
    QString target = path;
    if (target.isEmpty() && useFallback)
        target = m_session.folder() + kFallbackName;
    if (target.isEmpty()) {
        // SaveScriptAs calls back with the chosen path, which is not empty, so this goes one level
        // deep. If the script path is empty and the user cancels, the result is false.
        SaveScriptAs();
        return !m_session.paths().ScriptPfad.isEmpty();
    }
    const QString text = scriptText();
    QString lost;
    const bool written = SettingsStore::writeScript(target, text, &lost);
    // Characters that cannot be stored give a console line but do not make the save fail.
    if (!lost.isEmpty())
        GetCanvas(kNotInCodePage + lost);
    if (!written) {
        GetCanvas(kNotSaved + QDir::toNativeSeparators(target));
        return false;
    }
    // The path is taken over after a successful write, so a failed save keeps the old one.
    m_session.paths().ScriptPfad = target;
    rememberScriptPath(m_session, target);
    return true;
}

void aOptionen::SaveScriptAs()
{
    FileDialogs::Request request;
    request.filter = kFilter;
    request.fileName = m_session.paths().ScriptPfad;
    const FileDialogs::Answer answer = FileDialogs::saveFile(this, request);
    if (answer.accepted && !answer.path.isEmpty())
        SaveScriptFile(answer.path, false);
}

void aOptionen::OpenScript()
{
    FileDialogs::Request request;
    request.filter = kFilter;
    request.fileName = m_session.paths().ScriptPfad;
    const FileDialogs::Answer answer = FileDialogs::openFile(this, request);
    // Opening does not compile; the new text marks the script as changed.
    if (answer.accepted && !answer.path.isEmpty())
        LoadingFile(answer.path);
}

void aOptionen::Compile()
{
    KovScript &script = m_session.kovScript();
    const QString text = scriptText();
    script.Compile(text);
    for (const QString &error : std::as_const(script.SectionErrors))
        MsgBoxY(KindMessage, Icon3, BarOk, kErrorTitle, error);
    // The flag stands for compiling, not saving: it is cleared whatever the section errors or the
    // save below bring.
    ScriptChanged = false;
    // The fallback gives a script without a path a file, so compiling does not open the save
    // dialog.
    const bool saved = SaveScriptFile(m_session.paths().ScriptPfad, true);
    if (saved && !text.isEmpty())
        GetCanvas(kCompiled);
    // Runs after the new script is compiled, and also when the save failed.
    RunTriggers(m_session, TriggerCompile, QStringLiteral("err0"), QString(), QString(), -1);
}
