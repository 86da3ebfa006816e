// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/WireTranscript.h"

#include "core/platform/Ansi.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <utility>

namespace transcript {

// Turns one client session into text that can be compared between runs. The proxy accepts the
// client, opens its own connection to the target server and collects complete client lines while
// bytes pass both ways. The test takes a file snapshot before and after the session; stepLines
// cuts the recorded lines at each marker, writtenFiles compares the two snapshots, and both pass
// their text through normalised so that ports, digests and times do not differ. matchesStored then
// compares the result with the stored file, or rewrites that file.
QString marker()
{
    return QStringLiteral("st~transcript-step");
}

RecordingProxy::RecordingProxy(quint16 target) : m_target(target)
{
    connect(&m_listener, &QTcpServer::newConnection, this, &RecordingProxy::onNewConnection);
}

// Aborting the upstream emits disconnected at once, and that handler already starts closing the
// client. The explicit call on the client covers an upstream that was gone or not yet connected.
void RecordingProxy::drop()
{
    if (m_upstream)
        m_upstream->abort();
    if (m_client)
        m_client->disconnectFromHost();
}

void RecordingProxy::onNewConnection()
{
    while (QTcpSocket *client = m_listener.nextPendingConnection()) {
        ++m_connections;
        // The old pair is aborted while the members still point to it, so the disconnected
        // handlers that run inside abort() act on the old sockets and not on the new ones.
        if (m_client)
            m_client->abort();
        if (m_upstream)
            m_upstream->abort();
        m_client = client;
        // An unfinished line or unsent bytes of the old connection must not run into the new one.
        // The recorded lines and the connection count stay and add up over all connections.
        m_pending.clear();
        m_toUpstream.clear();
        auto *upstream = new QTcpSocket(this);
        m_upstream = upstream;
        // The handlers capture their own sockets and compare them with the members, because a
        // replaced socket still exists and may signal late; its bytes must not reach the current
        // connection.
        connect(upstream, &QTcpSocket::connected, this, [this, upstream] {
            if (upstream != m_upstream)
                return;
            upstream->write(m_toUpstream);
            m_toUpstream.clear();
        });
        connect(upstream, &QTcpSocket::readyRead, this, [this, client, upstream] {
            const QByteArray bytes = upstream->readAll();
            if (upstream == m_upstream && client == m_client)
                client->write(bytes);
        });
        connect(upstream, &QTcpSocket::disconnected, this, [this, client, upstream] {
            if (upstream == m_upstream && client == m_client)
                client->disconnectFromHost();
        });
        connect(client, &QTcpSocket::readyRead, this, [this, client] {
            const QByteArray bytes = client->readAll();
            if (client != m_client)
                return;
            record(bytes);
            // The client may talk before the upstream is connected. Those bytes wait in
            // m_toUpstream and go out first, in order, from the connected handler.
            if (m_upstream->state() == QAbstractSocket::ConnectedState)
                m_upstream->write(bytes);
            else
                m_toUpstream += bytes;
        });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            if (client == m_client && m_upstream)
                m_upstream->disconnectFromHost();
        });
        upstream->connectToHost(QHostAddress::LocalHost, m_target);
    }
}

void RecordingProxy::record(const QByteArray &bytes)
{
    // Reads split anywhere, so the tail without LF waits for more. "s#1\nsn" records "s#1" and
    // keeps "sn"; a following "\nsu" records "sn" and keeps "su".
    m_pending += bytes;
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        QByteArray line = m_pending.left(end);
        if (line.endsWith('\r'))
            line.chop(1);
        m_lines << Ansi::decode(line);
        m_pending.remove(0, end + 1);
    }
}

Files snapshot(const QString &folder)
{
    Files files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        // A file that cannot be opened is left out, so writtenFiles treats it as absent.
        if (f.open(QIODevice::ReadOnly))
            files[root.relativeFilePath(file)] = f.readAll();
    }
    return files;
}

QString normalised(QString text, const QString &tmp)
{
    // The folder goes first, before the date and time rules can alter digits inside its path.
    text.replace(tmp, QStringLiteral("<tmp>"));
    static const std::pair<QRegularExpression, QString> rules[] = {
        // The servers listen on free ports; only a port behind the local address is one.
        {QRegularExpression(QStringLiteral("(127\\.0\\.0\\.1|localhost)([:;])\\d{1,5}\\b")),
         QStringLiteral("\\1\\2<port>")},
        // The handshake answer depends on the server's random challenge.
        {QRegularExpression(QStringLiteral("^sh[0-9A-Fa-f]{16,}$"), QRegularExpression::MultilineOption),
         QStringLiteral("sh<digest>")},
        // The build's version, not the session's behaviour.
        {QRegularExpression(QStringLiteral("^sc4#\\d+#Kovra Version [0-9.]+$"),
                            QRegularExpression::MultilineOption),
         QStringLiteral("sc4#<version>#Kovra Version <version>")},
        // How long the user has been away, as the away answer tells it.
        {QRegularExpression(QStringLiteral("\\d+ std\\. \\d+ min\\. \\d+ sek\\.")),
         QStringLiteral("<duration>")},
        {QRegularExpression(
             QStringLiteral("\\b\\d{4}-\\d{2}-\\d{2}([T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?")),
         QStringLiteral("<date>")},
        {QRegularExpression(QStringLiteral("\\b\\d{1,2}\\.\\d{1,2}\\.\\d{2,4}\\b")),
         QStringLiteral("<date>")},
        {QRegularExpression(QStringLiteral("\\b\\d{1,2}:\\d{2}(:\\d{2})?\\b")), QStringLiteral("<time>")},
    };
    // The order matters: the full date rule takes "2024-05-01 12:30" whole as "<date>", where the
    // bare time rule run earlier would leave a "<time>" behind it.
    for (const auto &[pattern, replacement] : rules)
        text.replace(pattern, replacement);
    return text;
}

