// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/WebView.h"

#include "platform/Modules.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>

// Qt's own modules hand their shared OpenGL context around through these two; they are part of
// Qt's exported interface but have no public header.
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

const QString kModuleName = QStringLiteral("kovra_web");

struct Loaded
{
    bool tried = false;
    WebEngine *engine = nullptr;
    QString error;
    std::function<bool(const QUrl &)> filter;
};

Loaded &loaded()
{
    static Loaded l;
    return l;
}

// The engine draws its pages through a context shared with the program's. Qt makes that context
// at start-up when asked to (Qt::AA_ShareOpenGLContexts, which it takes only before the
// application object exists), but it costs about 58 MiB that an idle client would carry for
// nothing; it is made here instead, just before the engine is first loaded. The engine asks for
// the context, not for the attribute.
void prepareSharedContext()
{
    if (qt_gl_global_share_context() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    // Kept also when it cannot be made (no OpenGL, as offscreen): the engine then draws in
    // software, as it would with the context Qt makes at start-up.
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

namespace Web {

bool isBuilt()
{
#ifdef KOVRA_WITHOUT_WEB_ENGINE
    return false;
#else
    return true;
#endif
}

QString notBuiltReason()
{
    return QStringLiteral("Diese Kovra-Ausgabe wurde ohne Web-Anzeige gebaut.");
}

WebEngine *engine()
{
    Loaded &l = loaded();
    if (l.tried)
        return l.engine;
    l.tried = true;
    if (!isBuilt()) {
        l.error = notBuiltReason();
        return nullptr;
    }
    prepareSharedContext();
    l.engine = Modules::load<WebEngine>(kModuleName, &l.error);
    if (l.engine)
        l.engine->setRequestFilter(l.filter);
    return l.engine;
}

void refuseLoading(const QString &reason)
{
    Loaded &l = loaded();
    if (l.engine)
        return;
    l.tried = true;
    l.error = reason;
}

bool isLoaded()
{
    return loaded().engine != nullptr;
}

QString loadError()
{
    return loaded().error;
}

bool isBrowsable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void setRequestFilter(std::function<bool(const QUrl &url)> allow)
{
    Loaded &l = loaded();
    l.filter = std::move(allow);
    if (l.engine)
        l.engine->setRequestFilter(l.filter);
}

} // namespace Web
