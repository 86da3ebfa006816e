// SPDX-License-Identifier: GPL-2.0-or-later
// The sound module: the only code that links the audio library (libcanberra, which plays wave and
// Ogg Vorbis files through the sound server or ALSA), loaded with the first sound.
#include "platform/SoundDevice.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QThread>

#include <canberra.h>

#include <atomic>

namespace {

// Owns the library's context on a thread of its own: opening the audio device or reaching the
// sound server may take a moment, and the window thread (which also reads the server's lines)
// never waits for it. Every call is queued to that thread; errors (no sound server, no device, a
// file it cannot decode) leave the sound silent.
class Player : public QObject
{
public:
    Player()
    {
        moveToThread(&m_thread);
        m_thread.setObjectName(QStringLiteral("kovra-sound"));
        m_thread.start();
    }

    ~Player() override
    {
        // The thread is stopped first, so the context is no longer in use when it goes.
        m_thread.quit();
        m_thread.wait();
        if (m_context)
            ca_context_destroy(m_context);
    }

    void play(quint32 id, const QString &path)
    {
        QMetaObject::invokeMethod(this, [this, id, file = QFile::encodeName(path)] {
            if (ca_context *c = context()) {
                ca_context_cancel(c, id);
                ca_proplist *props = nullptr;
                if (ca_proplist_create(&props) != CA_SUCCESS)
                    return;
                ca_proplist_sets(props, CA_PROP_MEDIA_FILENAME, file.constData());
                // The user's own files: the sound server keeps no copy of them.
                ca_proplist_sets(props, CA_PROP_CANBERRA_CACHE_CONTROL, "never");
                ca_context_play_full(c, id, props, nullptr, nullptr);
                ca_proplist_destroy(props);
            }
        });
    }

    void stop(quint32 id)
    {
        QMetaObject::invokeMethod(this, [this, id] {
            if (m_context)
                ca_context_cancel(m_context, id);
        });
    }

private:
    ca_context *context()
    {
        if (!m_context && ca_context_create(&m_context) == CA_SUCCESS)
            ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Kovra", CA_PROP_APPLICATION_ID,
                                    "org.quelmo.kovra", nullptr);
        return m_context;
    }

    QThread m_thread;
    ca_context *m_context = nullptr;
};

class Clip : public SoundClip
{
public:
    Clip(Player &player, const QString &path) : m_player(player), m_path(path) {}
    ~Clip() override { m_player.stop(m_id); }

    void play() override { m_player.play(m_id, m_path); }
    void stop() override { m_player.stop(m_id); }

private:
    static quint32 nextId()
    {
        static std::atomic<quint32> last{0};
        return ++last;
    }

    Player &m_player;
    const QString m_path;
    const quint32 m_id = nextId();
};

} // namespace

class SoundPlugin : public QObject, public SoundDevice
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KovraSoundDevice_iid)
    Q_INTERFACES(SoundDevice)

public:
    std::unique_ptr<SoundClip> open(const QString &path) override
    {
        return std::make_unique<Clip>(m_player, path);
    }

private:
    Player m_player;
};

#include "SoundPlugin.moc"
