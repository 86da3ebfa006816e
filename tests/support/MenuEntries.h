// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <gtest/gtest.h>

#include <vector>

// One expected menu entry (separators are not listed).
struct MenuEntry
{
    const char *caption;
    QKeySequence shortcut;
    bool enabled;
};

// The menu's entries, separators left out, match the list in caption, shortcut and state.
inline void expectEntries(const QMenu *menu, const std::vector<MenuEntry> &expected)
{
    std::vector<const QAction *> items;
    for (const QAction *a : menu->actions()) {
        if (!a->isSeparator())
            items.push_back(a);
    }
    ASSERT_EQ(items.size(), expected.size()) << menu->title().toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(items[i]->text(), QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(items[i]->shortcut(), expected[i].shortcut) << expected[i].caption;
        EXPECT_EQ(items[i]->isEnabled(), expected[i].enabled) << expected[i].caption;
    }
}
