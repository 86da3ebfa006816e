// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/FileDialogs.h"

#include "core/platform/NoWait.h"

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
    // Steps over whole pairs, so a description left without a pattern at the end is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts.at(i);
        const QString &pattern = parts.at(i + 1);
        // Qt reads the patterns from the parentheses: "Text (*.txt)" stays as it is, while "All"
        // with "*.*" becomes "All (*.*)".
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
    NoWait::check("a file dialog");
    if (handler())
        return handler()(request);

    const QStringList filters = nameFilters(request.filter);
    const QString start = startPath(request.fileName);

    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptSave)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    else
        dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    // The request counts filters from 1, the list from 0. An index outside the list leaves the
    // dialog's own first choice.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    // Selecting a full path also makes the dialog open in that file's folder.
    if (!start.isEmpty())
        dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // An unknown filter name gives -1 and is reported as filter 1. Of two equal names the first
    // one counts.
    const int index = int(filters.indexOf(dialog.selectedNameFilter()));
    return {true, dialog.selectedFiles().constFirst(), index < 0 ? 1 : index + 1};
}

} // namespace

Answer saveFile(QWidget *parent, const Request &request)
{
    // A handler's answer takes the same way as the user's, so its path may get an extension here
    // too.
    Answer answer = run(parent, request, QFileDialog::AcceptSave);
    if (answer.accepted && !answer.path.isEmpty())
        answer.path = withFilterExtension(answer.path, request.filter, answer.filterIndex);
    return answer;
}

Answer openFile(QWidget *parent, const Request &request)
{
    return run(parent, request, QFileDialog::AcceptOpen);
}

QString startPath(const QString &fileName)
{
    // Empty and absolute names pass unchanged; a relative one, even with a folder in it, is placed
    // below the folder chosen next.
    if (fileName.isEmpty() || !QFileInfo(fileName).isRelative())
        return fileName;
    // A folder that does not exist would leave the name to be resolved against the working folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(fileName);
}

QString withFilterExtension(const QString &path, const QString &filter, int filterIndex)
{
    // Filter 2 has its pattern at part 2 * (2 - 1) + 1 = 3. Beyond the end, value() gives an empty
    // string, which the test below turns away.
    const QString pattern = filter.split(u'|').value(2 * (filterIndex - 1) + 1);
    // Only a single plain extension: "*.*" or "*.a;*.b" name none.
    if (filterIndex < 1 || !pattern.startsWith(QLatin1String("*.")) || pattern.size() < 3 ||
        pattern.indexOf(u'*', 1) >= 0 || pattern.contains(u';'))
        return path;
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // With "*.txt", "report" becomes "report.txt" and "notes.md" stays. In "Dr. Smith" the part
    // from the last dot holds a blank, so it becomes "Dr. Smith.txt".
    if (name.isEmpty() || (dot >= 0 && !name.mid(dot).contains(u' ')))
        return path;
    return path + pattern.mid(1);
}

} // namespace FileDialogs
