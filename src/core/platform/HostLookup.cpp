// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/HostLookup.h"

#include "core/common/ValueText.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QRegularExpression>

namespace HostLookup {

// Finds the host name for an IPv4 address without holding up the caller. reverse() checks the text
// with isDottedAddress() and starts Qt's lookup, and answer() turns what comes back into a result.
bool isDottedAddress(const QString &address)
{
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    QHostAddress ip;
    return dotted.match(address).hasMatch() && ip.setAddress(address) &&
           ip.protocol() == QAbstractSocket::IPv4Protocol;
}

void reverse(const QString &address, QObject *context,
             std::function<void(Result result, const QString &host)> done)
{
    // Here `done` runs before reverse() returns, so a caller must be ready for the answer by then.
    if (!isDottedAddress(address)) {
        done(Result::InvalidAddress, QString());
        return;
    }
    QHostInfo::lookupHost(address, context, [address, done = std::move(done)](const QHostInfo &info) {
        const auto [result, host] = answer(address, info);
        done(result, host);
    });
}

std::pair<Result, QString> answer(const QString &address, const QHostInfo &info)
{
    // A lookup that finds no name hands the address back as its name.
    const QString host = OutsideText(info.hostName());
    if (info.error() != QHostInfo::NoError || host.isEmpty() || host == address)
        return {Result::NotFound, QString()};
    return {Result::Found, host};
}

} // namespace HostLookup
