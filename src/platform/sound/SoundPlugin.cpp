// SPDX-License-Identifier: GPL-2.0-or-later
// The sound module: the only code that links the audio libraries, loaded with the first sound.
#include "platform/SoundDevice.h"

#include <QObject>
#include <QSoundEffect>
#include <QUrl>

namespace {

class Clip : public SoundClip
{
public:
    explicit Clip(const QString &path) { m_effect.setSource(QUrl::fromLocalFile(path)); }

    void play() override { m_effect.play(); }
    void stop() override { m_effect.stop(); }

private:
    QSoundEffect m_effect;
};

} // namespace

class SoundPlugin : public QObject, public SoundDevice
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KovraSoundDevice_iid)
    Q_INTERFACES(SoundDevice)

public:
    std::unique_ptr<SoundClip> open(const QString &path) override { return std::make_unique<Clip>(path); }
};

#include "SoundPlugin.moc"
