// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Files {

bool fileLength(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile();
}

void makeDir(const QString &path)
{
    QDir().mkdir(path);
}

bool makePath(const QString &path)
{
    return QDir().mkpath(path);
}

QStringList listFiles(const QString &folder, QStringView suffix)
{
    // Compared here rather than as a name filter: a filter is a regular expression, and compiling
    // one at start-up brings the expression compiler's code into memory for good.
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Unsorted);
    names.removeIf([suffix](const QString &name) { return !name.endsWith(suffix, Qt::CaseInsensitive); });
    return names;
}

bool readAll(const QString &path, QByteArray *out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *out = f.readAll();
    return true;
}

bool writeAll(const QString &path, const QByteArray &bytes, bool ownerOnly, QString *error)
{
    // Unbuffered: a short write must show in write()'s result, since QSaveFile commits a file
    // cut short by a failed buffered flush.
    QSaveFile f(path);
    const auto fail = [&] {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    // Set on the temporary file, so the file never appears under its name with wider rights.
    if (ownerOnly && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail();
    if (f.write(bytes) != bytes.size() || f.error() != QFileDevice::NoError)
        return fail();
    return f.commit() || fail();
}

bool append(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const bool ok = f.write(bytes) == bytes.size();
    return f.flush() && ok;
}

bool copyTree(const QString &from, const QString &to)
{
    bool ok = QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = QDir(to).filePath(rel);
        if (QFileInfo::exists(dst))
            continue;
        ok = QDir().mkpath(QFileInfo(dst).absolutePath()) && ok;
        QByteArray bytes;
        ok = readAll(src, &bytes) && writeAll(dst, bytes) && ok;
    }
    return ok;
}

} // namespace Files
