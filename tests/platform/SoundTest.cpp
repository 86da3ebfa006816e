// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Sound.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// A mono 8 kHz 16-bit wave file of a few milliseconds of silence.
void writeWave(const QString &path)
{
    // The 80 bytes are 40 samples of two bytes each, which last 5 ms at 8000 samples a second.
    const quint32 dataSize = 80;
    QByteArray wave;
    // Both helpers append a value's bytes as they lie in memory, so callers convert to little
    // endian first, the byte order RIFF requires.
    const auto add32 = [&wave](quint32 v) { wave.append(reinterpret_cast<const char *>(&v), 4); };
    const auto add16 = [&wave](quint16 v) { wave.append(reinterpret_cast<const char *>(&v), 2); };
    wave.append("RIFF");
    // The RIFF size leaves out its own eight-byte header: 4 bytes for "WAVE", 24 for the format
    // chunk and 8 for the data header make 36, plus 80 of samples gives 116.
    add32(qToLittleEndian<quint32>(36 + dataSize));
    wave.append("WAVEfmt ");
    add32(qToLittleEndian<quint32>(16));
    add16(qToLittleEndian<quint16>(1));
    add16(qToLittleEndian<quint16>(1));
    add32(qToLittleEndian<quint32>(8000));
    add32(qToLittleEndian<quint32>(16000));
    add16(qToLittleEndian<quint16>(2));
    add16(qToLittleEndian<quint16>(16));
    wave.append("data");
    add32(qToLittleEndian<quint32>(dataSize));
    wave.append(QByteArray(dataSize, '\0'));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wave);
}

// Events are processed between play and stop, so that work queued by play can run before the sound
// is stopped.
void playThrough(Sound &sound, const QString &path)
{
    sound.open(path);
    sound.play();
    QCoreApplication::processEvents();
    sound.stop();
}

} // namespace

// Without an audio device (as here) and with a file that is no wave audio, playing just stays
// silent.
TEST(SoundTest, AnExistingFileLoadsTheModuleAndPlays)
{
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("kurz.wav"));
    writeWave(wave);
    const QString noWave = dir.filePath(QStringLiteral("text.wav"));
    QFile text(noWave);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("kein Klang");
    text.close();
    Sound sound;
    // One Sound takes both files without a close in between, so the second open has to replace the
    // first name.
    for (const QString &path : {wave, noWave}) {
        SCOPED_TRACE(path.toStdString());
        playThrough(sound, path);
        EXPECT_EQ(sound.openedFile(), path);
    }
    EXPECT_TRUE(Sound::isModuleLoaded());
    sound.close();
    EXPECT_TRUE(sound.openedFile().isEmpty());
}

TEST(SoundTest, WithoutItsModuleSoundsAreSilent)
{
    // The loaded state belongs to the process, not to one Sound, so this test means something only
    // while nothing has loaded the module.
    if (Sound::isModuleLoaded())
        GTEST_SKIP() << "an earlier test in this process loaded the module (ctest runs each alone)";
    Sound::refuseModule();
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("kurz.wav"));
    writeWave(wave);
    Sound sound;
    playThrough(sound, wave);
    sound.close();
    EXPECT_FALSE(Sound::isModuleLoaded());
}
