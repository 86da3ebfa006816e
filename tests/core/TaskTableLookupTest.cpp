// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/chat/TaskTable.h"
#include "core/protocol/Srv.h"

// Checks how TaskTable finds windows by name, by kind and index, and as first dialog, with entries
// added in table order.
class TaskTableLookupTest : public SessionBase
{
};

TEST_F(TaskTableLookupTest, FindTaskByNameUsesTheNickComparisonWithinOneKind)
{
    TaskTable &t = session().tasks();
    t.AddTaskEntry(RGB(0, 10, 50), 0, QStringLiteral("Console"), 0, 0);
    t.AddTaskEntry(1, 1, QStringLiteral("#Lounge"), 1, 4);
    t.AddTaskEntry(1, 2, QStringLiteral("#lounge"), 2, 7);

    struct Row
    {
        const char *name;
        int wTyp;
        bool caseSensitive;
        int expected;
    };
    // The result is the window index given when adding, not the table position. Kind 3 has no
    // entry, hence -1, and "#Loun" shows that a prefix is not enough.
    const Row rows[] = {
        {"#Lounge", 1, false, 4}, {"#LOUNGE", 1, false, 4},  {" #lounge ", 1, false, 4},
        {"#lounge", 2, false, 7}, {"#Lounge", 3, false, -1}, {"#Loun", 1, false, -1},
        {"#Lounge", 1, true, 4},  {"#lounge", 1, true, -1},  {"Console", 0, false, 0},
    };
    for (const Row &r : rows) {
        session().srv().account().setCaseSensitive(r.caseSensitive);
        EXPECT_EQ(t.FindTaskByName(QString::fromUtf8(r.name), r.wTyp), r.expected)
            << r.name << " kind " << r.wTyp;
    }

    // This lookup goes the other way: kind 1 with index 4 stands at position 1. Index 4 under kind
    // 2 finds nothing.
    EXPECT_EQ(t.FindTaskByIndex(1, 4), 1);
    EXPECT_EQ(t.FindTaskByIndex(2, 7), 2);
    EXPECT_EQ(t.FindTaskByIndex(2, 4), -1);
    EXPECT_EQ(t.FirstDialogTask(), 2);
}
