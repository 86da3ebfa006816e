// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/common/AddressMemory.h"

#include <gtest/gtest.h>

// Stores nicknames by address in one memory, then checks lookups: later nicknames don't replace
// the first, and an unknown address yields an empty string.
TEST(AddressMemoryTest, KeepsTheFirstNicknameOfAnAddress)
{
    AddressMemory memory;
    EXPECT_TRUE(memory.nickFor(QStringLiteral("10.0.0.7")).isEmpty());
    memory.remember(QStringLiteral("Anna"), QStringLiteral("10.0.0.7"));
    memory.remember(QStringLiteral("Berta"), QStringLiteral("10.0.0.7"));
    // One nickname may belong to several addresses.
    memory.remember(QStringLiteral("Berta"), QStringLiteral("10.0.0.8"));
    memory.remember(QStringLiteral("  "), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(memory.nickFor(QStringLiteral("10.0.0.7")), QStringLiteral("Anna"));
    EXPECT_EQ(memory.nickFor(QStringLiteral("10.0.0.8")), QStringLiteral("Berta"));
    EXPECT_TRUE(memory.nickFor(QStringLiteral("10.0.0.9")).isEmpty());
    // Addresses compare exactly; a part of one is no match.
    EXPECT_TRUE(memory.nickFor(QStringLiteral("10.0.0")).isEmpty());
    EXPECT_TRUE(memory.nickFor(QStringLiteral("Anna")).isEmpty());
    EXPECT_EQ(memory.count(), 2);
}
