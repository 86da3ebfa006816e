// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/Vormeldung.h"

#include "chat/ChatColours.h"
#include "chat/ChatSlots.h"
#include "common/ToolWindowKeys.h"
#include "common/WindowPlaces.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/chat/TaskTable.h"
#include "core/common/TextCore.h"
#include "core/platform/TickCount.h"
#include "core/protocol/AwayMode.h"
#include "core/protocol/Srv.h"
#include "core/protocol/TextMacros.h"
#include "options/aOptionen.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Vormeldungs Assistent");
const QString kQueueFull = QStringLiteral("---Zu viele nicht bearbeitete Vormeldungen");
// The dialog view's design: layout record 3, text style 22.
constexpr int kDialogView = 3;
constexpr int kTextStyle = 22;

// A colour value &H00BBGGRR; system colours keep the palette's own.
bool toColour(qint32 value, QColor *colour)
{
    // On false *colour is left untouched, so the caller must not use it. In this layout the lowest
    // byte is red: &H000000FF gives pure red.
    if (IsSystemColour(value))
        return false;
    *colour = ColourFromLong(value);
    return true;
}

} // namespace

// Line i of List1 and entry i of the session's queue always describe the same sender, and one
// index is used for both. Adding appends to both, RemoveEntry takes from both, and the loop at the
// end of this constructor brings a new list level with the queue. Code that changes only one of
// them makes the buttons act on the wrong sender.
Vormeldung::Vormeldung(Session &session, QWidget *parent)
    : QWidget(parent, Qt::Window), List1(new QListWidget(this)),
      Command1(new QPushButton(QStringLiteral("&Annehmen"), this)),
      Command2(new QPushButton(QStringLiteral("&Löschen"), this)),
      Command3(new QPushButton(QStringLiteral("I&nfo"), this)),
      Command4(new QPushButton(QStringLiteral("&Ignore"), this)),
      Command5(new QPushButton(QStringLiteral("&Schließen"), this)),
      Command6(new QPushButton(QStringLiteral("&Ablehnen"), this)), m_session(session)
{
    setWindowTitle(kCaption);
    addToolWindowKeys(this);
    openDialog = [this](const QString &nick, bool activate) { OpenDialog(m_session, nick, activate); };
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setAccessibleName(QStringLiteral("Vormeldungen"));
    List1->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    QWidget *previous = List1;
    for (QPushButton *b : {Command1, Command6, Command2, Command4, Command3, Command5}) {
        buttons->addWidget(b);
        // Tab goes along the row as it is shown.
        QWidget::setTabOrder(previous, b);
        previous = b;
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(List1, 1);
    layout->addLayout(buttons);
    resize(520, 260);

    // SelectedLine may give -1 here; OpenEntry, RemoveEntry and IgnoreEntry test the range
    // themselves. The handlers that index the queue directly have to test it first.
    connect(Command1, &QPushButton::clicked, this, [this] { OpenEntry(SelectedLine()); });
    connect(Command2, &QPushButton::clicked, this, [this] { RemoveEntry(SelectedLine()); });
    connect(Command3, &QPushButton::clicked, this, [this] {
        if (const int i = SelectedLine(); i >= 0)
            m_session.srv().GetUserinfo(queue().at(i).Nick);
    });
    connect(Command4, &QPushButton::clicked, this, [this] { IgnoreEntry(SelectedLine()); });
    connect(Command5, &QPushButton::clicked, this, &QWidget::hide);
    connect(Command6, &QPushButton::clicked, this, [this] {
        const int i = SelectedLine();
        if (i < 0)
            return;
        // The nick has to be read before RemoveEntry, after which index i belongs to the next
        // sender or to none.
        m_session.srv().people().DiaIgnoreSet(queue().at(i).Nick);
        RemoveEntry(i);
    });
    connect(List1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { OpenEntry(List1->row(item)); });
    NeueWerte();
    // The senders are the session's: any queued before this window existed get their lines.
    const PreDialogQueue &waiting = queue();
    for (int i = 0; i < waiting.count(); ++i) {
        const PreDialogEntry &e = waiting.at(i);
        // Searches from the back for the newest piece that came from the sender. With "hi"
        // followed by an own away notice the line shows "hi"; with own pieces only, the text is
        // empty.
        const auto newest = std::find_if(e.Text.crbegin(), e.Text.crend(),
                                         [](const PreDialogPiece &piece) { return !piece.Own; });
        List1->addItem(MakeLine(e.Nick, newest == e.Text.crend() ? QString() : newest->Text, e.Kind));
    }
}

Vormeldung::~Vormeldung() = default;

int Vormeldung::SelectedLine() const
{
    // Goes by the selection, not by the current line, and gives -1 when nothing is selected.
    const QList<QListWidgetItem *> selected = List1->selectedItems();
    return selected.isEmpty() ? -1 : List1->row(selected.first());
}

PreDialogQueue &Vormeldung::queue() const
{
    // The queue is owned by the session, so waiting messages do not depend on this window.
    // References into it should not be held across calls that may add or remove entries.
    return m_session.chatSlots().PreDialogs;
}

int Vormeldung::findEntry(const QString &nick, const qint16 *kind) const
{
    const Srv &srv = m_session.srv();
    // Nicks are compared by the server object's isGleich instead of ==, so each lookup here
    // follows the same rule for equal nicks.
    return queue().find(nick, kind,
                        [&srv](const QString &a, const QString &b) { return srv.isGleich(a, b); });
}

bool Vormeldung::isEntry(const QString &nick) const
{
    return findEntry(nick, nullptr) >= 0;
}

void Vormeldung::Adding(const QString &nick, const QString &text, qint16 kind)
{
    // The lookup uses nick and kind together; k then indexes the queue as well as the list.
    int k = findEntry(nick, &kind);
    if (k >= 0) {
        // The line always shows the newest message; window and selection stay as they are.
        queue().at(k).Text.append({text, false});
        List1->item(k)->setText(MakeLine(nick, text, kind));
    } else {
        // Called from the socket's receive path: a console line, never a box that waits.
        if (!queue().append({nick, {{text, false}}, kind})) {
            // Leaving here, before addItem, keeps the list as long as the queue. The message is
            // neither listed nor stored.
            GetCanvas(kQueueFull);
            return;
        }
        List1->addItem(MakeLine(nick, text, kind));
        // Both were just extended by one, so the new sender is the last index in each. Only a new
        // sender moves the selection and shows the window.
        k = ListCount() - 1;
        selectLine(k);
        show();
    }
    // The queue also records which away notice the sender got.
    if (m_session.away().isAway())
        queue().at(k).Text.append({awayPiece(), true});
}

QString Vormeldung::awayPiece() const
{
    // Builds "Away seit", the time since this start, " - " and the stored away text, and runs the
    // macros over the whole string. "Away seit X - Y" is returned as "seit X - Y", since the cut
    // at the end removes 5 characters.
    const qint64 start = m_session.away().since();
    // No dialog window exists yet for the sender, hence no dialog slot for the macros.
    const QString note =
        DialogTextMacros(m_session,
                         QStringLiteral("Away seit ") + DauerText(TickCount::now(), start) +
                             QStringLiteral(" - ") + m_session.tables().PersonalsTable[4].Text,
                         -1);
    // Shown in the dialog without the leading "Away ".
    return note.mid(5);
}

QString Vormeldung::MakeLine(const QString &nick, const QString &text, qint16)
{
    // From Anna, "/me winkt" becomes "Anna winkt". This test is case-sensitive, while the one for
    // "/echo" accepts any case.
    if (text.startsWith(QStringLiteral("/me")) || text.startsWith(QStringLiteral(".me")))
        return nick + u' ' + TrimLeadingBlanks(text.mid(3));
    // An echo line is shown without "nick: " in front; the nick is only handed to FindWholeWord
    // together with "/me".
    if (text.left(5).toLower() == QStringLiteral("/echo"))
        return FindWholeWord(TrimLeadingBlanks(text.mid(5)), QStringLiteral("/me"), nick, true);
    return nick + QStringLiteral(": ") + text;
}

void Vormeldung::PrintText(const QString &nick, int dialog)
{
    // Only the entry of kind 0 is printed; entries of another kind stay in the queue.
    const qint16 chat = 0;
    const int k = findEntry(nick, &chat);
    if (k < 0 || !printToDialog)
        return;
    const QString own = m_session.srv().account().nickname();
    // A copy: printing may run code that changes the queue.
    const QList<PreDialogPiece> pieces = queue().at(k).Text;
    // Pieces are printed in the order they were queued, own notices under the account's nickname
    // and the rest under the sender's.
    for (const PreDialogPiece &piece : pieces)
        printToDialog(dialog, piece.Own ? own : nick, piece.Text);
    // The index is looked up again because the queue may have shifted or lost the entry while
    // printing. The entry is removed only now, after its lines were printed.
    const int now = findEntry(nick, &chat);
    if (now >= 0)
        RemoveEntry(now);
}

void Vormeldung::RemoveEntry(int index)
{
    if (index < 0 || index >= ListCount())
        return;
    // The selection stays on the same sender; removing the selected line selects the line that
    // takes its place (or the new last one).
    int selected = SelectedLine();
    // takeItem hands the item over to the caller, so it has to be deleted here. It can also move
    // the selection, which is why that was read beforehand.
    delete List1->takeItem(index);
    queue().removeAt(index);
    if (selected > index || selected > ListCount() - 1)
        --selected;
    if (selected >= 0 && selected < ListCount())
        selectLine(selected);
    else
        List1->clearSelection();
}

void Vormeldung::OpenEntry(int index)
{
    if (index < 0 || index >= ListCount())
        return;
    const PreDialogEntry &e = queue().at(index);
    // A copy, because opening the dialog can print and remove this entry through the
    // PreDialogPrint hook. The reference e must not be used after openDialog.
    const QString nick = e.Nick;
    if (e.Kind == 0 && openDialog) {
        openDialog(nick, true);
        // A dialog that was open already is only activated: its held lines are printed here.
        const qint16 chat = 0;
        // If the entry is still there, the opening did not print it. When no dialog task is found
        // either, it stays queued and nothing is lost.
        if (findEntry(nick, &chat) >= 0) {
            const int dialog = m_session.tasks().FindTaskByName(nick, TaskDialog);
            if (dialog >= 0)
                PrintText(nick, dialog);
        }
    }
    // Applies to entries of every kind: the window goes away after opening one unless PreDiaFlag
    // is set.
    if (!m_session.consoleState().PreDiaFlag)
        hide();
}

void Vormeldung::IgnoreEntry(int index)
{
    if (index < 0 || index >= ListCount())
        return;
    // The nick is used before RemoveEntry makes the index stale.
    m_session.srv().IgnoreUser(queue().at(index).Nick);
    RemoveEntry(index);
    hide();
}

void Vormeldung::selectLine(int line)
{
    // Current line and selection are set together, because SelectedLine reads the selection while
    // the arrow keys start from the current line.
    List1->setCurrentRow(line, QItemSelectionModel::ClearAndSelect);
}

void Vormeldung::NeueWerte()
{
    const DesignTables &design = m_session.tables().Design;
    const ViewLayoutRecord &view = design.ViewLayout[kDialogView];
    // Starts from the list's present palette, so a role whose design colour is a system colour is
    // left as it is.
    QPalette pal = List1->palette();
    QColor colour;
    if (toColour(view.BackColor, &colour))
        pal.setColor(QPalette::Base, colour);
    if (toColour(design.TextStyle[kTextStyle].Colour, &colour))
        pal.setColor(QPalette::Text, colour);
    List1->setPalette(pal);
    QFont font(view.FontName);
    // QFont needs a point size above 0; otherwise the font keeps its default size.
    if (view.FontSize > 0)
        font.setPointSize(view.FontSize);
    List1->setFont(font);
}

void Vormeldung::closeEvent(QCloseEvent *event)
{
    // The base class sees the event only if hideInsteadOfClosing returns false.
    if (!WindowPlaces::hideInsteadOfClosing(this, event))
        QWidget::closeEvent(event);
}

bool Vormeldung::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        List1->setFocus();
    else if (event->type() == QEvent::Show)
        WindowPlaces::placeOverFrame(this);
    return QWidget::event(event);
}

bool Vormeldung::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == List1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Covers the main Return key and the keypad's Enter. Both are consumed even when no line
        // is selected, in which case OpenEntry returns at once.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenEntry(SelectedLine());
            return true;
        }
        if (key == Qt::Key_Delete) {
            // Does the same as Command2: the sender's waiting messages are dropped, and the sender
            // is not ignored.
            RemoveEntry(SelectedLine());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
