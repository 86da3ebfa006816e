// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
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
    // Ends the connection like Close, but it stays open for one last line, which SendLast writes
    // when its time has come (the log-off keeps the server's gap like any other line); without
    // it, the connection closes after a while. A new connection does not wait for it.
    void CloseForLastLine();
    // Writes the last line on a connection that CloseForLastLine ended, then closes it; false when
    // no such connection is left.
    bool SendLast(const QString &text);
    int State() const;
    // False when the socket is not connected (nothing is sent then). The bytes are handed to the
    // system at once, not when the event loop next runs.
    bool SendData(const QString &text);
    bool SendBytes(const QByteArray &bytes);
    // Received data not read yet, at most one read step (64 KiB). While more is waiting, the next
    // data event is queued at once, so the event loop runs between steps and nothing is left
    // unread until the server sends again.
    QByteArray GetData();
    // Bytes received and not yet taken by GetData.
    qint64 BytesReceived() const;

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
    void onReadyRead();
    void queueNextStep();
    void onDisconnected();
    void onError();
    void release(bool keepForLastLine);

    QTcpSocket *m_socket = nullptr;
    // The ended connection that waits for its last line.
    QPointer<QTcpSocket> m_leaving;
    QString m_remoteHost;
    // After the peer closed or an error, the state stays until Close is called.
    int m_endState = sckClosed;
    // The last read step took all it could: the system may hold more than the socket has
    // announced, and the next step must look.
    bool m_stepFull = false;
    bool m_stepQueued = false;
};
