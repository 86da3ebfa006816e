#pragma once

#include <QString>

#include <functional>
#include <memory>

class QSoundEffect;

// The program's one sound channel: a wave file is opened, played, stopped and closed, and opening
// a new file replaces the previous one. Failures (a missing file, a file that is no wave audio)
// are silent.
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

private:
    Recorder m_recorder;
    std::unique_ptr<QSoundEffect> m_effect;
    QString m_path;
};