QStringList stepLines(const QStringList &lines, const QString &first, const QStringList &steps,
                      const QString &tmp)
{
    QStringList out{QStringLiteral("--- ") + first};
    int step = 0;
    for (const QString &line : lines) {
        if (line == marker()) {
            // value() gives an empty string past the end, so more markers than steps yield a bare
            // header instead of a failure.
            out << QStringLiteral("--- ") + steps.value(step++);
            continue;
        }
        // The prefix is added after normalising, since the digest and version rules match only at
        // the start of a line.
        out << QStringLiteral("> ") + normalised(line, tmp);
    }
    return out;
}

QStringList writtenFiles(const Files &before, const Files &after, const QString &tmp)
{
    QStringList out;
    // The map is sorted by path, so the listing order does not depend on the order in which the
    // folder was read.
    for (const auto &[name, content] : after) {
        const auto old = before.find(name);
        if (old != before.end() && old->second == content)
            continue;
        // Settings files of the old format are Windows-1252, the rest UTF-8.
        QString text = QString::fromUtf8(content);
        // Bytes that are not valid UTF-8 decode to replacement characters and do not encode back
        // to the same bytes. A lone 0xE4 comes back as three bytes, so that file is decoded as
        // Windows-1252.
        const bool utf8 = text.toUtf8() == content;
        if (!utf8)
            text = Ansi::decode(content);
        out << QStringLiteral("--- ") + normalised(name, tmp) +
                   (old == before.end() ? QStringLiteral(" (new") : QStringLiteral(" (changed")) +
                   (utf8 ? QStringLiteral(")") : QStringLiteral(", Windows-1252)"));
        QString shown = normalised(text, tmp);
        // A log holds its chat in one line of RTF: one paragraph a line, so a diff names the chat line.
        if (name.endsWith(QLatin1String(".doc")))
            shown.replace(QStringLiteral("\\par"), QStringLiteral("\\par\n"));
        QStringList lines = shown.split(u'\n');
        // A final LF leaves an empty last element: "a\nb\n" splits into "a", "b" and "". An empty
        // file thus shows its header alone.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QString &line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            out << QStringLiteral("| ") + line;
        }
    }
    for (const auto &[name, content] : before) {
        if (after.find(name) == after.end())
            out << QStringLiteral("--- ") + normalised(name, tmp) + QStringLiteral(" (removed)");
    }
    return out;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString unifiedDiff(const QString &stored, const QString &now)
{
    QTemporaryFile a, b;
    if (!a.open() || !b.open())
        return QStringLiteral("(no temporary files for the diff)");
    a.write(stored.toUtf8());
    b.write(now.toUtf8());
    // diff opens the files by name in another process, so buffered text must be on disk before it
    // starts.
    a.flush();
    b.flush();
    QProcess diff;
    diff.start(QStringLiteral("diff"),
               {QStringLiteral("-u"), QStringLiteral("--label"), QStringLiteral("stored"),
                QStringLiteral("--label"), QStringLiteral("this run"), a.fileName(), b.fileName()});
    // False covers both a diff that could not start and one that runs over 30 seconds. The exit
    // code is not checked, as diff returns 1 when the texts differ.
    if (!diff.waitForFinished(30000))
        return QStringLiteral("(diff did not run)");
    return QString::fromUtf8(diff.readAllStandardOutput());
}

::testing::AssertionResult matchesStored(const QString &now, const QString &storedPath)
{
    // Being set is enough, whatever the value: even "0" rewrites the stored file.
    if (qEnvironmentVariableIsSet(kUpdateVariable)) {
        QFile file(storedPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << storedPath.toStdString();
        file.write(now.toUtf8());
        return ::testing::AssertionSuccess();
    }
    const QString stored = readText(storedPath);
    if (now == stored)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the session differs from " << storedPath.toStdString() << " (regenerate with "
           << kUpdateVariable << "=1 after a deliberate change):\n"
           << unifiedDiff(stored, now).toStdString();
}

} // namespace transcript
