// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/SystemProbes.h"

#include <QNetworkInterface>
#include <QStandardPaths>
#include <QSysInfo>

namespace SystemProbes {

QString osName()
{
    return QSysInfo::productType();
}

bool internetConnected()
{
    // The kernel's own list of interfaces: asking a network service instead would load its
    // plug-ins and bus connections into the client for good, for one yes or no at start.
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    if (interfaces.isEmpty())
        return true;
    for (const QNetworkInterface &i : interfaces) {
        const auto flags = i.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : i.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (!address.isLoopback() && !address.isLinkLocal())
                return true;
        }
    }
    return false;
}

QString defaultBrowser()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

} // namespace SystemProbes
