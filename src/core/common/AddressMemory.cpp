// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/common/AddressMemory.h"

#include "core/common/TextCore.h"

// Stores pairs so that the first nickname seen with an address wins: remember asks nickFor before
// it appends, and a full list keeps its old pairs and takes no new ones.
void AddressMemory::remember(const QString &nick, const QString &address)
{
    if (TrimBlanks(nick).isEmpty() || !nickFor(address).isEmpty())
        return;
    if (m_addresses.size() >= kLimit)
        return;
    m_addresses.append({nick, address});
}

QString AddressMemory::nickFor(const QString &address) const
{
    for (const auto &[nick, known] : m_addresses) {
        if (known == address)
            return nick;
    }
    return QString();
}
