// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "common/MsgBox.h"
#include "common/SystemServices.h"
#include "common/Teardown.h"
#include "common/TrayAndSounds.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/chat/TaskTable.h"
#include "core/common/Settings.h"
#include "core/options/SettingsStore.h"
#include "core/platform/Files.h"
#include "core/platform/Registry.h"
#include "core/platform/SystemProbes.h"
#include "core/protocol/Srv.h"
#include "mainwin/FrameState.h"
#include "options/aOptionen.h"
#include "platform/MediaPlayer.h"
#include "platform/Twips.h"
#include "tools/Matrix.h"
#include "tools/Vormeldung.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>

namespace {

const QString kLinkSuffixes = QStringLiteral(".com,.net,.de,.vu,.edu,.org,.ch,.it,.fr,.uk,.us,.nl,.es,.pl,."
                                             "info,.htm,.php,.at,http:,ftp:,ftp.,.asp,.to,.tv,"
                                             "http://,.tk");

// Status-bar panel widths, in twips.
constexpr std::array<int, 3> kPanelTwips = {960, 1440, 5000};

struct RequiredFile
{
    QString Paths::*path;
    const char *label;
};

// Checked in this order; Users.ini and the script are not required.
const RequiredFile kRequiredFiles[] = {
    {&Paths::SoundsPfad, "Sound, "},     {&Paths::FixTextsPfad, "Short, "},
    {&Paths::PersonalsPfad, "System, "}, {&Paths::TextbasePfad, "Textbase, "},
    {&Paths::OptionsPfad, "Optionen, "}, {&Paths::ProxyPfad, "Proxy, "},
};

const QString kMissingFiles = QStringLiteral("Ihnen fehlen folgende Systemdateien: ");
const QString kUnusableFiles = QStringLiteral("Folgende Systemdateien sind unbrauchbar: ");
const QString kIsFolder = QStringLiteral("%1 ist ein Ordner statt einer Datei");
const QString kNotAFile = QStringLiteral("%1 ist keine gewöhnliche Datei");
const QString kUnreadable = QStringLiteral("%1 kann nicht gelesen werden");

// What makes a required settings file unusable although it is there; empty when it is usable.
QString unusable(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return kIsFolder.arg(path);
    if (!info.isFile())
        return kNotAFile.arg(path);
    if (!info.isReadable())
        return kUnreadable.arg(path);
    return {};
}

} // namespace

MainMdi::MainMdi(Session &session, QWidget *parent)
    : QMainWindow(parent), w(session.tasks().active), m_mdi(new QMdiArea(this)), m_session(session)
{
    w = 0;
    setWindowTitle(QStringLiteral("Kovra"));
    setCentralWidget(m_mdi);
    resize(960, 680);
    // Until stored geometry says otherwise, the frame opens in the middle of the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        resize(size().boundedTo(free.size()));
        move(free.center() - rect().center());
    }
    for (int i = 0; i < int(m_panels.size()); ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setTextFormat(Qt::PlainText);
        // Each panel is framed, so one panel's text never reads as the next one's.
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panels[i]->setMargin(1);
        statusBar()->addWidget(m_panels[i], i == 0 ? 1 : 0);
    }
    SetupTimers();
    setupWindowMenus();
    setupMenuBar();
    setupTaskbar();
}

MainMdi::~MainMdi()
{
    // The MDI area signals the activation of its windows while it deletes them, after this
    // destructor; the frame's watcher still sees events of the area and the panels.
    DetachChildren(this);
}

QMdiSubWindow *MainMdi::addChild(QWidget *widget)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(widget);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this, sub](Qt::WindowStates before, Qt::WindowStates now) {
                if ((now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized))
                    onSubWindowMinimised(sub);
            });
    // The frame places a new window at its size hint only while the frame is shown; a window
    // added before that would open as a bare title bar.
    const QSize area = m_mdi->viewport()->size();
    QSize size = sub->sizeHint().expandedTo(sub->minimumSizeHint());
    if (m_mdi->isVisible() && !area.isEmpty())
        size = size.boundedTo(area);
    sub->resize(size);
    AddMenuShortcuts(widget);
    return sub;
}

