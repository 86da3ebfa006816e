// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QVariant>

// The desktop's media player, reached over MPRIS on the session bus: any running
// "org.mpris.MediaPlayer2.*" service counts. Every call has a short time-out, so a hung player
// costs a moment, never the window; without a session bus no player is active.
namespace MediaPlayer {

// True when a player runs.
bool found();
// The player's current title as "artist, artist - title" (or the title alone); empty when no
// player answers or it plays nothing. Asks the player and waits for its answer.
QString currentTitle(bool *active = nullptr);
// The title as currentTitle gives it, from the player's "Metadata" property.
QString titleFromMetadata(const QVariant &metadata);
// Skips to the next title; false when no player answered.
bool next();

// Starts following the players: their appearance, departure and property changes refresh a
// known title in the background.
void watch();
// The title as last learned by following the players, without asking them: never waits, so
// text sent many times a second may carry it. Inactive until `watch` has learned of a player.
QString knownTitle(bool *active = nullptr);

// Talk to the bus at this address instead of the session bus (tests); empty restores it. A
// running watch ends.
void useBus(const QString &address);

} // namespace MediaPlayer
