// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/nReader.h"

#include "chat/ChatColours.h"
#include "chat/ChatSlots.h"
#include "chat/WindowMode.h"
#include "common/MsgBox.h"
#include "common/WebOpen.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/chat/DesignTables.h"
#include "core/chat/TaskTable.h"
#include "core/common/TextCore.h"
#include "core/protocol/Srv.h"
#include "mainwin/FrameState.h"
#include "mainwin/MainMdi.h"
#include "mainwin/WidgetSessionUi.h"
#include "platform/Shell.h"
#include "platform/WebView.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Row of BookmarkTable that supplies both the page loaded by the constructor and the one behind
// the "Home" button.
constexpr int kStartPage = 0;
const QString kAddTitle = QStringLiteral("Add URL");
const QString kAddEntry = QStringLiteral("Hinzufügen...");
const QString kRefused = QStringLiteral("--- Reader: Nur http- und https-Adressen werden geöffnet: ");
const QString kNoEngine = QStringLiteral("Die Web-Anzeige konnte nicht geladen werden: ");

// The tag links a button to its case in toolbarAction. The caption is UTF-8, so it has to go
// through QString::fromUtf8 or "Zurück" would lose its umlaut.
struct ToolButton
{
    int tag;
    const char *caption;
};
const ToolButton kToolButtons[] = {{1, "Zurück"}, {2, "Weiter"}, {3, "Cancel"}, {4, "Refresh"}, {5, "Home"}};

void addFavouriteMessage(const QString &text)
{
    MsgBoxY(KindMessage, Icon3, BarOk, QStringLiteral("Error"), text);
}

} // namespace

nReader *ReaderWindow()
{
    // The window stays made once it was unloaded: its session's task table says whether it is open.
    auto *reader = qobject_cast<nReader *>(TaskWindow(TaskReader, 1));
    // FormUnload sets ReaderTask to 0, so a closed reader that still exists is not handed out
    // here.
    return reader && reader->session().tasks().ReaderTask > 0 ? reader : nullptr;
}

// OpenBrowser has to come first, because ReaderWindow finds nothing before a reader is registered.
// If there is still none afterwards, the address is dropped. A newly built reader has already
// started on its start page, which this address then replaces.
void OpenInReader(Session &session, const QString &address)
{
    OpenBrowser(session);
    if (nReader *reader = ReaderWindow())
        reader->Navigate(address);
}

