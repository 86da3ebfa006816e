// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <utility>

// Which nickname was first seen with which network address, for the session's run (not saved).
class AddressMemory
{
public:
    // Remembers the pair unless the address is known or the nickname is blank.
    void remember(const QString &nick, const QString &address);
    // The nickname first seen with exactly this address; "" when none.
    QString nickFor(const QString &address) const;
    int count() const { return int(m_addresses.size()); }
    // The memory stops growing here (a long run meets many addresses).
    static constexpr int kLimit = 20000;

private:
    QList<std::pair<QString, QString>> m_addresses; // nickname, address; first seen first
};
