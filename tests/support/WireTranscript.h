// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <map>

// What the wire transcripts share: the proxy that records the client's lines, the normalising of
// what varies between runs, the files a session wrote, and the comparison with a stored
// transcript (rewritten instead when KOVRA_TRANSCRIPT_UPDATE is set).
namespace transcript {

// The variable that makes a transcript test write its stored file instead of comparing.
inline const char *const kUpdateVariable = "KOVRA_TRANSCRIPT_UPDATE";
// A step marker: the server's ping, which the server never answers.
QString marker();

// Between the client and the chat server: records every line the client sends, passes both
// directions on unchanged, and can drop the connection as a server going away does.
class RecordingProxy : public QObject
{
public:
    explicit RecordingProxy(quint16 target);

    bool listen() { return m_listener.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_listener.serverPort(); }
    const QStringList &lines() const { return m_lines; }
    int connections() const { return m_connections; }
    bool clientConnected() const { return m_client && m_client->state() == QAbstractSocket::ConnectedState; }

    // Both sides closed at once, what the client sees when the server goes away.
    void drop();

private:
    void onNewConnection();
    void record(const QByteArray &bytes);

    quint16 m_target;
    QTcpServer m_listener;
    QPointer<QTcpSocket> m_client;
    QPointer<QTcpSocket> m_upstream;
    QByteArray m_pending;
    QByteArray m_toUpstream;
    QStringList m_lines;
    int m_connections = 0;
};

// Every file under `folder`, by path relative to it.
using Files = std::map<QString, QByteArray>;
Files snapshot(const QString &folder);

// `text` with what varies between runs replaced: the temporary folder `tmp`, ports, handshake
// digests, the build's version, away durations, dates and times.
QString normalised(QString text, const QString &tmp);

// The client's lines under their step headers: `first` heads the lines before the first marker,
// `steps` the lines after each marker.
QStringList stepLines(const QStringList &lines, const QString &first, const QStringList &steps,
                      const QString &tmp);

// The files written or changed between `before` and `after` (path and content, a log's RTF one
// paragraph a line) and the ones removed.
QStringList writtenFiles(const Files &before, const Files &after, const QString &tmp);

QString readText(const QString &path);
// The unified diff of two texts, through the system's diff.
QString unifiedDiff(const QString &stored, const QString &now);

// Compares `now` with the stored transcript at `storedPath`, or writes it there when the update
// variable is set.
::testing::AssertionResult matchesStored(const QString &now, const QString &storedPath);

} // namespace transcript
