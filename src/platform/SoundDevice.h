// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QtPlugin>

#include <memory>

// One wave file made ready to play.
class SoundClip
{
public:
    virtual ~SoundClip() = default;

    // A clip still loading starts as soon as it is loaded.
    virtual void play() = 0;
    virtual void stop() = 0;
};

// What the sound module offers. The audio libraries are large, so they live in a module of their
// own that is loaded with the first sound; an idle client never carries them.
class SoundDevice
{
public:
    virtual ~SoundDevice() = default;

    // The clip of the wave file at `path`; a file that is no wave audio gives a clip that stays
    // silent.
    virtual std::unique_ptr<SoundClip> open(const QString &path) = 0;
};

#define KovraSoundDevice_iid "org.quelmo.kovra.SoundDevice/1"
Q_DECLARE_INTERFACE(SoundDevice, KovraSoundDevice_iid)
