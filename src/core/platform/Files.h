// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// File and folder helpers the rest of the client relies on.
namespace Files {

// True when the file's length can be read: it exists and is a file (an empty file counts).
bool fileLength(const QString &path);
// Creates one folder level; failures (it exists, no access) are ignored.
void makeDir(const QString &path);
// Creates the folder and every missing level above it.
bool makePath(const QString &path);
// Names of the files in the folder whose names end in `suffix` (any case), in the order the file
// system lists them. Hidden files are left out.
QStringList listFiles(const QString &folder, QStringView suffix);
// Reads a whole file; false when it cannot be opened.
bool readAll(const QString &path, QByteArray *out);
// Writes a whole file atomically; false on any failure (with its reason in `error`), and the old
// file is left as it was. With `ownerOnly` the file is readable by its owner only.
bool writeAll(const QString &path, const QByteArray &bytes, bool ownerOnly = false, QString *error = nullptr);
// Appends to a file (creating it); false on any failure.
bool append(const QString &path, const QByteArray &bytes);
// Copies a folder tree (used to seed the program folder); existing files are kept.
bool copyTree(const QString &from, const QString &to);

} // namespace Files
