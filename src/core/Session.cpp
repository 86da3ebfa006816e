// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/Session.h"

#include "core/SessionUi.h"
#include "core/chat/TaskTable.h"
#include "core/common/LocalClock.h"
#include "core/common/Settings.h"
#include "core/options/KovScript.h"
#include "core/platform/Registry.h"

#include <utility>

namespace {
// Has no data of its own, so sessions without a ui can share it.
NullSessionUi g_nullUi;
}

Session::Session(const QString &folder, const QString &registryFile)
    : m_folder(folder), m_registry(std::make_unique<Registry>(registryFile)),
      m_tasks(std::make_unique<TaskTable>()), m_clock(std::make_unique<LocalClock>())
{
    // The report captures this session, so the destructor has to clear it. ui() is asked at each
    // failure, so a ui installed later gets the line.
    SetIniWriteFailureReport([this](const QString &line) { ui().consoleLine(line); });
}

Session::~Session()
{
    // Done while all members still exist. Left to member destruction, the clock, the keeper and
    // the chat slots would go before the server object, being declared after it.
    endServer();
    SetIniWriteFailureReport(nullptr);
}

SessionUi &Session::ui()
{
    return m_ui ? *m_ui : g_nullUi;
}

SessionUi *Session::setUi(SessionUi *ui)
{
    return std::exchange(m_ui, ui);
}

UserFlagBits Session::DecodeFlagBits(const QString &text)
{
    // Before the first decode the remembered text is empty and the bits are all false, so an empty
    // text then gives no flags.
    if (text == FlagBitsCacheText)
        return FlagBitsCache;
    FlagBitsCache = DecodeFlagNumber(text);
    FlagBitsCacheText = text;
    return FlagBitsCache;
}

KovScript &Session::kovScript()
{
    if (!m_kovScript)
        m_kovScript = std::make_unique<KovScript>();
    return *m_kovScript;
}

Srv &Session::srv()
{
    CreateServerObject();
    return *m_srv;
}

bool Session::isGleich(const QString &a, const QString &b)
{
    CreateServerObject();
    return m_tasks->sameName(a, b);
}

int Session::ChannelIndexOf(const QString &channel)
{
    const int i = tasks().FindTaskByName(channel, TaskChannel);
    if (i >= 0)
        return i;
    for (int s = 0; s < kChannelSlotCount; ++s) {
        const ChatSlot &slot = chatSlots().ChannelSlot[size_t(s)];
        // isGleich makes the server object when there is none; testing hasSrv() first keeps this
        // loop from doing so.
        if (slot.Busy && hasSrv() && isGleich(slot.Name, channel))
            return s;
    }
    return -1;
}

int Session::FindDialogSlot(const QString &nick)
{
    int result = -1;
    // A free slot does not end the search, since the nick's dialog may be open in a later one.
    // With only 1 and 4 free, the result is 4.
    for (int i = 0; i < kDialogSlotCount; ++i) {
        const ChatSlot &slot = chatSlots().DialogSlot[size_t(i)];
        if (slot.Busy && isGleich(slot.Name, nick))
            return -2;
        if (!slot.Busy)
            result = i;
    }
    return result;
}

NickList::SameNick SessionNickRule(Session &session)
{
    return [&session](const QString &a, const QString &b) { return session.isGleich(a, b); };
}

void Session::setClock(std::unique_ptr<LocalClock> clock)
{
    // The previous clock is deleted here, so references taken from clock() earlier become invalid.
    m_clock = clock ? std::move(clock) : std::make_unique<LocalClock>();
}
