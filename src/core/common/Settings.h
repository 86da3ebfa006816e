// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/platform/ProfileIni.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// Settings access by file, section and key, and the two readings of stored flags.

// The key's value, read whole and trimmed; "" when the file, section or key is missing.
QString ReadIni(const QString &file, const QString &section, const QString &key);
// Writes the value; a failure is reported on the console with "---" and returned as false.
// Users.ini holds passwords, so it is written readable by its owner only.
bool WriteIni(const QString &file, const QString &section, const QString &key, const QString &value);
struct IniEntry
{
    QString section;
    QString key;
    QString value;
};
// Writes the entries in order with one read and one write of the file; a failure is reported like
// WriteIni's (naming the first entry) and nothing is written.
bool WriteIniEntries(const QString &file, const QList<IniEntry> &entries);
// A settings file read once, for loaders that take many keys of it; reads like ReadIni.
class IniFile
{
public:
    explicit IniFile(const QString &file) { ProfileIni::load(file, &m_doc); }
    QString read(const QString &section, const QString &key) const
    {
        QString value;
        return m_doc.value(section, key, &value) ? value : QString();
    }

private:
    ProfileIni::Document m_doc;
};

// True for 1, 2 (compared as numbers), "true", "wahr" or "right" in any case, after trimming.
// The trimmed text is written back to the caller's variable.
bool IsTrue(QString &value);
bool IsTrue(const QString &value);
// The check-box state of a stored text: 1 for 1, 2, -1 (compared as numbers), "", "right", "true"
// and "wahr" in any case, else 0.
int IsRight(const QString &value);
// A stored number: true and *out set when the text is a finite number, else false and *out untouched.
bool ToNumber(const QString &text, double *out);

// Where a failed write is reported, as one "---" line (the session shows it on the console);
// unset: nowhere. Returns the report set before.
using IniWriteFailureReport = std::function<void(const QString &line)>;
IniWriteFailureReport SetIniWriteFailureReport(IniWriteFailureReport report);
