// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Shell.h"

#include "core/platform/TickCount.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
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

// How long the desktop may take to name the program for a file's kind before it is left to try.
constexpr int kAnswerMs = 3000;

// Asks whether the desktop names a program for the file's kind; `answer` gets true when it does,
// when this cannot be asked (no xdg-mime) or when no answer comes in time (the desktop is then
// left to try). The question runs beside the event loop.
void askDesktopForProgram(const QString &file, const QObject *context, std::function<void(bool)> answer)
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return answer(true);
    auto *process = new QProcess();
    auto *deadline = new QTimer(process);
    deadline->setSingleShot(true);
    // One answer per question, whichever comes first: the program's end, its failure, the deadline.
    auto finish = [process, answer = std::move(answer), context = QPointer<const QObject>(context),
                   bound = context != nullptr](bool has) {
        if (process->property("answered").toBool())
            return;
        process->setProperty("answered", true);
        process->disconnect();
        if (process->state() != QProcess::NotRunning) {
            // Ended here, reaped when it is gone.
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
            process->kill();
        } else {
            process->deleteLater();
        }
        if (!bound || context)
            answer(has);
    };
    QObject::connect(process, &QProcess::finished, process, [process, finish](int, QProcess::ExitStatus) {
        finish(!process->readAllStandardOutput().trimmed().isEmpty());
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(true);
    });
    // The deadline is kept on the tick clock, which tests can hold.
    const qint64 started = TickCount::now();
    QObject::connect(deadline, &QTimer::timeout, process, [deadline, started, finish] {
        const qint64 left = kAnswerMs - (TickCount::now() - started);
        if (left > 0)
            return deadline->start(int(left));
        finish(true);
    });
    deadline->start(kAnswerMs);
    const QString kind = QMimeDatabase().mimeTypeForFile(file).name();
    process->start(query, {QStringLiteral("query"), QStringLiteral("default"), kind});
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

void Shell::openLocalFile(const QString &path, const QObject *context, std::function<void(bool opened)> done)
{
    const QFileInfo file(path);
    if (!file.isAbsolute() || !file.isFile())
        return done(false);
    const QString absolute = file.absoluteFilePath();
    if (localFileHandler())
        return done(localFileHandler()(absolute));
    askDesktopForProgram(absolute, context, [absolute, done = std::move(done)](bool hasProgram) {
        done(hasProgram && QDesktopServices::openUrl(QUrl::fromLocalFile(absolute)));
    });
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
