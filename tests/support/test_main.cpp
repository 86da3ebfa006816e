// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/NoWait.h"
#include "platform/SecretStore.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <unistd.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web engine module, loaded by the reader tests, would end the process as root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The tests run from their own folder: the modules are where the build put them.
    if (qEnvironmentVariableIsEmpty("KOVRA_PLUGIN_PATH"))
        qputenv("KOVRA_PLUGIN_PATH", KOVRA_BUILD_MODULES);
    QApplication app(argc, argv);
    // No test reaches the desktop's secret store: saved passwords stay in the test's Users.ini
    // unless a test puts a store of its own.
    SecretStore::replace(SecretStore::none());
    // No test may see the socket handler wait: a box or a nested event loop inside it stops the test.
    NoWait::setChecking(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
