// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <QStringList>

// Checks by table which addresses Shell::open hands on. A handler takes the place of the desktop
// and records what reaches it, so nothing is really opened. A refused address must both return
// false and leave the record empty; an upper-case scheme counts like a lower-case one.
TEST(ShellTest, OnlyWebAndMailAddressesAreHandedOn)
{
    QStringList opened;
    Shell::setHandler([&opened](const QString &a) {
        opened << a;
        return true;
    });
    const struct
    {
        const char *address;
        bool opens;
    } rows[] = {
        {"http://example.org/a?b=c", true},
        {"HTTPS://example.org/", true},
        {"ftp://example.org/pub", true},
        {"mailto:someone@example.org?Subject=Hallo", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"smb://host/share", false},
        {"", false},
    };
    for (const auto &row : rows) {
        opened.clear();
        EXPECT_EQ(Shell::open(QString::fromLatin1(row.address)), row.opens) << row.address;
        EXPECT_EQ(opened.size(), row.opens ? 1 : 0) << row.address;
    }
    // The handler refers to the local list, so it has to go before the list does.
    Shell::setHandler({});
}
