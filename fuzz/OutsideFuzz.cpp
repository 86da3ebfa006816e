// SPDX-License-Identifier: GPL-2.0-or-later
// Text the client takes from outside besides the server's lines, through the functions that take
// it, in a loaded, logged-in program with the channel "Lobby" and a dialog with "anna" open.
// data[0] % 6 picks the source; the rest is its text (Windows-1252):
// 0 a fetched page: its content type up to the first LF, the body behind it, decoded and cut as
//   the page fetch hands it on, into the dialog's view;
// 1 the registry file, read whole and looked up, then written and read again;
// 2 a media player's reply: artists and the title at LF (in types bent as data[0]'s high bits
//   say), turned into the title the console and a channel line show, directly and through a
//   player on a private bus whose answers the program's watch reads;
// 3 a host-lookup answer for an address (before the first LF), into the channel's "/dns" notice
//   and line;
// 4 favourites: each line adds a link ("title|address") or, starting with "-", deletes the entry
//   of the number behind it; the saved list is loaded again;
// 5 pasted text, into the channel, the dialog and the console.

#include "FuzzProgram.h"

#include "chat/ChatSlots.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "common/nStatus.h"
#include "core/chat/TaskTable.h"
#include "core/platform/Ansi.h"
#include "core/platform/HostLookup.h"
#include "core/platform/Inet.h"
#include "core/platform/Registry.h"
#include "core/protocol/Srv.h"
#include "core/protocol/WebPage.h"
#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "platform/Clipboard.h"
#include "platform/MediaPlayer.h"
#include "tools/Favourites.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QHostInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/prctl.h>

#include <csignal>
#include <cstddef>
#include <cstdint>

namespace {

Program &harness()
{
    static Program &p = fuzzProgram("fuzz_outside", FuzzStart::LoggedIn);
    return p;
}

void page(const QByteArray &bytes)
{
    const qsizetype lf = bytes.indexOf('\n');
    const QString type = Ansi::decode(bytes.left(lf < 0 ? 0 : lf));
    const QString text = PageBody(Inet::pageText(type, lf < 0 ? bytes : bytes.mid(lf + 1)));
    if (mDialog *dialog = fuzzDialog())
        dialog->GetCanvas(QStringLiteral("Wahrscheinlich: ") + text, ColourDiaResult);
}

void registry(const QByteArray &bytes)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("registry.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(bytes);
    file.close();
    const QString name = Ansi::decode(bytes.left(16));
    {
        const Registry r(path);
        for (const QString &known : {QStringLiteral("ServernameX"), QStringLiteral("Pfad"), name})
            (void)r.getValue(known);
        (void)r.contains(name);
    }
    {
        Registry r(path);
        r.setValue(QStringLiteral("ServernameX"), name, 1);
        r.setValue(QStringLiteral("Zahl"), 42, 4);
    }
    if (Registry(path).getValue(QStringLiteral("Zahl")) != QLatin1String("42"))
        __builtin_trap();
}

// A media player on a private bus of this run, answering the property questions with what the
// input gives; nullptr when no bus daemon can be started.
class BusPlayer : public QDBusVirtualObject
{
public:
    static BusPlayer *instance()
    {
        static BusPlayer *player = [] {
            auto *made = new BusPlayer;
            if (made->start())
                return made;
            delete made;
            return static_cast<BusPlayer *>(nullptr);
        }();
        return player;
    }

    // The program's watch learns the title the player reports with `metadata`.
    QString titleOf(const QVariant &metadata)
    {
        QDBusConnection bus(kConnection);
        bus.unregisterService(kService);
        fuzzWaitFor([] {
            bool active = true;
            MediaPlayer::knownTitle(&active);
            return !active;
        });
        m_metadata = metadata;
        bus.registerService(kService);
        bool active = false;
        QString title;
        fuzzWaitFor([&] {
            title = MediaPlayer::knownTitle(&active);
            return active;
        });
        return title;
    }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != u"Get" || message.arguments().size() < 2)
            return false;
        const QVariant value = message.arguments().at(1).toString() == u"PlaybackStatus"
                                   ? QVariant(QStringLiteral("Playing"))
                                   : m_metadata;
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
        return true;
    }

