// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/NoWait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The core's tests need no display: a core application, no window system at all.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // No test may see the socket handler wait: a nested event loop inside it stops the test.
    NoWait::setChecking(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
