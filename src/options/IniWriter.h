#pragma once

#include "common/Settings.h"

#include <QString>

// Writes the keys of one settings file in turn. After the first failed write (reported on the
// console by WriteIni) the rest are skipped, so an unwritable file costs one "---" line, not dozens.
class IniWriter
{
public:
    explicit IniWriter(const QString &file) : m_file(file) {}

    bool put(const QString &section, const QString &key, const QString &value)
    {
        if (m_ok)
            m_ok = WriteIni(m_file, section, key, value);
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    QString m_file;
    bool m_ok = true;
};
