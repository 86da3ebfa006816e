// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/QtPrinters.h"

#include "core/protocol/ServerMessage.h"

#include <gtest/gtest.h>

namespace {

// Checks how ParseServerMessage cuts a server line: the first two characters are the code, and
// what follows is split at each #. A table of lines with their expected results runs through one
// loop, and the row's name in the failure text tells which line broke.
struct ParseRow
{
    const char *name;
    QString line;
    QString code;
    std::array<QString, 6> f;
    QString rest1;
    QString rest2;
    QString rest3;
    // Counts the pieces found, not the filled slots of f: "xx1#2#3#4#5#6#7#8" gives 8 though six
    // are stored, a bare code gives 0 and a lone # gives 2.
    qsizetype fields;
};

} // namespace

TEST(ParseServerMessageTest, FieldsAndFreeTexts)
{
    const ParseRow rows[] = {
        {"no #", "snTalkoria", "sn", {"Talkoria"}, "", "", "", 1},
        {"empty rest", "sp", "sp", {}, "", "", "", 0},
        {"three pieces", "cJa#b#c", "cJ", {"a", "b", "c"}, "b#c", "c", "", 3},
        {"# in free text", "usAnna#x # y#z", "us", {"Anna", "x ", " y", "z"}, "x # y#z", " y#z", "z", 4},
        {"empty pieces", "cT#", "cT", {"", ""}, "", "", "", 2},
        {"more than six",
         "xx1#2#3#4#5#6#7#8",
         "xx",
         {"1", "2", "3", "4", "5", "6"},
         "2#3#4#5#6#7#8",
         "3#4#5#6#7#8",
         "4#5#6#7#8",
         8},
        {"CR stays", "snA\r", "sn", {"A\r"}, "", "", "", 1},
        {"case matters", "cBx", "cB", {"x"}, "", "", "", 1},
    };
    for (const ParseRow &row : rows) {
        const ServerMessage m = ParseServerMessage(row.line);
        EXPECT_EQ(m.code, row.code) << row.name;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(m.f[i], row.f[i]) << row.name << " f" << i;
        EXPECT_EQ(m.rest1, row.rest1) << row.name;
        EXPECT_EQ(m.rest2, row.rest2) << row.name;
        EXPECT_EQ(m.rest3, row.rest3) << row.name;
        EXPECT_EQ(m.fieldCount, row.fields) << row.name;
    }
}
