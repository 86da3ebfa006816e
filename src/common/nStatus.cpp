// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/nStatus.h"

#include "core/Session.h"
#include "core/chat/TaskTable.h"
#include "core/common/Version.h"
#include "core/options/SettingsStore.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"
#include "mainwin/FrameState.h"
#include "mainwin/MainMdi.h"
#include "platform/Clipboard.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kCredit = QStringLiteral(" - vom Kovra-Team");
// The console's place in the options file: keys OptionX, OptionXWidth, ...
const QString kPlacePrefix = QStringLiteral("OptionX");

// Line breaks of any form become one "\n" (one paragraph of the text box, CR LF in the text model).
// The frame marks are taken out too, since the text box would turn them into paragraphs as well.
QString toBoxText(const QString &text)
{
    QString t = text;
    t.replace(kCrLf, QStringLiteral("\n"));
    for (QChar &c : t) {
        if (c == u'\r' || c == QChar::ParagraphSeparator)
            c = u'\n';
        else if (c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
            c = QChar::ReplacementCharacter;
    }
    return t;
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr ||
           key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
}

} // namespace

// The text box of the console. Output and prompt are never edited by the user: every key and
// every insertion goes to the end of the text, and nothing deletes in front of the input start.
class nStatus::ConsoleEdit : public QPlainTextEdit
{
public:
    explicit ConsoleEdit(QWidget *parent) : QPlainTextEdit(parent)
    {
        setUndoRedoEnabled(false);
        setAcceptDrops(false);
        setAccessibleName(QStringLiteral("Console"));
        setContextMenuPolicy(Qt::CustomContextMenu);
        setFont(QFont(QStringLiteral("Monospace")));
    }

    // Document position where the typed text begins (just behind the prompt).
    int inputStart = 0;
    std::function<void()> onEnter;

    int endPosition() const { return document()->characterCount() - 1; }

    void caretToEnd()
    {
        QTextCursor c = textCursor();
        c.setPosition(endPosition());
        setTextCursor(c);
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        const int key = e->key();
        if (key == Qt::Key_Control || e->matches(QKeySequence::Copy)) {
            // Only a selection is copied, so a plain Ctrl press never empties the clipboard.
            if (textCursor().hasSelection())
                Clipboard::setText(textCursor().selectedText().replace(QChar::ParagraphSeparator, kCrLf));
            e->accept();
            return;
        }
        if (isModifierKey(key)) {
            QPlainTextEdit::keyPressEvent(e);
            return;
        }
        caretToEnd();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            e->accept();
            if (onEnter)
                onEnter();
            return;
        }
        if (key == Qt::Key_Backspace || e->matches(QKeySequence::DeleteStartOfWord) ||
            e->matches(QKeySequence::DeleteCompleteLine)) {
            e->accept();
            deleteBackwards(e);
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }

    void inputMethodEvent(QInputMethodEvent *e) override
    {
        caretToEnd();
        // A replacement reaching in front of the input start is dropped; the committed text stays.
        if (e->replacementLength() > 0 && endPosition() + e->replacementStart() < inputStart) {
            QInputMethodEvent safe(e->preeditString(), e->attributes());
            safe.setCommitString(e->commitString());
            QPlainTextEdit::inputMethodEvent(&safe);
            e->accept();
            return;
        }
        QPlainTextEdit::inputMethodEvent(e);
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        caretToEnd();
        QPlainTextEdit::insertFromMimeData(source);
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        // A press inside the selection would start dragging it, and a move-drag out of the box
        // deletes the dragged text; so the press starts a new selection instead.
        QTextCursor c = textCursor();
        if (e->button() == Qt::LeftButton && c.hasSelection()) {
            const int at = cursorForPosition(e->position().toPoint()).position();
            if (at >= c.selectionStart() && at <= c.selectionEnd()) {
                c.clearSelection();
                setTextCursor(c);
            }
        }
        QPlainTextEdit::mousePressEvent(e);
    }

    void dragEnterEvent(QDragEnterEvent *e) override { e->ignore(); }
    void dragMoveEvent(QDragMoveEvent *e) override { e->ignore(); }
    void dropEvent(QDropEvent *e) override { e->ignore(); }

