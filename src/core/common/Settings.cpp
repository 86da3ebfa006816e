// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/common/Settings.h"

#include "core/platform/ProfileIni.h"

#include <QFileInfo>

#include <cmath>
#include <utility>

namespace {

// Reads and writes settings through ProfileIni and interprets stored text as flags or numbers. A
// single write goes straight to ProfileIni::write, while a batch loads one Document, changes it
// and saves it once. Both paths ask holdsPasswords whether the file must be readable by its owner
// only, and both end a failure in reportFailure, which passes one line to the callback held here
// and replaced by SetIniWriteFailureReport.
IniWriteFailureReport &failureReport()
{
    static IniWriteFailureReport report;
    return report;
}

void reportFailure(const QString &file, const QString &section, const QString &key)
{
    if (failureReport())
        failureReport()(QStringLiteral("---Einstellung konnte nicht gespeichert werden: ") + file +
                        QStringLiteral(" [") + section + QStringLiteral("] ") + key);
}

bool isNumberEqual(const QString &value, double n)
{
    // A failed conversion yields 0, so ok must be checked as well. Spellings compare by value:
    // "1.0" equals 1.
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok && d == n;
}

bool holdsPasswords(const QString &file)
{
    return QFileInfo(file).fileName().compare(QLatin1String("Users.ini"), Qt::CaseInsensitive) == 0;
}

} // namespace

IniWriteFailureReport SetIniWriteFailureReport(IniWriteFailureReport report)
{
    // The old callback moves out to the caller, who can put it back later.
    return std::exchange(failureReport(), std::move(report));
}

QString ReadIni(const QString &file, const QString &section, const QString &key)
{
    return ProfileIni::read(file, section, key);
}

bool WriteIni(const QString &file, const QString &section, const QString &key, const QString &value)
{
    if (ProfileIni::write(file, section, key, value, holdsPasswords(file)))
        return true;
    reportFailure(file, section, key);
    return false;
}

bool WriteIniEntries(const QString &file, const QList<IniEntry> &entries)
{
    if (entries.isEmpty())
        return true;
    const bool ownerOnly = holdsPasswords(file);
    ProfileIni::Document doc;
    // False stands for a missing file as well as an unreadable one; the next check tells them
    // apart.
    const bool existed = ProfileIni::load(file, &doc);
    // A file that exists but cannot be read would otherwise be replaced by these keys alone.
    bool ok = existed || !QFileInfo::exists(file);
    if (ok) {
        bool changed = false;
        // setValue stands left of || so that it runs for each entry; the other way round, nothing
        // would be stored after the first change.
        for (const IniEntry &e : entries)
            changed = doc.setValue(e.section, e.key, e.value) || changed;
        // An existing file without changes is not rewritten, though Users.ini still gets its
        // permissions set.
        if (changed || !existed)
            ok = ProfileIni::save(file, doc, ownerOnly);
        else if (ownerOnly)
            ok = ProfileIni::setOwnerOnly(file);
    }
    if (ok)
        return true;
    const IniEntry &first = entries.constFirst();
    reportFailure(file, first.section, first.key);
    return false;
}

bool IsTrue(QString &value)
{
    value = value.trimmed();
    const QString v = value.toLower();
    return isNumberEqual(v, 1) || isNumberEqual(v, 2) || v == QLatin1String("true") ||
           v == QLatin1String("wahr") || v == QLatin1String("right");
}

bool IsTrue(const QString &value)
{
    QString copy = value;
    return IsTrue(copy);
}

int IsRight(const QString &value)
{
    // "True" is what a Boolean is stored as, so it reads as the checked state like -1 does.
    const QString v = value.toLower();
    // Unlike in IsTrue, -1 and empty text count as set, and words are not trimmed, so " true"
    // gives 0.
    const bool hit = isNumberEqual(v, 1) || isNumberEqual(v, 2) || isNumberEqual(v, -1) || v.isEmpty() ||
                     v == QLatin1String("right") || v == QLatin1String("true") || v == QLatin1String("wahr");
    return hit ? 1 : 0;
}

bool ToNumber(const QString &text, double *out)
{
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *out = d;
    return true;
}
