// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/SingleInstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(SingleInstanceTest, TheHolderIsAskedToComeToTheFrontAndAnotherFolderIsFree)
{
    QTemporaryDir dir;
    QTemporaryDir other;
    SingleInstance running(dir.path());
    ASSERT_TRUE(running.acquire());
    QSignalSpy woken(&running, &SingleInstance::wakeRequested);

    SingleInstance second(dir.path() + QStringLiteral("/."));
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.wokeRunning());
    QTRY_COMPARE(woken.count(), 1);

    SingleInstance elsewhere(other.path());
    EXPECT_TRUE(elsewhere.acquire());
}
