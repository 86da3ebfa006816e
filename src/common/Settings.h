#pragma once

#include <QString>
#include <QVariant>

// Settings access by file, section and key, and the two readings of stored flags.

// The key's value, read whole and trimmed; "" when the file, section or key is missing.
QString ReadIni(const QString &file, const QString &section, const QString &key);
// Writes the value; a failure is reported on the console with "---" and returned as false.
// Users.ini holds passwords, so it is written readable by its owner only.
bool WriteIni(const QString &file, const QString &section, const QString &key, const QString &value);

// True for 1, 2 (compared as numbers), "true", "wahr" or "right" in any case, after trimming.
// The trimmed text is written back to the caller's variable.
bool IsTrue(QString &value);
bool IsTrue(const QString &value);
// The check-box state of a stored text: 1 for 1, 2, -1 (compared as numbers), "", "right", "true"
// and "wahr" in any case, else 0.
int IsRight(const QString &value);

// Values under the program's registry key; names ignore case.
void RegCreateKey();
// The stored value as text ("" when missing); numbers come back as decimal text.
QString RegGetValue(const QString &name);
// Type 1 stores text, type 4 a 32-bit number; other types store nothing.
void RegSetValue(const QString &name, const QVariant &value, int type = 1);
