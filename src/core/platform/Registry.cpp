// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/Registry.h"

#include <QSettings>

namespace {

// QSettings treats "/" and "\" in key names as group separators; a value name is one key.
QString keyName(const QString &name)
{
    QString k = name;
    k.replace(u'/', u'_').replace(u'\\', u'_');
    return k;
}

} // namespace

// Value names ignore case, as they always did in the registry: an existing spelling is reused.
QString Registry::storedName(const QString &name) const
{
    const QString k = keyName(name);
    if (m_settings->contains(k))
        return k;
    const QStringList all = m_settings->allKeys();
    for (const QString &existing : all) {
        if (existing.compare(k, Qt::CaseInsensitive) == 0)
            return existing;
    }
    return k;
}

Registry::Registry(const QString &filePath)
    : m_settings(filePath.isEmpty()
                     ? std::make_unique<QSettings>(QStringLiteral("Quelmo"), QStringLiteral("kovra"))
                     : std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

Registry::~Registry() = default;

QString Registry::getValue(const QString &name) const
{
    QString v = m_settings->value(storedName(name)).toString();
    v.remove(QChar(0));
    return v;
}

void Registry::setValue(const QString &name, const QVariant &value, int type)
{
    if (type == 1)
        m_settings->setValue(storedName(name), value.toString());
    else if (type == 4)
        m_settings->setValue(storedName(name), value.toInt());
    else
        return;
    m_settings->sync();
}

bool Registry::contains(const QString &name) const
{
    return m_settings->contains(storedName(name));
}
