#include "platform/WebView.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QStringList>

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

// Where the module may be: beside the program (build tree), in the installed library folder,
// and the folders the build put it in (tests run from elsewhere).
QStringList moduleFolders()
{
    QStringList folders;
    const QString fromEnvironment = qEnvironmentVariable("KOVRA_PLUGIN_PATH");
    if (!fromEnvironment.isEmpty())
        folders << fromEnvironment;
    const QString app = QCoreApplication::applicationDirPath();
    folders << app + QStringLiteral("/plugins") << app + QStringLiteral("/../lib/kovra");
#ifdef KOVRA_WEB_BUILD_DIR
    folders << QStringLiteral(KOVRA_WEB_BUILD_DIR);
#endif
#ifdef KOVRA_WEB_INSTALL_DIR
    folders << QStringLiteral(KOVRA_WEB_INSTALL_DIR);
#endif
    return folders;
}

// The engine draws its pages through a context shared with the program's. Qt makes that context
// at start-up when asked to, but it costs about 58 MiB that an idle client would carry for
// nothing; it is made here instead, just before the engine is first loaded.
void prepareSharedContext()
{
    if (qt_gl_global_share_context() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    // Kept also when it cannot be made (no OpenGL, as offscreen): the engine then draws in
    // software, as it would with the context Qt makes at start-up.
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

namespace Web {

WebEngine *engine()
{
    Loaded &l = loaded();
    if (l.tried)
        return l.engine;
    l.tried = true;
    prepareSharedContext();
    for (const QString &folder : moduleFolders()) {
        const QString file = QDir(folder).filePath(kModuleName);
        QPluginLoader loader(file);
        if (QObject *instance = loader.instance()) {
            l.engine = qobject_cast<WebEngine *>(instance);
            if (l.engine) {
                l.engine->setRequestFilter(l.filter);
                return l.engine;
            }
        }
        l.error = loader.errorString();
    }
    if (l.error.isEmpty())
        l.error = QStringLiteral("no module found");
    return nullptr;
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
