// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/Program.h"

#include "chat/TaskWindows.h"
#include "chat/WindowMode.h"
#include "common/StatusHistory.h"
#include "common/TrayAndSounds.h"
#include "common/WindowPlaces.h"
#include "common/nStatus.h"
#include "core/chat/TaskTable.h"
#include "core/platform/Files.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "mainwin/WidgetSessionUi.h"
#include "options/aOptionen.h"
#include "platform/ProgramIcon.h"
#include "platform/Sound.h"
#include "platform/Tray.h"
#include "tools/nChannelliste.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace {

// Keeps every window of the program, with the frame the window manager draws around it, inside
// its screen's free area: when it is shown, when the window manager has put that frame around
// it, and when the free area changes (another scale, a panel, a smaller screen).
class ScreenFitter : public QObject
{
public:
    explicit ScreenFitter(QObject *parent) : QObject(parent)
    {
        qApp->installEventFilter(this);
        for (QScreen *screen : QGuiApplication::screens())
            watch(screen);
        connect(qApp, &QGuiApplication::screenAdded, this, &ScreenFitter::watch);
    }

    static void fit(QWidget *window)
    {
        if (!window->isWindow() || !window->isVisible() ||
            (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            return;
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
            return;
        const QScreen *screen = window->screen();
        if (!screen)
            return;
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        const QMargins decoration(inner.left() - outer.left(), inner.top() - outer.top(),
                                  outer.right() - inner.right(), outer.bottom() - inner.bottom());
        const QRect fitted = fitInside(outer, screen->availableGeometry());
        if (fitted != outer)
            window->setGeometry(fitted.marginsRemoved(decoration));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Move)
            return false;
        auto *window = qobject_cast<QWidget *>(watched);
        if (!window || !window->isWindow())
            return false;
        // A move of the user's stays as it is; only a new frame around the window is looked at.
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        const QRect margins(inner.topLeft() - outer.topLeft(), outer.bottomRight() - inner.bottomRight());
        const QVariant known = window->property(kMarginsProperty);
        if (type == QEvent::Move && known.isValid() && known.toRect() == margins)
            return false;
        window->setProperty(kMarginsProperty, margins);
        fit(window);
        return false;
    }

private:
    static constexpr const char *kMarginsProperty = "kovraFrameMargins";

    void watch(QScreen *screen)
    {
        connect(screen, &QScreen::availableGeometryChanged, this, [] {
            for (QWidget *window : QApplication::topLevelWidgets())
                fit(window);
        });
    }
};

QPointer<ScreenFitter> g_screenFitter;

Program *g_current = nullptr;
} // namespace

Program::Program(const QString &folder, const QString &registryFile)
    : m_folder(QDir::cleanPath(folder) + u'/'), m_session(m_folder, registryFile),
      m_taskWindows(std::make_unique<TaskWindows>()),
      m_sessionUi(std::make_unique<WidgetSessionUi>(m_session))
{
    Q_ASSERT(!g_current);
    g_current = this;
    SetMsgBoxHandler(&msgBoxHandler);
    WindowPlaces::attach([this]() -> const QWidget * { return m_mainMdi; },
                         [this] { return m_session.Quitting; });
    m_session.setUi(m_sessionUi.get());
    tasks().onMoved = [this](int position, int delta) {
        if (hasMainMdi())
            mainMdi().TaskMoved(position, delta);
    };
    // Every window, box and the tray icon take it unless they set their own.
    QGuiApplication::setWindowIcon(ProgramIcon());
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        g_screenFitter = new ScreenFitter(QCoreApplication::instance());
}

Program::~Program()
{
    // The options dialog is owned by the main window as its parent; the console by its MDI frame.
    // Windows that go with the frame see it as gone already, not half destroyed.
    delete g_screenFitter.data();
    delete std::exchange(m_mainMdi, nullptr);
    // Tool windows made without a main window hold the session too: they go before it.
    m_toolWindows.reset();
    tasks().active = -1;
    m_session.endServer();
    m_session.setUi(nullptr);
    SetMsgBoxHandler(nullptr);
    WindowPlaces::detach();
    g_current = nullptr;
}

Program *Program::current()
{
    return g_current;
}

FrameState &frameState()
{
    return program().frameState();
}

Program &program()
{
    Q_ASSERT(g_current);
    return *g_current;
}

MainMdi &Program::mainMdi()
{
    if (!m_mainMdi)
        m_mainMdi = new MainMdi(m_session);
    return *m_mainMdi;
}

nStatus &Program::console()
{
    if (!m_console)
        m_console = new nStatus(m_session, &mainMdi());
    return *m_console;
}

aOptionen &Program::options()
{
    if (!m_options)
        m_options = new aOptionen(m_session, &mainMdi());
    return *m_options;
}

StatusHistory &Program::statusHistory()
{
    if (!m_statusHistory)
        m_statusHistory = std::make_shared<StatusHistory>();
    return *m_statusHistory;
}

Sound &Program::sound()
{
    if (!m_sound)
        m_sound = std::make_shared<Sound>();
    return *m_sound;
}

Tray &Program::tray()
{
    if (!m_tray) {
        m_tray = std::make_shared<Tray>();
        QObject::connect(m_tray.get(), &Tray::leftButtonReleased, [] { TrayIcon(false, true); });
    }
    return *m_tray;
}

TaskWindows &Program::taskWindows()
{
    return *m_taskWindows;
}

// The single-instance parts of the running program, for the windows that use one of them.
MainMdi &mainMdi()
{
    return program().mainMdi();
}

bool hasMainMdi()
{
    const Program *p = Program::current();
    return p && p->hasMainMdi();
}

nStatus &console()
{
    return program().console();
}

bool hasConsole()
{
    const Program *p = Program::current();
    return p && p->hasConsole();
}

void GetCanvas(const QString &text)
{
    if (Program *p = Program::current())
        p->console().GetCanvas(text);
}

aOptionen &optionsDialog()
{
    return program().options();
}

bool hasOptionsDialog()
{
    const Program *p = Program::current();
    return p && p->hasOptions();
}

TaskWindows &taskWindows()
{
    return program().taskWindows();
}

bool hasTaskWindows()
{
    return Program::current() != nullptr;
}

StatusHistory &statusHistory()
{
    return program().statusHistory();
}

Tray &programTray()
{
    return program().tray();
}

Sound &programSound()
{
    return program().sound();
}

SessionEvents *sessionEvents()
{
    Program *p = Program::current();
    return p ? &p->widgetUi().events() : nullptr;
}
