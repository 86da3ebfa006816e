// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

std::function<bool(const QString &)> &handler()
{
    static std::function<bool(const QString &)> h;
    return h;
}

std::function<bool(const QString &)> &localFileHandler()
{
    static std::function<bool(const QString &)> h;
    return h;
}

} // namespace

bool Shell::isOpenable(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ftp") || scheme == QLatin1String("mailto");
}

bool Shell::open(const QString &address)
{
    if (!isOpenable(address))
        return false;
    if (handler())
        return handler()(address);
    return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

void Shell::setHandler(std::function<bool(const QString &)> h)
{
    handler() = std::move(h);
}

bool Shell::openLocalFile(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isAbsolute() || !file.isFile())
        return false;
    if (localFileHandler())
        return localFileHandler()(file.absoluteFilePath());
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

void Shell::setLocalFileHandler(std::function<bool(const QString &)> h)
{
    localFileHandler() = std::move(h);
}
