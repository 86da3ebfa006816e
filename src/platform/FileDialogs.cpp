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

// "Desc (*.x)|*.x|..." or "(*.x) Desc|*.x|..." as Qt's name filters, one per pair; Qt reads the
// patterns from parentheses at the end only.
QStringList nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        const QString &pattern = parts.at(i + 1);
        if (description.startsWith(u'(')) {
            // A leading "(...)" only repeats the patterns.
            description = description.mid(description.indexOf(u')') + 1).trimmed();
        } else if (description.contains(pattern)) {
            out.append(description);
            continue;
        }
        out.append(description + QStringLiteral(" (") + QString(pattern).replace(u';', u' ') + u')');
    }
    return out;
}

// A bare name starts in the documents folder, as the system dialog did.
QString startPath(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isRelative())
        return fileName;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(fileName);
}

FileDialogs::Answer runDialog(QWidget *parent, const FileDialogs::Request &request)
{
    const QStringList filters = nameFilters(request.filter);
    const QString start = startPath(request.fileName);
    QFileDialog dialog(parent, request.title);
    if (request.open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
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

namespace FileDialogs {

void setHandler(Handler h)
{
    handler() = std::move(h);
}

Answer saveFile(QWidget *parent, const Request &request)
{
    Request save = request;
    save.open = false;
    return handler() ? handler()(save) : runDialog(parent, save);
}

Answer openFile(QWidget *parent, const Request &request)
{
    Request open = request;
    open.open = true;
    return handler() ? handler()(open) : runDialog(parent, open);
}

} // namespace FileDialogs
