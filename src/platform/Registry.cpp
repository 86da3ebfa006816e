/*
 * Keeps named values in the user's settings or, given a path, in an INI file, with one name
 * mapping shared by reads, writes and lookups.
 */
#include "platform/Registry.h"

#include <QSettings>

namespace {

// QSettings treats "/" and "\" in key names as group separators; a value name is one key.
QString keyName(const QString &name)
{
    // "a/b" and "a\b" both become "a_b", so such names share one value.
    QString k = name;
    k.replace(u'/', u'_').replace(u'\\', u'_');
    return k;
}

} // namespace

Registry::Registry(const QString &filePath)
    : m_settings(filePath.isEmpty() ? std::make_unique<QSettings>(QStringLiteral("Quelmo"), QStringLiteral("kovra"))
                                    : std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

Registry::~Registry() = default;

QString Registry::getValue(const QString &name) const
{
    QString v = m_settings->value(keyName(name)).toString();
    v.remove(QChar(0));
    return v;
}

void Registry::setValue(const QString &name, const QVariant &value, int type)
{
    // Type 4 stores 0 for text that is no number; a type other than 1 and 4 writes nothing.
    if (type == 1)
        m_settings->setValue(keyName(name), value.toString());
    else if (type == 4)
        m_settings->setValue(keyName(name), value.toInt());
    else
        return;
    m_settings->sync();
}

bool Registry::contains(const QString &name) const
{
    return m_settings->contains(keyName(name));
}
