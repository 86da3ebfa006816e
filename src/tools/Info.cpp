// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/Info.h"

#include "common/MsgBox.h"
#include "common/SystemServices.h"
#include "common/ToolWindowKeys.h"
#include "common/WindowPlaces.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/common/TextCore.h"
#include "core/options/SettingsTables.h"
#include "core/platform/Files.h"
#include "core/protocol/Srv.h"
#include "platform/Shell.h"
#include "platform/WebView.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Shows users' profile pages on tabs and opens a notes file for the selected user. GetUserinfo()
// finds or adds a tab; a change of tab reaches TabStrip1_Click() through currentChanged, which
// builds the address and passes it to showPage(). The tab data holds the unchanged nick, from
// which the address, the notes path and the search for an existing tab are taken, while the
// caption is for display. All tabs share one web view, so changing tabs loads the page anew.
const QString kProfilePath = QStringLiteral("/ext/profil.php?&sid=%sessionid%&user=%user%");
const QString kNotesName = QStringLiteral("Information.txt");
const QString kOwnNotesFolder = QStringLiteral("Notizen/");
const QString kNotesFailed = QStringLiteral("--- Die Notizen konnten nicht angelegt werden: ");
const QString kNoEditorRegistered =
    QStringLiteral("Für Textdateien ist kein Programm eingerichtet. Die Notizen öffnen sich in %1.");
const QString kNoEditorFound = QStringLiteral("Für Textdateien ist kein Programm eingerichtet, und kein "
                                              "Texteditor wurde gefunden. Die Notizen liegen in: %1");
const QString kNoEngine = QStringLiteral("Die Web-Anzeige konnte nicht geladen werden: ");

// A tab shows its nick as written: "&" would otherwise mark a shortcut.
QString caption(const QString &nick)
{
    QString text = nick;
    return text.replace(u'&', QStringLiteral("&&"));
}

// Both results end in a slash, so NotesFile() can append the nick directly: "/home/a/logs" becomes
// "/home/a/logs/".
QString notesBase(Session &session)
{
    QString folder = session.tables().AutoLogPfad;
    // An empty or relative log folder would put the notes at the root or wherever the program
    // runs; they go into the program folder instead.
    if (!folder.startsWith(u'/'))
        return session.folder() + kOwnNotesFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

Info::Info(Session &session, QWidget *parent)
    : QWidget(parent, Qt::Window), TabStrip1(new QTabBar(this)),
      Command1(new QPushButton(QStringLiteral("&Notepad"), this)),
      Command3(new QPushButton(QStringLiteral("&Schließen"), this)),
      PopMenu(new QMenu(QStringLiteral("PopMenu"), this)), m_session(session)
{
    setWindowTitle(QStringLiteral("User Profil"));
    addToolWindowKeys(this);
    TabStrip1->setExpanding(false);
    // A tab bar is named by its current tab: without a tab there is nothing to focus or name.
    TabStrip1->setFocusPolicy(Qt::NoFocus);
    // The index is -1 once the last tab is gone. Connecting before any tab exists lets the first
    // one switch the focus policy too.
    connect(TabStrip1, &QTabBar::currentChanged, this,
            [this](int index) { TabStrip1->setFocusPolicy(index < 0 ? Qt::NoFocus : Qt::TabFocus); });
    TabStrip1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopMenu->addAction(QStringLiteral("Entfernen"), this, &Info::Entfernen);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1);
    // The page takes all the room between the tabs and the buttons once it exists.
    auto *pageArea = new QWidget(this);
    m_layout = new QVBoxLayout(pageArea);
    m_layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pageArea, 1);
    layout->addLayout(buttons);
    resize(720, 560);

    connect(TabStrip1, &QTabBar::currentChanged, this, &Info::TabStrip1_Click);
    connect(TabStrip1, &QTabBar::customContextMenuRequested, this, [this](const QPoint &pos) {
        const int index = TabStrip1->tabAt(pos);
        // Entfernen() works on the current tab, so the tab under the pointer is selected before
        // the menu opens. A click beside the tabs leaves the selection, and the menu then applies
        // to that.
        if (index >= 0)
            TabStrip1->setCurrentIndex(index);
        PopMenu->popup(TabStrip1->mapToGlobal(pos));
    });
    connect(Command1, &QPushButton::clicked, this, &Info::Command1_Click);
    // Hiding keeps the tabs and the loaded page for the next time the window is shown.
    connect(Command3, &QPushButton::clicked, this, &QWidget::hide);
}

QString Info::ProfileAddress(Session &session, const QString &nick)
{
    const QString sessionId = session.hasSrv() ? session.srv().account().sessionId() : QString();
    // Names and values are two "#"-separated lists in the same order. The session id keeps its
    // place even when empty: the nick "Anna" without a session gives "#Anna#".
    return kCommunityHost + ReplaceList(kProfilePath, QStringLiteral("%sessionid%#%user%"),
                                        URLEncodeText(sessionId) + u'#' + URLEncodeText(nick) + u'#');
}

