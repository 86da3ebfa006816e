// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/QtPrinters.h"

#include "core/chat/TaskTable.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the order, contents and size limit of TaskTable. Each order case replays a list of adds
// and removals on a new table, compares every return value, then the names in table order and the
// emptiness of the slots behind them. Separate tests look at how the fields are stored and at what
// happens when the table is full.
struct Op
{
    bool add;
    int wTyp;
    int wIndex;
    const char *name; // for adds
    int result;       // AddTaskEntry: the new count; RemoveTaskEntry: the old position
};

struct OrderCase
{
    const char *label;
    std::vector<Op> ops;
    const char *order; // busy names in table order
};

Op add(int wTyp, int wIndex, const char *name, int result)
{
    return {true, wTyp, wIndex, name, result};
}

Op remove(int wTyp, int wIndex, int result)
{
    // A removal goes by kind and index, so the name stays empty and is not read.
    return {false, wTyp, wIndex, "", result};
}

void addKind(TaskTable &t, int wTyp, int wIndex, const QString &name, int expected)
{
    // Indexed by kind, so wTyp must lie between 0 and 4; a new kind needs a colour here too. The
    // kind is also passed on as the icon.
    static const qint64 colours[] = {RGB(0, 10, 50), 1, 1, RGB(0, 10, 50), RGB(0, 0, 0)};
    EXPECT_EQ(t.AddTaskEntry(colours[wTyp], wTyp, name, wTyp, wIndex), expected) << name.toStdString();
}

QString order(const TaskTable &t)
{
    QStringList names;
    for (int i = 0; i < t.TaskCount(); ++i)
        names.append(t.at(i).Taskname);
    return names.join(u',');
}

// Must stay above kOrderCases, which copies it while being initialised; objects in one source file
// are initialised in the order of their definitions.
const Op console = add(TaskConsole, 0, "Console", 1);

// In the first case "#x" is added last, yet lands at position 1 and pushes anna and ben to 2 and
// 3, while its result is the new count, 4. Removing "a" gives its old position, 1, and an
// unregistered window gives -1. The last case has no console, so the fixed places lie beyond the
// end and the entries move up to positions 0 and 1.
const OrderCase kOrderCases[] = {
    {"channel goes before the dialogs",
     {console, add(TaskDialog, 0, "anna", 2), add(TaskDialog, 1, "ben", 3), add(TaskChannel, 0, "#x", 4)},
     "Console,#x,anna,ben"},
    {"channels keep their own order",
     {console, add(TaskChannel, 0, "#a", 2), add(TaskDialog, 0, "anna", 3), add(TaskChannel, 1, "#b", 4)},
     "Console,#a,#b,anna"},
    {"channel without dialogs goes last",
     {console, add(TaskChannel, 0, "#a", 2), add(TaskChannel, 1, "#b", 3)},
     "Console,#a,#b"},
    {"channel list right after the console",
     {console, add(TaskChannel, 0, "#a", 2), add(TaskDialog, 0, "anna", 3),
      add(TaskChannelList, 1, "Channelliste", 4)},
     "Console,Channelliste,#a,anna"},
    {"reader after the channel list",
     {console, add(TaskChannel, 0, "#a", 2), add(TaskChannelList, 1, "Channelliste", 3),
      add(TaskReader, 1, "Browser", 4)},
     "Console,Channelliste,Browser,#a"},
    {"reader right after the console without a channel list",
     {console, add(TaskChannel, 0, "#a", 2), add(TaskReader, 1, "Browser", 3)},
     "Console,Browser,#a"},
    {"removal closes the gap",
     {console, add(TaskDialog, 0, "a", 2), add(TaskDialog, 1, "b", 3), add(TaskDialog, 2, "c", 4),
      add(TaskDialog, 3, "d", 5), remove(TaskDialog, 0, 1)},
     "Console,b,c,d"},
    {"removing an unregistered window changes nothing",
     {console, add(TaskDialog, 0, "a", 2), remove(TaskDialog, 5, -1), remove(TaskChannel, 0, -1)},
     "Console,a"},
    {"a fixed place behind the last entry leaves no gap",
     {add(TaskChannelList, 1, "Channelliste", 1), add(TaskReader, 1, "Browser", 2)},
     "Channelliste,Browser"},
};

} // namespace

