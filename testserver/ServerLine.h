// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace testserver {

// One line from a client: a 2-character code (case matters), then "#"-separated fields. Free texts
// are the last field and may hold "#" themselves, so they are read with after().
struct ServerLine
{
    QString code;
    QString rest;       // everything after the code
    QStringList fields; // rest split at "#"

    static ServerLine parse(const QString &line);

    // Field i, or "" when the line has fewer fields.
    QString field(int i) const { return i < fields.size() ? fields.at(i) : QString(); }
    // The text after the n-th "#" of the rest ("" when there are fewer).
    QString after(int n) const;
};

} // namespace testserver
