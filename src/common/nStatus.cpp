#include "common/nStatus.h"

#include "common/Settings.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "platform/Clipboard.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTime>
#include <QVBoxLayout>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString versionText()
{
    return QString::number(KOVRA_VERSION_MAJOR) + u'.' + QString::number(KOVRA_VERSION_MINOR);
}

// QPlainTextEdit keeps paragraphs, not CR LF pairs; the console's text model keeps the CR LF
// form so that positions match what the rest of the program counts.
class ConsoleEdit : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;
};

} // namespace

nStatus::nStatus(QWidget *parent)
    : QWidget(parent)
    , m_text(new ConsoleEdit(this))
{
    setWindowTitle(QStringLiteral("Console"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    m_text->setUndoRedoEnabled(false);
    m_text->setContextMenuPolicy(Qt::NoContextMenu);
    m_text->installEventFilter(this);
    m_text->viewport()->installEventFilter(this);
    m_text->setFont(QFont(QStringLiteral("Monospace")));
    Prompt = QStringLiteral("H:\\Quelmo\\>");
    GetCanvas(QStringLiteral("Kovra ") + versionText() + QStringLiteral(" - vom Kovra-Team"));
    GetCanvas(QStringLiteral("Dies ist die Beta-Version von Kovra für Talkoria. Feedback bitte an "
                             "feedback@kovra.example"));
}

nStatus::~nStatus() = default;

QString nStatus::text() const
{
    QString t = m_text->toPlainText();
    t.replace(u'\n', kCrLf);
    return t;
}

void nStatus::GetCanvas(const QString &line)
{
    QString text = line;
    if (TimeStamp)
        text = u'[' + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("] ") + text;
    const QString current = this->text();
    if (current.size() + text.size() > kTextLimit) {
        ClearConsole();
        return;
    }
    if (text.isEmpty())
        return;

    QString separator = kCrLf;
    if (current.isEmpty()) {
        m_text->setPlainText(QStringLiteral("\n") + Prompt);
        m_inputStart = 0;
        separator.clear();
    }
    QTextCursor cursor(m_text->document());
    // Unfinished input is dropped, as the prompt line is rebuilt below the new output.
    const int docLength = this->text().size();
    if (m_inputStart != 0 && docLength > m_inputStart) {
        cursor.setPosition(toDocPosition(m_inputStart));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // In front of the line break that precedes the prompt.
    QTextBlock last = m_text->document()->lastBlock();
    cursor.setPosition(last.position() > 0 ? last.position() - 1 : 0);
    QString insert = separator + text;
    insert.replace(kCrLf, QStringLiteral("\n"));
    insert.replace(u'\r', u'\n');
    cursor.insertText(insert);
    m_text->moveCursor(QTextCursor::End);
    m_inputStart = this->text().size();
}

int nStatus::toDocPosition(int textPosition) const
{
    // Every CR LF of the text model is one paragraph break in the document.
    const QString t = text();
    int crs = 0;
    for (int i = 0; i < textPosition && i < t.size(); ++i) {
        if (t.at(i) == u'\r')
            ++crs;
    }
    return textPosition - crs;
}

void nStatus::ClearConsole()
{
    m_text->clear();
    m_inputStart = 0;
    GetCanvas(QStringLiteral("Kovra Build ") + versionText() + QStringLiteral(" - vom Kovra-Team"));
}

void nStatus::CaretBeforePrompt()
{
    QTextBlock last = m_text->document()->lastBlock();
    QTextCursor cursor(m_text->document());
    cursor.setPosition(last.position() > 0 ? last.position() - 1 : 0);
    m_text->setTextCursor(cursor);
}

QString nStatus::typedText() const
{
    return text().mid(m_inputStart);
}

bool nStatus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy) || key->key() == Qt::Key_Control) {
            Clipboard::setText(m_text->textCursor().selectedText());
            return key->key() == Qt::Key_Control;
        }
        const int inputDocStart = toDocPosition(m_inputStart);
        QTextCursor cursor = m_text->textCursor();
        const bool navigation = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                                key->key() == Qt::Key_Home || key->key() == Qt::Key_Up ||
                                key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
                                key->key() == Qt::Key_PageDown;
        if (navigation)
            return true;
        if (cursor.position() < inputDocStart || cursor.anchor() < inputDocStart) {
            cursor.movePosition(QTextCursor::End);
            m_text->setTextCursor(cursor);
        }
        if (key->key() == Qt::Key_Backspace && m_text->textCursor().position() <= inputDocStart)
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QString typed = typedText();
            GetCanvas(Prompt + typed);
            Verarbeite(typed);
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::InputMethod) {
        QTextCursor cursor = m_text->textCursor();
        if (cursor.position() < toDocPosition(m_inputStart)) {
            cursor.movePosition(QTextCursor::End);
            m_text->setTextCursor(cursor);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void nStatus::Verarbeite(const QString &line)
{
    const QString command = line.trimmed();
    const QString word = command.section(u' ', 0, 0).toLower();
    const QString argument = command.section(u' ', 1).trimmed();
    if (word == QLatin1String("text")) {
        TextMode = argument.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
        GetCanvas(QStringLiteral("Set Textmode: ") + (TextMode ? QStringLiteral("True") : QStringLiteral("False")));
    } else if (word == QLatin1String("cls")) {
        ClearConsole();
    }
}

bool nStatus::AddUserAblehnen(const QString &nick)
{
    for (FloodReject &r : m_floodRejects) {
        if (r.count == 0 || r.nick != nick)
            continue;
        if (r.count < 5) {
            ++r.count;
            return true;
        }
        if (r.count == 5) {
            GetCanvas(QStringLiteral("(Dia) Floodfilter aktiviert. Keine weiteren Statusmeldungen von diesem User."));
            r.count = 6;
        }
        return false;
    }
    for (int i = int(m_floodRejects.size()) - 1; i > 0; --i)
        m_floodRejects[i] = m_floodRejects[i - 1];
    m_floodRejects[0] = {nick, 1};
    return true;
}

void nStatus::FormResize(int mode)
{
    Program &p = program();
    if (!p.LoadComplete || mode == 0)
        return;
    QWidget *frame = parentWidget() && qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    const QString file = p.mainMdi().OptionsPfad;
    if (file.isEmpty())
        return;
    const int state = frame->isMinimized() ? 1 : frame->isMaximized() ? 2 : 0;
    const QString section = QStringLiteral("Optionen");
    WriteIni(file, section, QStringLiteral("OptionX"), QString::number(state));
    if (state != 0)
        return;
    constexpr int kTwips = 15;
    const QRect g = frame->geometry();
    WriteIni(file, section, QStringLiteral("OptionXWidth"), QString::number(g.width() * kTwips));
    WriteIni(file, section, QStringLiteral("OptionXHeight"), QString::number(g.height() * kTwips));
    WriteIni(file, section, QStringLiteral("OptionXTop"), QString::number(g.top() * kTwips));
    WriteIni(file, section, QStringLiteral("OptionXLeft"), QString::number(g.left() * kTwips));
}

void nStatus::closeEvent(QCloseEvent *event)
{
    if (program().Quitting)
        event->accept();
    else
        event->ignore();
}

void GetCanvas(const QString &text)
{
    if (Program *p = Program::current())
        p->console().GetCanvas(text);
}
