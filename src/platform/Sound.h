// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>

class SoundClip;

// The program's one sound channel: a wave file is opened, played, stopped and closed, and opening
// a new file replaces the previous one. Failures (a missing file, a file that is no wave audio)
// are silent, and so is a program whose sound module cannot be loaded.
class Sound
{
public:
    enum class Op { Stop, Close, Open, Play };
    // Receives every operation in place of the speaker (tests).
    using Recorder = std::function<void(Op op, const QString &path)>;

    Sound();
    ~Sound();
    Sound(const Sound &) = delete;
    Sound &operator=(const Sound &) = delete;

    void stop();
    void close();
    void open(const QString &path);
    void play();

    void setRecorder(Recorder recorder);
    // The file opened last; "" after close.
    const QString &openedFile() const { return m_path; }

    // True once the module that plays sounds is loaded; the first existing file opened loads it.
    static bool isModuleLoaded();
    // From now on no module is loaded and every sound stays silent (tests).
    static void refuseModule();

private:
    Recorder m_recorder;
    std::unique_ptr<SoundClip> m_clip;
    QString m_path;
};
