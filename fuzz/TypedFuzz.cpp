// SPDX-License-Identifier: GPL-2.0-or-later
// Lines typed by the user, through the console interpreter, the channel window's and the dialog
// window's command interpreters and the outgoing-text macros, in a logged-in program with one
// channel and one dialog open. data[0] picks the interpreter (data[0] % 6) and the macro slot;
// the rest is Windows-1252 text, one typed line per LF. The boxes the lines ask for are answered
// as data[0] says (an input box with the last line); then the lines sent leave on the send
// queue's pace and the clock runs on as data[0]'s high bits say (see fuzzRunClock).

#include "FuzzProgram.h"

#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "common/nStatus.h"
#include "core/platform/Ansi.h"
#include "core/protocol/Srv.h"
#include "core/protocol/TextMacros.h"
#include "mainwin/Program.h"

#include <cstddef>
#include <cstdint>

namespace {

void type(int mode, int macroSlot, const QString &line)
{
    switch (mode) {
    case 0:
        program().console().Verarbeite(line);
        break;
    case 1:
        if (mChannel *c = fuzzLobby())
            c->AllroundCommand(line, false);
        break;
    case 2:
        if (mDialog *d = fuzzDialog())
            d->AllroundCommand(line);
        break;
    case 3:
        (void)ChannelTextMacros(program().session(), line, macroSlot % 10 - 1);
        break;
    case 4:
        (void)DialogTextMacros(program().session(), line, macroSlot % 18 - 1);
        break;
    case 5:
        // The channel window's input box, as typed.
        if (mChannel *c = fuzzLobby())
            c->AllroundCommand(line, true);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Program &p = fuzzProgram("fuzz_typed", FuzzStart::LoggedIn);
    if (size == 0)
        return 0;
    Srv &srv = p.srv();
    srv.account().setLoggedIn(true);
    p.consoleState().MConsole = (data[0] & 0x40) != 0;
    const QString text =
        Ansi::decode(QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    fuzzSetAnswers(data[0], text.section(u'\n', -1).left(64));
    for (const QString &line : text.split(u'\n')) {
        if (fuzzSkipsCommand(line))
            continue;
        type(data[0] % 6, data[0] >> 3, line);
    }
    fuzzEndProgramInput(data[0] >> 4, 0);
    return 0;
}