private:
    bool start()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return false;
        // The daemon ends with the harness, also when a finding ends it.
        m_daemon.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(10000))
            return false;
        const QString address = QString::fromLatin1(m_daemon.readLine()).trimmed();
        QDBusConnection bus = QDBusConnection::connectToBus(address, kConnection);
        if (!bus.isConnected() || !bus.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), this))
            return false;
        MediaPlayer::useBus(address);
        MediaPlayer::watch();
        return true;
    }

    static inline const QString kConnection = QStringLiteral("fuzz-player");
    static inline const QString kService = QStringLiteral("org.mpris.MediaPlayer2.fuzz");
    QProcess m_daemon;
    QVariant m_metadata;
};

// The parts before the last line are the artists, the last the title; `shape` bends the types
// the way players get them wrong: 1 the artists as one text, 2 the title as a number, 4 the
// artists as a map, 8 the whole as a list of texts instead of a map.
QVariant playerMetadata(const QString &text, unsigned shape)
{
    QStringList parts = text.split(u'\n');
    const QString title = parts.takeLast();
    if (shape & 8)
        return parts;
    QVariantMap metadata;
    metadata.insert(QStringLiteral("xesam:title"), (shape & 2) ? QVariant(title.size()) : QVariant(title));
    if (shape & 4) {
        QVariantMap artists;
        for (const QString &part : std::as_const(parts))
            artists.insert(part, part.size());
        metadata.insert(QStringLiteral("xesam:artist"), artists);
    } else {
        metadata.insert(QStringLiteral("xesam:artist"),
                        (shape & 1) ? QVariant(parts.join(u',')) : QVariant(parts));
    }
    return metadata;
}

void player(const QString &text, unsigned shape)
{
    const QVariant metadata = playerMetadata(text, shape);
    QString title = MediaPlayer::titleFromMetadata(metadata);
    // The same metadata as a player's answer on the bus, read back by the program's watch.
    if (BusPlayer *bus = BusPlayer::instance())
        title += bus->titleOf(metadata);
    program().console().GetCanvas(title);
    program().srv().SendChannel(QStringLiteral("Lobby"), title);
}

void hostLookup(const QString &text)
{
    const qsizetype lf = text.indexOf(u'\n');
    const QString address = text.left(lf < 0 ? 0 : lf);
    QHostInfo info;
    info.setHostName(text.mid(lf + 1));
    const auto [result, host] = HostLookup::answer(address, info);
    if (result != HostLookup::Result::Found)
        return;
    if (mChannel *lobby = fuzzLobby()) {
        lobby->GetCanvas(QStringLiteral("(DNS): ") + host, ColourNotice);
        program().srv().SendChannel(QStringLiteral("Lobby"), QStringLiteral("(DNS): ") + host);
    }
}

void favourites(const QString &text)
{
    Program &p = program();
    Favourites list(p.tables().BookmarkTable, p.paths().TextbasePfad);
    for (const QString &line : text.split(u'\n')) {
        if (line.startsWith(u'-')) {
            (void)list.FavoriteDel(line.mid(1).toInt());
        } else {
            const qsizetype bar = line.indexOf(u'|');
            (void)list.AddLink(line.left(bar), bar < 0 ? QString() : line.mid(bar + 1));
        }
    }
    if (list.rows().size() != list.titles().size())
        __builtin_trap();
    p.mainMdi().LoadTextbase();
}

void paste(const QString &text)
{
    Program &p = program();
    Clipboard::setText(text);
    MainMdi &main = p.mainMdi();
    // The entries' menu pastes into the active chat window, the console's menu into the console.
    main.TextPopup();
    if (fuzzLobby())
        main.w = qint16(p.tasks().FindTaskByName(QStringLiteral("Lobby"), TaskChannel));
    main.Einfügen->trigger();
    if (fuzzDialog())
        main.w = qint16(p.tasks().FindTaskByName(QStringLiteral("anna"), TaskDialog));
    main.Einfügen->trigger();
    main.cEinfügen->trigger();
    p.console().textBox()->clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Program &p = harness();
    if (size == 0)
        return 0;
    Srv &srv = p.srv();
    srv.account().setLoggedIn(true);
    srv.account().setNickname(QStringLiteral("Tester"));
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString text = Ansi::decode(bytes);
    fuzzSetAnswers(data[0], text.left(64));
    switch (data[0] % 6) {
    case 0:
        page(bytes);
        break;
    case 1:
        registry(bytes);
        break;
    case 2:
        player(text, data[0] >> 4);
        break;
    case 3:
        hostLookup(text);
        break;
    case 4:
        favourites(text);
        break;
    case 5:
        paste(text);
        break;
    }
    fuzzEndProgramInput(data[0] >> 4, 0);
    return 0;
}
