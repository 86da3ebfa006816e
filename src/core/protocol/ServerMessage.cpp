// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/ServerMessage.h"

qint64 FieldNumber(const QString &field, qint64 invalid)
{
    bool ok = false;
    const qint64 n = field.trimmed().toLongLong(&ok);
    return ok ? n : invalid;
}

ServerMessage ParseServerMessage(const QString &line)
{
    ServerMessage m;
    m.code = line.left(2);
    m.rest = line.mid(2);
    if (m.rest.isEmpty())
        return m;
    m.fieldCount = m.rest.count(u'#') + 1;
    // Only the first few "#" matter: six fields and the texts after the first three.
    qsizetype start = 0;
    const QString *const rests[] = {&m.rest, &m.rest1, &m.rest2, &m.rest3};
    for (int i = 0; i < 6 && start >= 0; ++i) {
        const qsizetype hash = m.rest.indexOf(u'#', start);
        // The last field is the whole rest behind the "#" before it: that text is shared, not copied.
        m.f[i] = hash < 0 && i < 4 ? *rests[i] : m.rest.mid(start, hash < 0 ? -1 : hash - start);
        start = hash < 0 ? -1 : hash + 1;
        if (start >= 0 && i == 0)
            m.rest1 = m.rest.mid(start);
        else if (start >= 0 && i == 1)
            m.rest2 = m.rest.mid(start);
        else if (start >= 0 && i == 2)
            m.rest3 = m.rest.mid(start);
    }
    return m;
}
