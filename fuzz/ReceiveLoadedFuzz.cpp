// SPDX-License-Identifier: GPL-2.0-or-later
// The receive path of a fully loaded, logged-in program with the channel "Lobby" and a dialog with
// "anna" open, so that server lines reach real windows, the task bar, nick lists and views. Takes
// the receive target's inputs: data[0] holds flags (1 dialog open, 2 case-sensitive nicks,
// 4 the debug nick, 8 the channel's log written behind its lines and appended to a saved file)
// and, in its high bits, how the clock runs afterwards (see fuzzRunClock); the rest is cut into
// chunks as the socket would deliver them. The last byte says how the boxes are answered (an input
// box with the input's last line) and, in its two high bits, which chat windows close at the end
// (their automatic logs are written under names the server chose).

#include "FuzzChunks.h"
#include "FuzzProgram.h"

#include "chat/VexRichText.h"
#include "chat/mChannel.h"
#include "core/platform/Ansi.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"
#include "mainwin/Program.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

// A log saved earlier that the channel's log is added to.
const QByteArray kSavedLog = QByteArrayLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n"
                                               "\\par Früher gespeichert\r\n}\r\n");

void startLog(mChannel *lobby, int kind)
{
    const QString path = fuzzFolder() + QStringLiteral("/saved.log");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(kSavedLog);
    file.close();
    VexRichText *view = lobby->VexRTF();
    view->AutoSave = true;
    view->Save(path, kind, true);
}

void stopLog(mChannel *lobby)
{
    VexRichText *view = lobby->VexRTF();
    view->AutoSave = false;
    // Closes the file; nothing is written.
    view->Save(QString(), 1, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Program &p = fuzzProgram("fuzz_receive_loaded", FuzzStart::LoggedIn);
    if (size == 0)
        return 0;
    Srv &srv = p.srv();
    fuzzStartInput(srv, 1 | (data[0] & 2));
    srv.account().setNickname(QStringLiteral("Tester"));
    // Connected as the timers see it (keep-alive, automatic away); no line reaches a wire.
    srv.account().setConnected(true);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzzSetAnswers(data[size - 1], Ansi::decode(bytes.mid(bytes.lastIndexOf('\n') + 1).left(64)));
    mChannel *lobby = fuzzLobby();
    const bool logging = lobby && (data[0] & 8);
    if (logging)
        startLog(lobby, 1 + data[size - 1] % 3);
    if (data[0] & 1)
        (void)fuzzDialog();
    if (data[0] & 4)
        srv.account().setNickname(QStringLiteral("rcmzxxjor"));
    forEachChunk(data, size, [&srv](const QByteArray &chunk) { srv.connection().receiveData(chunk); });
    fuzzEndProgramInput(data[0] >> 4, 0);
    // The lines may have closed the channel's window.
    if (logging && (lobby = fuzzLobby()))
        stopLog(lobby);
    fuzzEndProgramInput(0, data[size - 1] >> 6);
    fuzzEndInput(srv);
    return 0;
}
