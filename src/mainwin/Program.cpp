// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/Program.h"

#include "chat/TaskWindows.h"
#include "common/Macros.h"
#include "common/nStatus.h"
#include "core/chat/TaskTable.h"
#include "core/platform/Files.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "mainwin/WidgetSessionUi.h"
#include "options/aOptionen.h"
#include "platform/ProgramIcon.h"
#include "tools/nChannelliste.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace {
Program *g_current = nullptr;
}

Program::Program(const QString &folder, const QString &registryFile)
    : m_folder(QDir::cleanPath(folder) + u'/'), m_session(m_folder, registryFile),
      m_taskWindows(std::make_unique<TaskWindows>()), m_sessionUi(std::make_unique<WidgetSessionUi>())
{
    Q_ASSERT(!g_current);
    g_current = this;
    setSessionUi(m_sessionUi.get());
    // Every outgoing text passes the macros, also before a chat window exists.
    m_session.serverMade = [](Srv &srv) {
        srv.channelListText = [] { return ChannelListChannelText(); };
        InstallMacros(srv);
    };
    tasks().onMoved = [this](int position, int delta) {
        if (hasMainMdi())
            mainMdi().TaskMoved(position, delta);
    };
    // Every window, box and the tray icon take it unless they set their own.
    QGuiApplication::setWindowIcon(ProgramIcon());
}

Program::~Program()
{
    // The options dialog is owned by the main window as its parent; the console by its MDI frame.
    // Windows that go with the frame see it as gone already, not half destroyed.
    delete std::exchange(m_mainMdi, nullptr);
    tasks().active = -1;
    m_session.endServer();
    setSessionUi(nullptr);
    g_current = nullptr;
}

Program *Program::current()
{
    return g_current;
}

bool Program::hideInsteadOfClosing(QWidget *window, QCloseEvent *event)
{
    const Program *p = current();
    if (!p || p->session().Quitting)
        return false;
    event->ignore();
    window->hide();
    return true;
}

namespace {

// Keeps the place of a window when it is hidden or closed.
class PlaceKeeper : public QObject
{
public:
    explicit PlaceKeeper(QWidget *window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Program *p = Program::current();
        if (p && event->type() == QEvent::Hide && watched == parent()) {
            const auto *window = static_cast<QWidget *>(watched);
            p->m_places.insert(QString::fromLatin1(window->metaObject()->className()), window->pos());
        }
        return false;
    }
};

} // namespace

void Program::placeOverFrame(QWidget *window)
{
    static const char *const kPlaced = "kovraPlaced";
    if (window->property(kPlaced).toBool())
        return;
    Program *p = current();
    const QWidget *frame = p ? p->m_mainMdi : nullptr;
    if (!frame || !frame->isVisible())
        return;
    window->setProperty(kPlaced, true);
    new PlaceKeeper(window);
    const QString kind = QString::fromLatin1(window->metaObject()->className());
    QRect place(QPoint(), window->frameGeometry().size());
    if (p->m_places.contains(kind))
        place.moveTopLeft(p->m_places.value(kind));
    else
        place.moveCenter(frame->frameGeometry().center());
    if (const QScreen *screen = frame->screen()) {
        const QRect free = screen->availableGeometry();
        place.moveLeft(
            std::clamp(place.left(), free.left(), std::max(free.left(), free.right() - place.width())));
        place.moveTop(
            std::clamp(place.top(), free.top(), std::max(free.top(), free.bottom() - place.height())));
    }
    window->move(place.topLeft());
}

Program &program()
{
    Q_ASSERT(g_current);
    return *g_current;
}

QString Program::defaultFolder()
{
    const QString home = qEnvironmentVariable("KOVRA_HOME");
    if (!home.isEmpty())
        return home;
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/kovra");
}

QString Program::shippedFolder(const QString &programDir)
{
#ifdef KOVRA_DEFAULTS_FROM_BIN
    const QString installed = QDir::cleanPath(programDir + u'/' + QStringLiteral(KOVRA_DEFAULTS_FROM_BIN));
    if (QDir(installed).exists(QStringLiteral("inis")))
        return installed;
#else
    Q_UNUSED(programDir);
#endif
    return QStringLiteral(":/data");
}

bool Program::seedFolder(const QString &folder)
{
    if (QDir(folder).exists())
        return true;
    return Files::copyTree(shippedFolder(QCoreApplication::applicationDirPath()), folder);
}

MainMdi &Program::mainMdi()
{
    if (!m_mainMdi)
        m_mainMdi = new MainMdi();
    return *m_mainMdi;
}

nStatus &Program::console()
{
    if (!m_console)
        m_console = new nStatus(m_session.consoleState(), &mainMdi());
    return *m_console;
}

aOptionen &Program::options()
{
    if (!m_options)
        m_options = new aOptionen(&mainMdi());
    return *m_options;
}

TaskWindows &Program::taskWindows()
{
    return *m_taskWindows;
}
