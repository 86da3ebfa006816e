// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The few values the client keeps outside its ini files ("Software\Quelmo\kovra" on the old
// platform). Kept in the user's configuration through QSettings; tests give a file of their own.
class Registry
{
public:
    // An empty path uses the user's configuration (organisation "Quelmo", application "kovra").
    explicit Registry(const QString &filePath = QString());
    ~Registry();

    // Value names ignore case. The value as text, NUL characters removed; "" when missing. Numbers
    // come back as decimal text.
    QString getValue(const QString &name) const;
    // Type 1 stores text, type 4 a 32-bit number; other types store nothing.
    void setValue(const QString &name, const QVariant &value, int type = 1);
    bool contains(const QString &name) const;

private:
    QString storedName(const QString &name) const;

    std::unique_ptr<QSettings> m_settings;
};
