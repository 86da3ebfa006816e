// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

// The one TCP connection to the chat server, with the operations and events the protocol code
// was written against. Text goes out as Windows-1252 bytes; received data is handed over raw.
class Winsock : public QObject
{
    Q_OBJECT

public:
    // The states the protocol code compares against (0 is the only one it tests by number).
    enum StateValue {
        sckClosed = 0,
        sckOpen = 1,
        sckListening = 2,
        sckConnectionPending = 3,
        sckResolvingHost = 4,
        sckHostResolved = 5,
        sckConnecting = 6,
        sckConnected = 7,
        sckClosing = 8,
        sckError = 9
    };

    // The error number of a refused connection.
    static constexpr int kConnectionRefused = 10061;

    explicit Winsock(QObject *parent = nullptr);
    ~Winsock() override;

    // Drops any connection there is (without events) and starts a new one.
    void Connect(const QString &host, quint16 port);
    // Ends the connection without raising an event; data already given is still delivered.
    void Close();
    int State() const;
    // False when the socket is not connected (nothing is sent then). The bytes are handed to the
    // system at once, not when the event loop next runs.
    bool SendData(const QString &text);
    bool SendBytes(const QByteArray &bytes);
    // Received data not read yet, at most one read step (64 KiB); the rest follows with the next
    // data event.
    QByteArray GetData();

    QString RemoteHostIP() const;
    quint16 RemotePort() const;
    QString RemoteHost() const;
    QString LocalHostName() const;
    QString LocalIP() const;

signals:
    void connected();
    void dataArrival(qint64 bytesTotal);
    // The other side closed the connection.
    void closedByPeer();
    void errorOccurred(int number, const QString &description);

private:
    void onDisconnected();
    void onError();
    void release();

    QTcpSocket *m_socket = nullptr;
    QString m_remoteHost;
    // After the peer closed or an error, the state stays until Close is called.
    int m_endState = sckClosed;
};
