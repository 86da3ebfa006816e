#include "platform/SystemProbes.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QNetworkInformation>
#include <QStandardPaths>
#include <QSysInfo>

namespace SystemProbes {

QString osName()
{
    return QSysInfo::productType();
}

bool internetConnected()
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return true;
    const auto *info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

bool mediaPlayerFound()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QStringList names = bus.interface()->registeredServiceNames().value();
    for (const QString &n : names) {
        if (n.startsWith(QLatin1String("org.mpris.MediaPlayer2.")))
            return true;
    }
    return false;
}

QString defaultBrowser()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

} // namespace SystemProbes
