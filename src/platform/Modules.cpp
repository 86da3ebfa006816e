#include "platform/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <QStringList>

namespace {

// Where a module may be: beside the program (build tree), in the installed library folder, and
// the folders the build and the installation put it in (tests run from elsewhere).
QStringList moduleFolders()
{
    QStringList folders;
    const QString fromEnvironment = qEnvironmentVariable("KOVRA_PLUGIN_PATH");
    if (!fromEnvironment.isEmpty())
        folders << fromEnvironment;
    const QString app = QCoreApplication::applicationDirPath();
    folders << app + QStringLiteral("/plugins") << app + QStringLiteral("/../lib/kovra");
#ifdef KOVRA_MODULE_BUILD_DIR
    folders << QStringLiteral(KOVRA_MODULE_BUILD_DIR);
#endif
#ifdef KOVRA_MODULE_INSTALL_DIR
    folders << QStringLiteral(KOVRA_MODULE_INSTALL_DIR);
#endif
    return folders;
}

} // namespace

namespace Modules {

QObject *load(const QString &name, const char *iid, QString *error)
{
    QString lastError;
    for (const QString &folder : moduleFolders()) {
        QPluginLoader loader(QDir(folder).filePath(name));
        QObject *instance = loader.instance();
        // A module of an older interface is passed over for one further down the list.
        if (instance && instance->qt_metacast(iid))
            return instance;
        lastError = loader.errorString();
    }
    if (error)
        *error = lastError.isEmpty() ? QStringLiteral("no module found") : lastError;
    return nullptr;
}

} // namespace Modules
