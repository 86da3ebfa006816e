// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {

FileDialogs::Handler &handler()
{
    static FileDialogs::Handler h;
    return h;
}

// "Desc (*.x)|*.x|..." as Qt's name filters, one per pair.
QStringList nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts.at(i);
        const QString &pattern = parts.at(i + 1);
        out.append(description.contains(pattern) ? description
                                                 : description + QStringLiteral(" (") + pattern + u')');
    }
    return out;
}

} // namespace

namespace FileDialogs {

void setHandler(Handler h)
{
    handler() = std::move(h);
}

namespace {

Answer run(QWidget *parent, const Request &request, QFileDialog::AcceptMode mode)
{
    if (handler())
        return handler()(request);

    const QStringList filters = nameFilters(request.filter);
    // A bare name starts in the documents folder, as the system dialog did.
    QString start = request.fileName;
    if (!start.isEmpty() && QFileInfo(start).isRelative())
        start = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(start);

    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptSave)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    else
        dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    if (!start.isEmpty())
        dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const int index = int(filters.indexOf(dialog.selectedNameFilter()));
    return {true, dialog.selectedFiles().constFirst(), index < 0 ? 1 : index + 1};
}

} // namespace

Answer saveFile(QWidget *parent, const Request &request)
{
    return run(parent, request, QFileDialog::AcceptSave);
}

Answer openFile(QWidget *parent, const Request &request)
{
    return run(parent, request, QFileDialog::AcceptOpen);
}

} // namespace FileDialogs