bool MainMdi::MDIForm_Load()
{
    nStatus &console = ::console();
    m_session.consoleState().TextMode = true;
    m_session.CreateServerObject();
    SetupFrame();
    ConnectUnits();
    ServernameX = m_session.registry().getValue(QStringLiteral("ServernameX"));

    QString folder = m_session.folder();
    m_session.registry().setValue(QStringLiteral("Pfad"), QDir::toNativeSeparators(QDir::cleanPath(folder)));
    OSName = SystemProbes::osName();
    if (!folder.endsWith(u'/'))
        folder += u'/';

    Paths &paths = m_session.paths();
    SettingsStore::setFilePaths(paths, folder);

    // A file that is there but cannot serve (a folder in its place) is named with what is wrong,
    // not reported as missing.
    QString missing;
    QStringList wrong;
    for (const RequiredFile &f : kRequiredFiles) {
        const QString &path = paths.*f.path;
        if (Files::fileLength(path) && QFileInfo(path).isReadable())
            continue;
        if (!QFileInfo::exists(path))
            missing += QString::fromLatin1(f.label);
        else
            wrong << QString::fromLatin1(f.label).chopped(2) + QStringLiteral(" (") + unusable(path) + u')';
    }
    if (!missing.isEmpty() || !wrong.isEmpty()) {
        QStringList parts;
        if (!missing.isEmpty())
            parts << kMissingFiles + missing.chopped(2) + u'!';
        if (!wrong.isEmpty())
            parts << kUnusableFiles + wrong.join(QStringLiteral(", ")) + u'!';
        MsgBoxY(KindMessage, Icon2, BarOk, QStringLiteral("ERROR!"), parts.join(u'\n'));
        return false;
    }
    StartTimers();

    console.TaskNumber = m_session.tasks().AddTaskEntry(RGB(0, 10, 50), 0, QStringLiteral("Console"), 0, 0);
    addChild(&console)->show();

    for (int i = 0; i < int(kPanelTwips.size()); ++i)
        m_panels[i + 2]->setMinimumWidth(TwipsToPixels(kPanelTwips[i]));

    aOptionen &options = optionsDialog();
    // The dialog is owned by the frame only when the frame's own window exists first; the window
    // manager then keeps the dialog above it.
    winId();
    options.show();

    LoadUsers();
    options.ServerCombo.append(QStringLiteral("Serverliste..."));
    options.ServerComboText = options.ServerCombo.constFirst();

    LoadFixTexts();
    LoadPersonals();
    LoadSounds();
    LoadTextbase();
    LoadOptionen();
    LoadLayoutList();
    LoadProxy();

    options.SetStart();
    options.LayoutLoad(true);

    const QString savedScript = m_session.registry().getValue(SafeFileName(QDir::cleanPath(folder)));
    if (savedScript.contains(u'/'))
        paths.ScriptPfad = savedScript;
    options.LoadingFile(paths.ScriptPfad);

    frameState().LoadComplete = true;

    if (SystemProbes::internetConnected()) {
        GetCanvas(QStringLiteral(":::Verbindung zum Internet gefunden"));
        InternetFound = true;
        QCoreApplication::processEvents();
        options.LoadServerList();
    }
    if (MediaPlayer::found())
        GetCanvas(QStringLiteral(":::Verbindung zu Winamp hergestellt"));
    // From here on the "/np" macro reads a title kept current in the background.
    MediaPlayer::watch();

    m_session.srv().account().setPasswordSent(false);
    // Loaded hidden, so the first queued private message finds it ready.
    vormeldung();
    matrix();
    paths.BrowserPfad = SystemProbes::defaultBrowser();
    m_session.tables().LinkSuffixes = kLinkSuffixes.split(u',');
    options.Compile();
    return true;
}

void MainMdi::AskQuit()
{
    const MsgResult r = MsgBoxY(KindMessage, Icon0, BarYesNo, QStringLiteral("Question"),
                                QStringLiteral("Soll Kovra wirklich beendet werden?"));
    if (r.button == BtnYes)
        EndWithoutAsking();
}

void MainMdi::EndWithoutAsking()
{
    if (m_session.Quitting)
        return;
    TrayIcon(false, false);
    EndProgram(m_session);
}

void MainMdi::bBeenden_Click()
{
    EndProgram(m_session);
}

void MainMdi::setVisible(bool visible)
{
    const bool wasVisible = isVisible();
    QMainWindow::setVisible(visible);
    if (!visible || wasVisible || !hasOptionsDialog())
        return;
    // A window manager keeps a dialog above its owner only when it met the owner first; a login
    // dialog shown while the frame was hidden (start-up, the tray) would sink behind the frame at
    // the first click. Shown again now, it is linked to the frame and comes to the front.
    aOptionen &options = optionsDialog();
    if (!options.isVisible())
        return;
    options.hide();
    options.show();
    options.raise();
    options.activateWindow();
}

void MainMdi::closeEvent(QCloseEvent *event)
{
    if (m_session.Quitting) {
        event->accept();
        return;
    }
    AskQuit();
    if (m_session.Quitting)
        event->accept();
    else
        event->ignore();
}