nReader::nReader(Session &session, QWidget *parent)
    : ChatWindow(session, parent), Toolbar1(new QToolBar(this)), Link(new QLineEdit(this)),
      Label2(new QLabel(QStringLiteral("Adresse:"), this)),
      URLstr(new QLabel(QStringLiteral("Prozess:"), this)), ProgressBar1(new QProgressBar(this)),
      List1(new QListWidget(this)), PopRead(new QMenu(QStringLiteral("PopupReader"), this))
{
    setWindowTitle(QStringLiteral("Reader"));
    // Closing keeps the object, so being closed and being deleted are different states;
    // ReaderWindow tells them apart by the task table.
    setAttribute(Qt::WA_DeleteOnClose, false);
    for (const ToolButton &b : kToolButtons) {
        QAction *a = Toolbar1->addAction(QString::fromUtf8(b.caption));
        connect(a, &QAction::triggered, this, [this, tag = b.tag] { toolbarAction(tag); });
    }
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumWidth(160);
    auto *top = new QHBoxLayout;
    top->addWidget(Toolbar1);
    top->addWidget(Label2);
    top->addWidget(Link, 1);
    top->addWidget(URLstr);
    top->addWidget(ProgressBar1);

    QWidget *page = nullptr;
    if (WebEngine *engine = Web::engine()) {
        WebBrowser1 = engine->createView(this);
        WebBrowser1->onProgress = [this](int percent) {
            // The value runs one ahead of the percentage, so 0 gives 1 of 101 and 100 gives 101 of
            // 101. A percentage outside 0 to 100 leaves the bar where it was.
            ProgressBar1->setMaximum(101);
            if (percent >= 0 && percent <= 100)
                ProgressBar1->setValue(percent + 1);
        };
        // The box follows the address the view reports, which replaces whatever Navigate wrote
        // there.
        WebBrowser1->onUrlChanged = [this](const QUrl &url) { Link->setText(url.toString()); };
        page = WebBrowser1->widget();
    } else {
        auto *missing = new QLabel(kNoEngine + Web::loadError(), this);
        // QLabel guesses the format by default; plain text keeps markup in the load error from
        // being rendered.
        missing->setTextFormat(Qt::PlainText);
        missing->setWordWrap(true);
        page = missing;
    }
    List1->setMaximumWidth(180);
    // Mouse presses in a list reach its viewport, not the list itself, so the filter has to sit
    // there. eventFilter compares against the same object.
    List1->viewport()->installEventFilter(this);
    Link->installEventFilter(this);
    setFocusProxy(Link);
    auto *body = new QHBoxLayout;
    body->addWidget(List1);
    body->addWidget(page, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    PopRead->addAction(QStringLiteral("Löschen"), this, &nReader::FavoriteDel);
    connect(List1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { List1_Click(List1->row(item)); });
    connectToProgram();

    NeueWerte();
    // Without a web engine this already hands the start page to Shell::open while the window is
    // being built.
    Navigate(FillPlaceholders(session, session.tables().BookmarkTable[kStartPage].Url));
    FillLinkList();
}

// Covers a reader deleted without being unloaded before; after an earlier unload, m_unloaded turns
// this call into a no-op.
nReader::~nReader()
{
    FormUnload();
}

// Works without a login too: srv() is touched only when hasSrv() is true, otherwise the session id
// is empty and "%buchid%" becomes "0".
QString nReader::FillPlaceholders(Session &session, const QString &url)
{
    const bool known = session.hasSrv();
    const QString sessionId = known ? session.srv().account().sessionId() : QString();
    const QString book = known ? QString::number(session.srv().account().buchid()) : QStringLiteral("0");
    // The session id is the server's text: encoded, it stays one field of the address.
    return ReplaceEachOnce(url, {QStringLiteral("%sessionid%"), QStringLiteral("%buchid%")},
                           {URLEncodeText(sessionId), book});
}

nReader::Typed nReader::classify(const QString &text, QString *address)
{
    QString typed = text.trimmed();
    const QString lower = typed.toLower();
    if (typed.contains(u'@') && !lower.contains(QLatin1String("http")) && !typed.contains(u':')) {
        *address = typed;
        return Typed::Mail;
    }
    // An address without a scheme ("www.a.example", "a.example:8080/x") is a web address.
    static const QRegularExpression scheme(QStringLiteral("^[a-z][a-z0-9+-]*:"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!typed.isEmpty() && !scheme.match(typed).hasMatch())
        typed.prepend(QStringLiteral("http://"));
    *address = typed;
    return Web::isBrowsable(QUrl(typed, QUrl::StrictMode)) ? Typed::Web : Typed::Refused;
}

// Checks the address itself, since the constructor, OpenInReader and the "Home" button come here
// without classify. The check also covers the Shell::open branch used when there is no view.
void nReader::Navigate(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!Web::isBrowsable(url)) {
        GetCanvas(kRefused + address);
        return;
    }
    Link->setText(address);
    if (WebBrowser1)
        WebBrowser1->navigate(url);
    else
        Shell::open(address);
}

// Built anew for each call, so the reader keeps no copy of its own. Without a main window the path
// is empty and session().paths() is not asked.
Favourites nReader::favourites() const
{
    return Favourites(session().tables().BookmarkTable,
                      hasMainMdi() ? session().paths().TextbasePfad : QString());
}

void nReader::FillLinkList()
{
    List1->clear();
    List1->addItems(favourites().titles());
}

// A row is a position in the list, an entry an index into BookmarkTable; entryAt translates, and a
// negative result means there is nothing to open. The address "add" marks the row that asks for a
// new link, and a row with an empty address does nothing.
void nReader::List1_Click(int row)
{
    const int entry = favourites().entryAt(row);
    if (entry < 0)
        return;
    const Bookmark &b = session().tables().BookmarkTable[size_t(entry)];
    if (b.Url == u"add")
        askForLink();
    else if (!b.Url.isEmpty())
        openTyped(FillPlaceholders(session(), b.Url));
}

void nReader::askForLink()
{
    // Events go on while a box waits, so the reader can be deleted meanwhile. The pointer then
    // turns null, and it is tested after each wait before a member is used.
    QPointer<nReader> self = this;
    // The list shrinks to this one entry during the questions. FillLinkList at the end brings the
    // favourites back after success, cancel and error alike.
    List1->clear();
    List1->addItem(kAddEntry);
    const MsgResult title =
        MsgBoxY(KindInput, Icon4, BarOkCancel, kAddTitle, QStringLiteral("Titel des Links:"));
    if (!self)
        return;
    if (title.accepted && !title.text.trimmed().isEmpty()) {
        const MsgResult address = MsgBoxY(KindInput, Icon4, BarOkCancel, kAddTitle,
                                          QStringLiteral("Adresse:"), QStringLiteral("http://"));
        if (!self)
            return;
        if (address.accepted && !address.text.trimmed().isEmpty()) {
            switch (favourites().AddLink(title.text, address.text)) {
            case Favourites::Added::Full:
                addFavouriteMessage(QStringLiteral("Du kannst nicht mehr als 30 Plätze belegen!"));
                break;
            case Favourites::Added::NoTitle:
                addFavouriteMessage(QStringLiteral("Der Titel des Links darf nicht nur aus \"#\" bestehen."));
                break;
            default:
                break;
            }
            // The error messages above wait for an answer as well, so the reader may have gone
            // since the last test.
            if (!self)
                return;
        }
    }
    FillLinkList();
}

// Works on the current row, which the right-click in eventFilter sets before the menu opens.
// Entries below kFirstUserBookmark are kept.
void nReader::FavoriteDel()
{
    const int entry = favourites().entryAt(List1->currentRow());
    if (entry < kFirstUserBookmark)
        return;
    favourites().FavoriteDel(entry);
    FillLinkList();
}

void nReader::openTyped(const QString &text)
{
    QString address;
    switch (classify(text, &address)) {
    case Typed::Mail:
        OpenURL(session(), address);
        break;
    case Typed::Web:
        Navigate(address);
        break;
    case Typed::Refused:
        GetCanvas(kRefused + address);
        break;
    }
}

void nReader::toolbarAction(int tag)
{
    // "Home" is handled before the test for a view because Navigate also works without one; the
    // other buttons need WebBrowser1.
    if (tag == 5) {
        Navigate(FillPlaceholders(session(), session().tables().BookmarkTable[kStartPage].Url));
        return;
    }
    if (!WebBrowser1)
        return;
    switch (tag) {
    case 1:
        WebBrowser1->back();
        break;
    case 2:
        WebBrowser1->forward();
        break;
    case 3:
        WebBrowser1->stop();
        break;
    case 4:
        WebBrowser1->reload();
        break;
    default:
        break;
    }
}

void nReader::NeueWerte()
{
    // The applied design, never the design editor's unapplied working copy.
    const DesignTables &design = session().tables().Design;
    // Changing a copy of the list's palette keeps its other colours as they are.
    QPalette pal = List1->palette();
    pal.setColor(QPalette::Text, ColourFromLong(design.TextStyle[0].Colour));
    pal.setColor(QPalette::Base, ColourFromLong(design.ViewLayout[0].BackColor));
    List1->setPalette(pal);
}

void nReader::FormResize(int)
{
    // The layouts follow the window's size.
}

void nReader::FormUnload()
{
    // The destructor calls this again after a normal unload. Without the flag, that late call
    // would clear the task entry of a reader opened in between.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Deleted after the program ended, its session (and the task table) is gone already.
    if (!sessionEvents())
        return;
    TaskTable &tasks = session().tasks();
    tasks.ReaderTask = 0;
    SetActiveAntiFlicker();
    tasks.RemoveTaskEntry(TaskReader, 1);
}

// After unloading, the reader's task entry is removed, so there is nothing left to bring forward.
void nReader::Form_Activate()
{
    if (frameState().PendingLayout || m_unloaded || !hasMainMdi())
        return;
    mainMdi().setForeGround(session().tasks().FindTaskByIndex(TaskReader, 1), false, false, TaskReader, 1);
}

bool nReader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Link && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openTyped(Link->text());
            // Consumes the key, so the line edit does not process Enter a second time.
            return true;
        }
    } else if (watched == List1->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            const int row = List1->indexAt(mouse->pos()).row();
            if (favourites().entryAt(row) >= kFirstUserBookmark) {
                // The row must be current before the menu appears, because FavoriteDel reads
                // currentRow.
                List1->setCurrentRow(row);
                PopRead->popup(QCursor::pos());
            }
            // A right press is swallowed even where no menu opens, so it does not select a fixed
            // entry. Other buttons go on to the base class.
            return true;
        }
    }
    return ChatWindow::eventFilter(watched, event);
}
