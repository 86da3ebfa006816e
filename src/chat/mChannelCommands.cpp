// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/mChannel.h"

#include "chat/Userliste.h"
#include "chat/VexButton.h"
#include "chat/VexRichText.h"
#include "chat/WindowCommands.h"
#include "common/RemoteServices.h"
#include "core/Session.h"
#include "core/chat/CommandTable.h"
#include "core/protocol/Srv.h"
#include "core/protocol/TextMacros.h"
#include "options/aOptionen.h"

namespace {

const QString kDnsPrefix = QStringLiteral("(DNS): ");

mChannel &window(const CommandCall &c)
{
    return *static_cast<mChannel *>(c.view);
}

} // namespace

// The channel's own commands: they use its view, its nick list or its buttons.
void RegisterChannelCommands()
{
    SetWindowCommand("manometer", InChannel, [](const CommandCall &c) { window(c).Userliste()->endt(); });
    SetWindowCommand("dns", InChannel, [](const CommandCall &c) {
        // The answer is dropped when the window closed meanwhile.
        mChannel &w = window(c);
        GetHostFromIP(
            c.rest, &w, [&w](const QString &host) { w.GetCanvas(kDnsPrefix + host, ColourNotice); },
            [&w](const QString &failure) { w.GetCanvas(kDnsPrefix + failure, ColourNotice); });
    });
    SetWindowCommand("dnsprint", InChannel, [](const CommandCall &c) {
        // Only a found name goes to the channel; a failure is shown to the user alone.
        mChannel &w = window(c);
        GetHostFromIP(
            c.rest, &w,
            [session = c.session, channel = c.target](const QString &host) {
                session->srv().SendChannelData(channel, kDnsPrefix + host);
            },
            [&w](const QString &failure) { w.GetCanvas(kDnsPrefix + failure, ColourNotice); });
    });
    SetWindowCommand("add", InChannel, [](const CommandCall &c) { optionsDialog().AddMatch(c.rest); });
    SetWindowCommand("del", InChannel,
                     [](const CommandCall &c) { optionsDialog().RemoveWordString(c.rest); });
    SetWindowCommand("cls", InChannel, [](const CommandCall &c) { window(c).CLSs(); });
    SetWindowCommand("scroll", InChannel,
                     [](const CommandCall &c) { window(c).VexRTF()->Scroll(c.rest.toLower() != u"true"); });
    SetWindowCommand("p", InChannel, [](const CommandCall &c) { window(c).QuickTextByCode(c.rest); });
    SetWindowCommand("s", InChannel, [](const CommandCall &c) { window(c).ShortButton()->Disable(c.rest); });
    SetWindowCommand("max", InChannel, [](const CommandCall &c) {
        CommandNotice(*c.session, c,
                      QString::number(window(c).Userliste()->Listcount()) +
                          QStringLiteral(" User im Channel. Kovrauser: ") +
                          QString::number(c.session->srv().account().clientShare()));
    });
}

void mChannel::Kommand1(const QString &text, bool, const ValueText &values)
{
    // A line that starts with a blank (or is empty) starts no command.
    if (text.isEmpty() || text.startsWith(u' '))
        return;

    RegisterWindowCommands();
    CommandCall call =
        ChannelCommandCall(text, channelName(), values, [this](const QString &own, ValueText &all) {
            return ChannelTextMacros(session(), own, ChannelIndex, all);
        });
    call.slot = ChannelIndex;
    call.view = this;
    call.session = &session();
    if (RunCommand(session(), call))
        return;
    // No command: the line is chat text, prefix and all.
    SendChannelText(text, values);
}
