// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "support/ProgramFixture.h"
#include "support/ServerFixture.h"

#include "common/nStatus.h"
#include "core/platform/Winsock.h"

#include <QSignalSpy>
#include <QTest>

// A program with its windows, its server-command object, and a scripted server for what crosses
// the socket.
class ProtocolFixture : public ServerFixture<ProgramFixture>
{
protected:
    nStatus &console() { return prog().console(); }

    // Waits until the console shows the text.
    bool waitForConsole(const QString &text, int timeoutMs = 3000)
    {
        return QTest::qWaitFor([&] { return consoleText().contains(text); }, timeoutMs);
    }
};