QString Info::NotesFile(Session &session, const QString &nick)
{
    // Nicks that SafeFileName() turns into the same text share one notes file.
    return notesBase(session) + SafeFileName(nick) + u'/' + kNotesName;
}

QString Info::tabNick(int index) const
{
    // With no tabs currentIndex() is -1 as well, and tabData(-1) yields an empty string, which
    // Command1_Click() checks for.
    if (index < 0)
        index = TabStrip1->currentIndex();
    return TabStrip1->tabData(index).toString();
}

void Info::GetUserinfo(const QString &nick)
{
    if (nick.isEmpty())
        return;
    const Srv *srv = m_session.hasSrv() ? &m_session.srv() : nullptr;
    int index = -1;
    for (int i = 0; i < TabStrip1->count() && index < 0; ++i) {
        const QString existing = tabNick(i);
        // With a server object its own comparison decides whether two nicks are the same user;
        // without one they must match exactly.
        if (srv ? srv->isGleich(existing, nick) : existing == nick)
            index = i;
    }
    if (index < 0) {
        index = TabStrip1->addTab(caption(nick));
        TabStrip1->setTabData(index, nick);
    }
    // setCurrentIndex() emits nothing for the tab that is already current, so the page is loaded
    // directly. This reloads the shown user when asked for again. It also serves the first tab of
    // an empty bar, which became current inside addTab(), before its nick was stored.
    if (TabStrip1->currentIndex() == index)
        TabStrip1_Click(index);
    else
        TabStrip1->setCurrentIndex(index);
    show();
    raise();
}

void Info::TabStrip1_Click(int index)
{
    // Index -1 follows the removal of the last tab; the blank page replaces that of the removed
    // user.
    showPage(index >= 0 ? ProfileAddress(m_session, tabNick(index)) : QStringLiteral("about:blank"));
}

void Info::showPage(const QString &address)
{
    // m_missing also records a failed load: the engine is not tried again, and the label stays in
    // place of the page.
    if (!WebBrowser1 && !m_missing) {
        // The engine is loaded with the first page, not with the window.
        if (WebEngine *engine = Web::engine()) {
            WebBrowser1 = engine->createView(this);
            m_layout->addWidget(WebBrowser1->widget());
        } else {
            m_missing = new QLabel(kNoEngine + Web::loadError(), this);
            // Plain text keeps characters such as "<" in the error message from being read as
            // markup.
            m_missing->setTextFormat(Qt::PlainText);
            m_layout->addWidget(m_missing);
        }
    }
    if (WebBrowser1)
        WebBrowser1->navigate(QUrl(address));
}

void Info::Entfernen()
{
    const int index = TabStrip1->currentIndex();
    if (index < 0)
        return;
    // Removing the current tab emits currentChanged, so TabStrip1_Click() loads the next page
    // without a call here.
    TabStrip1->removeTab(index);
}

void Info::Command1_Click()
{
    const QString nick = tabNick();
    if (nick.isEmpty())
        return;
    EnsureFolder(m_session);
    const QString file = NotesFile(m_session, nick);
    // mkpath() also succeeds when the folder already exists, so opening the notes again passes
    // here.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        GetCanvas(kNotesFailed + file);
        return;
    }
    // This test keeps a later click from replacing written notes with the starter text.
    if (!Files::fileLength(file)) {
        QSaveFile out(file);
        // QSaveFile puts the file in place only at commit(), so a failed write leaves no
        // half-written notes file behind.
        if (!out.open(QIODevice::WriteOnly) || out.write("...\r\n") < 0 || !out.commit()) {
            GetCanvas(kNotesFailed + file);
            return;
        }
    }
    // The callback holds its own copy of the path, so it does not depend on this function still
    // running.
    Shell::openLocalFile(file, this, [file](bool opened) {
        if (opened)
            return;
        // Nothing is registered for text files: the user hears so, and a text editor takes over.
        const QString editor = Shell::openInTextEditor(file);
        MsgBoxY(KindMessage, Icon1, BarOk, QStringLiteral("Notepad"),
                editor.isEmpty() ? kNoEditorFound.arg(file) : kNoEditorRegistered.arg(editor));
    });
}

void Info::showEvent(QShowEvent *event)
{
    WindowPlaces::placeOverFrame(this);
    QWidget::showEvent(event);
}

void Info::closeEvent(QCloseEvent *event)
{
    // The base class accepts the event, so it is called only when the helper has not dealt with
    // the closing.
    if (!WindowPlaces::hideInsteadOfClosing(this, event))
        QWidget::closeEvent(event);
}
