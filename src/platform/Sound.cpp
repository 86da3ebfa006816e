// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Sound.h"

#include "platform/Modules.h"
#include "platform/SoundDevice.h"

#include <QFileInfo>

namespace {

struct Module
{
    bool tried = false;
    SoundDevice *device = nullptr;
};

Module &module()
{
    static Module m;
    return m;
}

// Loaded once; when that fails every sound stays silent, as one that cannot be decoded.
SoundDevice *device()
{
    Module &m = module();
    if (!m.tried) {
        m.tried = true;
        m.device = Modules::load<SoundDevice>(QStringLiteral("kovra_sound"), nullptr);
    }
    return m.device;
}

} // namespace

Sound::Sound() = default;
Sound::~Sound() = default;

bool Sound::isModuleLoaded()
{
    return module().device != nullptr;
}

void Sound::refuseModule()
{
    module().tried = true;
}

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
    if (m_clip)
        m_clip->stop();
}

void Sound::close()
{
    if (m_recorder)
        m_recorder(Op::Close, m_path);
    m_clip.reset();
    m_path.clear();
}

void Sound::open(const QString &path)
{
    m_path = path;
    if (m_recorder) {
        m_recorder(Op::Open, path);
        return;
    }
    m_clip.reset();
    // A file that cannot be there is not handed to the decoder, which would only complain; nor
    // is the module loaded for it.
    if (!QFileInfo(path).isFile())
        return;
    if (SoundDevice *d = device())
        m_clip = d->open(path);
}

void Sound::play()
{
    if (m_recorder) {
        m_recorder(Op::Play, m_path);
        return;
    }
    if (m_clip)
        m_clip->play();
}
