// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/SystemProbes.h"

#include "platform/MediaPlayer.h"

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
    // Without a loaded backend nothing can be known about the network, and the answer is then
    // true: an unknown state counts as connected.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return true;
    const auto *info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return true;
    // Unknown, Local and Site reachability also give true; only a definite Disconnected gives
    // false.
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

bool mediaPlayerFound()
{
    return MediaPlayer::found();
}

QString defaultBrowser()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

} // namespace SystemProbes