    void focusInEvent(QFocusEvent *e) override
    {
        QPlainTextEdit::focusInEvent(e);
        if (e->reason() != Qt::MouseFocusReason)
            caretToEnd();
    }

private:
    void deleteBackwards(QKeyEvent *e)
    {
        QTextCursor c = textCursor();
        if (c.position() <= inputStart)
            return;
        if (e->matches(QKeySequence::DeleteCompleteLine))
            c.setPosition(inputStart, QTextCursor::KeepAnchor);
        else if (e->matches(QKeySequence::DeleteStartOfWord))
            c.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
        else
            c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        if (c.position() < inputStart)
            c.setPosition(inputStart, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        setTextCursor(c);
    }
};

nStatus::nStatus(Session &session, QWidget *parent)
    : QWidget(parent), m_session(session), m_state(session.consoleState()), m_text(new ConsoleEdit(this))
{
    setWindowTitle(QStringLiteral("Console"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    // Brought to the front by any way, the console takes typed commands at once.
    setFocusProxy(m_text);
    m_text->onEnter = [this] { enterPressed(); };
    connect(m_text, &QPlainTextEdit::customContextMenuRequested, this,
            [this](const QPoint &pos) { emit popupRequested(m_text->viewport()->mapToGlobal(pos)); });
    Prompt = QStringLiteral("H:\\Quelmo\\>");
    GetCanvas(QStringLiteral("Kovra ") + ProgramVersion() + kCredit);
    GetCanvas(QStringLiteral("Dies ist die Beta-Version von Kovra für Talkoria. Feedback bitte an "
                             "feedback@kovra.example"));
}

nStatus::~nStatus() = default;

QPlainTextEdit *nStatus::textBox() const
{
    return m_text;
}

QString nStatus::text() const
{
    QString t;
    t.reserve(textLength());
    const QTextDocument *doc = m_text->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b != doc->begin())
            t += kCrLf;
        t += b.text();
    }
    return t;
}

int nStatus::textLength() const
{
    // Every paragraph break of the text box is a CR LF pair in the text model.
    const QTextDocument *doc = m_text->document();
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

void nStatus::GetCanvas(const QString &line)
{
    QString text = toBoxText(line);
    if (m_state.TimeStamp)
        text.prepend(u'[' + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("] "));
    if (textLength() + text.size() + text.count(u'\n') > kTextLimit) {
        ClearConsole();
        return;
    }
    if (text.isEmpty())
        return;

    QString separator = QStringLiteral("\n");
    if (textLength() == 0) {
        m_text->setPlainText(u'\n' + Prompt);
        separator.clear();
    }
    // The user's unfinished input is dropped; the prompt line comes back empty below the output.
    if (m_inputStart != 0 && m_text->endPosition() > m_text->inputStart) {
        QTextCursor c(m_text->document());
        c.setPosition(m_text->inputStart);
        c.setPosition(m_text->endPosition(), QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    CaretBeforePrompt();
    m_text->textCursor().insertText(separator + text);
    m_text->caretToEnd();
    m_text->ensureCursorVisible();
    m_inputStart = textLength();
    m_text->inputStart = m_text->endPosition();
}

void nStatus::CaretBeforePrompt()
{
    // In front of the line break above the prompt; a freshly emptied console has none, so the
    // caret stays at the start.
    const QTextBlock prompt = m_text->document()->lastBlock();
    QTextCursor c(m_text->document());
    c.setPosition(std::max(0, prompt.position() - 1));
    m_text->setTextCursor(c);
}

void nStatus::ClearConsole()
{
    m_text->clear();
    m_inputStart = 0;
    m_text->inputStart = 0;
    GetCanvas(QStringLiteral("Kovra Build ") + ProgramVersion() + kCredit);
}

void nStatus::enterPressed()
{
    const QString typed = text().mid(m_inputStart);
    GetCanvas(Prompt + typed);
    Verarbeite(typed);
}

void nStatus::Verarbeite(const QString &line)
{
    // Command word up to the first blank; the parameter keeps its case and its blanks.
    QString word = line;
    QString param;
    if (const qsizetype blank = line.indexOf(u' '); blank >= 0) {
        param = line.mid(blank + 1);
        word = line.left(blank);
    }
    if (m_state.MConsole) {
        const QString lower = word.toLower();
        if (lower == u"mcon") {
            GetCanvas(QStringLiteral("Already in use.") + kCrLf);
        } else if (lower == u"con") {
            m_state.MConsole = false;
            GetCanvas(QStringLiteral("Set Console normal.") + kCrLf);
        } else {
            // A protocol line typed by hand goes out whole, blanks and all.
            m_session.srv().connection().Senddata(line);
        }
        return;
    }
    word = word.toLower();
    if (word.startsWith(u'/'))
        word.remove(0, 1);
    if (word.isEmpty())
        return;
    runCommand(word, param);
}

bool nStatus::AddUserAblehnen(const QString &nick)
{
    bool filterStarts = false;
    const bool reported = m_state.AddUserAblehnen(nick, &filterStarts);
    if (filterStarts)
        GetCanvas(ConsoleState::floodFilterLine());
    return reported;
}

void nStatus::FormResize(int mode)
{
    // The console sits in an MDI frame; its state and geometry are the frame's.
    QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    if (mode == 1 && (frame->isMinimized() || height() == 0))
        return;
    if (!frameState().LoadComplete || m_session.paths().OptionsPfad.isEmpty())
        return;
    const int state = frame->isMinimized() ? 1 : frame->isMaximized() ? 2 : 0;
    SettingsStore store = m_session.settings();
    if (state != 0) {
        // The normal place stays for the window's return from minimised or maximised.
        store.saveWindowState(kPlacePrefix, state);
        return;
    }
    const QRect g = frame->geometry();
    store.saveWindowPlace(kPlacePrefix, state, PixelsToTwips(g.width()), PixelsToTwips(g.height()),
                          PixelsToTwips(g.top()), PixelsToTwips(g.left()));
}

void nStatus::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize caused by another child window closing is not saved.
    if (AntiFlicker != 0) {
        AntiFlicker = 0;
        return;
    }
    FormResize(1);
}

void nStatus::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Framed, the frame reports the activation; detached, the console is a window of its own.
    if (event->type() != QEvent::ActivationChange || !isWindow() || !isActiveWindow())
        return;
    if (hasMainMdi())
        mainMdi().setForeGround(m_session.tasks().FindTaskByIndex(TaskConsole, 0), false, false, TaskConsole,
                                0);
}

void nStatus::closeEvent(QCloseEvent *event)
{
    if (!m_session.Quitting)
        event->ignore();
    else
        event->accept();
}
