// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <array>

// One line from the server: a two-character code and the rest, read as "#"-separated fields
// and as the free texts after the first, second and third "#".
struct ServerMessage
{
    QString code;
    QString rest;
    // The first six fields; a missing one is "".
    std::array<QString, 6> f;
    QString rest1;
    QString rest2;
    QString rest3;
    // How many fields the rest holds (0 when it is empty).
    qsizetype fieldCount = 0;
};

// Splits a line of at least two characters.
ServerMessage ParseServerMessage(const QString &line);

// The number in a field, or `invalid` when the field holds none.
qint64 FieldNumber(const QString &field, qint64 invalid);
