// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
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

std::function<QString(const QString &)> &textEditorHandler()
{
    static std::function<QString(const QString &)> h;
    return h;
}

// Whether the desktop names a program for the file's kind. Where this cannot be asked (no
// xdg-mime), the desktop is left to try.
bool desktopHasProgramFor(const QString &file)
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return true;
    const QString kind = QMimeDatabase().mimeTypeForFile(file).name();
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), kind});
    constexpr int kAnswerMs = 3000;
    if (!process.waitForFinished(kAnswerMs)) {
        process.kill();
        process.waitForFinished(kAnswerMs);
        return true;
    }
    return !process.readAllStandardOutput().trimmed().isEmpty();
}

// The text editors of the desktops, the running desktop's own first.
QStringList textEditors()
{
    static const QList<QPair<const char *, QStringList>> byDesktop = {
        {"GNOME", {QStringLiteral("gnome-text-editor"), QStringLiteral("gedit")}},
        {"KDE", {QStringLiteral("kate"), QStringLiteral("kwrite")}},
        {"XFCE", {QStringLiteral("mousepad")}},
        {"MATE", {QStringLiteral("pluma")}},
        {"X-Cinnamon", {QStringLiteral("xed")}},
        {"LXQt", {QStringLiteral("featherpad")}},
        {"LXDE", {QStringLiteral("l3afpad"), QStringLiteral("leafpad")}},
    };
    const QStringList running = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    QStringList first;
    QStringList rest;
    for (const auto &[desktop, editors] : byDesktop)
        (running.contains(QLatin1String(desktop), Qt::CaseInsensitive) ? first : rest) << editors;
    return first + rest;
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
    if (!desktopHasProgramFor(file.absoluteFilePath()))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

QString Shell::openInTextEditor(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isAbsolute() || !file.isFile())
        return QString();
    if (textEditorHandler())
        return textEditorHandler()(file.absoluteFilePath());
    for (const QString &editor : textEditors()) {
        const QString program = QStandardPaths::findExecutable(editor);
        if (!program.isEmpty() && QProcess::startDetached(program, {file.absoluteFilePath()}))
            return editor;
    }
    return QString();
}

void Shell::setTextEditorHandler(std::function<QString(const QString &)> h)
{
    textEditorHandler() = std::move(h);
}

void Shell::setLocalFileHandler(std::function<bool(const QString &)> h)
{
    localFileHandler() = std::move(h);
}