TEST(TaskTableTest, OrderAndRemovalFollowTheWindowKinds)
{
    for (const OrderCase &c : kOrderCases) {
        SCOPED_TRACE(c.label);
        TaskTable t;
        for (const Op &op : c.ops) {
            if (op.add)
                addKind(t, op.wTyp, op.wIndex, QString::fromUtf8(op.name), op.result);
            else
                EXPECT_EQ(t.RemoveTaskEntry(op.wTyp, op.wIndex), op.result);
        }
        EXPECT_EQ(order(t), QString::fromUtf8(c.order));
        // Everything behind the busy entries is empty.
        for (int i = t.TaskCount(); i < TaskTable::kSize; ++i) {
            // Entries shift on insertion and removal, so a copy left behind would show up here.
            EXPECT_FALSE(t.at(i).Busy) << i;
            // Kind 0 is also the number the console is added with in the next test, so Busy is
            // what tells an empty slot from a console.
            EXPECT_EQ(t.at(i).WTyp, 0) << i;
            EXPECT_TRUE(t.at(i).Taskname.isEmpty()) << i;
        }
    }
}

TEST(TaskTableTest, EntriesHoldTheirFieldsAsText)
{
    TaskTable t;
    t.AddTaskEntry(RGB(0, 10, 50), 0, QStringLiteral("Console"), 0, 0);
    t.AddTaskEntry(1, 2, QStringLiteral("anna"), 2, 16);
    // RGB puts red in the lowest byte: 0 + 10 x 256 + 50 x 65536 = 3279360. Colour and icon are
    // kept as decimal text, kind and index as numbers.
    EXPECT_EQ(t.at(0).TextColour, QStringLiteral("3279360"));
    EXPECT_EQ(t.at(0).IconIndex, QStringLiteral("0"));
    const TaskEntry &e = t.at(1);
    EXPECT_EQ(e.TextColour, QStringLiteral("1"));
    EXPECT_EQ(e.IconIndex, QStringLiteral("2"));
    EXPECT_EQ(e.WTyp, 2);
    EXPECT_EQ(e.WIndex, 16);
    EXPECT_TRUE(e.Busy);
    // A new entry starts without any activity.
    EXPECT_EQ(e.PulseStep, 0);
    EXPECT_EQ(e.ActivityLevel, 0);
    EXPECT_EQ(e.ActivityMark, 0);
}

TEST(TaskTableTest, TheTwentyThirdWindowIsRefused)
{
    TaskTable t;
    t.AddTaskEntry(RGB(0, 10, 50), 0, QStringLiteral("Console"), 0, 0);
    // With the console in place, the first dialog makes the count 2 and the twenty-first makes it
    // 22, which fills the table.
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(t.AddTaskEntry(1, 2, QStringLiteral("u%1").arg(i), 2, i), i + 2);
    const QString before = order(t);
    // Both kinds would be placed ahead of the dialogs. The refusal has to come before any entry is
    // shifted, or the last dialog would be lost.
    EXPECT_EQ(t.AddTaskEntry(1, 1, QStringLiteral("#late"), 1, 0), -1);
    EXPECT_EQ(t.AddTaskEntry(RGB(0, 10, 50), 3, QStringLiteral("Channelliste"), 3, 1), -1);
    EXPECT_EQ(t.TaskCount(), 22);
    EXPECT_EQ(order(t), before);
    EXPECT_EQ(t.FindTaskByName(QStringLiteral("#late"), 1), -1);
    EXPECT_EQ(t.FirstFreeTask(), -1);

    // Removing the last entry of a full table empties position 21.
    EXPECT_EQ(t.RemoveTaskEntry(2, 20), 21);
    EXPECT_EQ(t.TaskCount(), 21);
    EXPECT_FALSE(t.at(21).Busy);
    EXPECT_EQ(t.FirstFreeTask(), 21);
}
