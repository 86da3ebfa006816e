// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/common/Settings.h"

#include <QList>
#include <QString>

// Collects the keys of one settings file and writes them with a single read and write of the
// file, at save() or at the latest when the writer goes out of scope. A failure costs one "---"
// line on the console (from WriteIniEntries), not one per key.
class IniWriter
{
public:
    explicit IniWriter(const QString &file) : m_file(file) {}
    ~IniWriter() { save(); }
    IniWriter(const IniWriter &) = delete;
    IniWriter &operator=(const IniWriter &) = delete;

    void put(const QString &section, const QString &key, const QString &value)
    {
        m_entries.append({section, key, value});
    }
    // Writes what was put since the last save; false once a write has failed.
    bool save()
    {
        if (!m_entries.isEmpty()) {
            m_ok = WriteIniEntries(m_file, m_entries) && m_ok;
            m_entries.clear();
        }
        return m_ok;
    }

private:
    QString m_file;
    QList<IniEntry> m_entries;
    bool m_ok = true;
};
