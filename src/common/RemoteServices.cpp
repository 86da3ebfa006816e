// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/RemoteServices.h"

#include "common/nStatus.h"
#include "core/platform/HostLookup.h"
#include "platform/MediaPlayer.h"

namespace {

// Turns the outcome of a reverse host lookup and the state of the media player into texts for the
// user. A lookup ends in one of two callbacks, while the player functions return their text
// directly and replace it with a fixed German notice when no player is active.
const QString kNoPlayerTitle = QStringLiteral("(Winamp) Status: Winamp ist nicht aktiv.");
const QString kNoPlayer = QStringLiteral("Winamp ist nicht aktiv");
const QString kConsolePrefix = QStringLiteral("--- NS-Lookup: ");
const QString kInvalidAddress = QStringLiteral("\"%1\" ist keine gültige IP-Adresse.");
const QString kNoHostName = QStringLiteral("Zu %1 wurde kein Rechnername gefunden.");

} // namespace

void GetHostFromIP(const QString &address, QObject *context, std::function<void(const QString &host)> found,
                   std::function<void(const QString &failure)> failed)
{
    // Filled in before the move below, so the result handler can call `failed` unchecked; `found`
    // has no such default and must be callable.
    if (!failed)
        failed = [](const QString &failure) { GetCanvas(kConsolePrefix + failure); };
    // The address is captured by value because the answer can come after the caller's string is
    // gone.
    HostLookup::reverse(address, context,
                        [address, found = std::move(found),
                         failed = std::move(failed)](HostLookup::Result result, const QString &host) {
                            switch (result) {
                            case HostLookup::Result::Found:
                                found(host);
                                break;
                            case HostLookup::Result::InvalidAddress:
                                failed(kInvalidAddress.arg(address));
                                break;
                            case HostLookup::Result::NotFound:
                                failed(kNoHostName.arg(address));
                                break;
                            }
                        });
}

QString WinampTitle()
{
    bool active = false;
    const QString title = MediaPlayer::currentTitle(&active);
    return active ? title : kNoPlayerTitle;
}

QString WinampKnownTitle()
{
    bool active = false;
    const QString title = MediaPlayer::knownTitle(&active);
    return active ? title : kNoPlayerTitle;
}

QString WinampPlay()
{
    if (!MediaPlayer::next())
        return kNoPlayer;
    // The title is asked for afresh after the skip; if the player is gone by then, the longer
    // kNoPlayerTitle comes back instead of kNoPlayer.
    return WinampTitle();
}
