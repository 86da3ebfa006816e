// SPDX-License-Identifier: GPL-2.0-or-later
#include "testserver/ServerLine.h"

namespace testserver {

// Cuts a line into its code and "#" fields but also keeps the rest unsplit, because after() needs
// the original "#" characters.
ServerLine ServerLine::parse(const QString &line)
{
    ServerLine l;
    l.code = line.left(2);
    l.rest = line.mid(2);
    l.fields = l.rest.split(QLatin1Char('#'));
    return l;
}

QString ServerLine::after(int n) const
{
    // Starting at -1 makes after(0) the whole rest; for "a#b#c", after(1) gives "b#c".
    qsizetype pos = -1;
    for (int i = 0; i < n; ++i) {
        pos = rest.indexOf(QLatin1Char('#'), pos + 1);
        if (pos < 0)
            return QString();
    }
    return rest.mid(pos + 1);
}

} // namespace testserver
