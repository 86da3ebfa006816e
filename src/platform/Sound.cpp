#include "platform/Sound.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

Sound::Sound() = default;
Sound::~Sound() = default;

void Sound::setRecorder(Recorder recorder)
{
    m_recorder = std::move(recorder);
}

void Sound::stop()
{
    if (m_recorder) {
        m_recorder(Op::Stop, m_path);
        return;
    }
    if (m_effect)
        m_effect->stop();
}

void Sound::close()
{
    if (m_recorder)
        m_recorder(Op::Close, m_path);
    m_effect.reset();
    m_path.clear();
}

void Sound::open(const QString &path)
{
    m_path = path;
    if (m_recorder) {
        m_recorder(Op::Open, path);
        return;
    }
    m_effect.reset();
    // A file that cannot be there is not handed to the decoder, which would only complain.
    if (!QFileInfo(path).isFile())
        return;
    m_effect = std::make_unique<QSoundEffect>();
    m_effect->setSource(QUrl::fromLocalFile(path));
}

void Sound::play()
{
    if (m_recorder) {
        m_recorder(Op::Play, m_path);
        return;
    }
    // A sound still loading starts as soon as it is loaded.
    if (m_effect)
        m_effect->play();
}
