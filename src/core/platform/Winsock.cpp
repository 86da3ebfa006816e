// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/Winsock.h"

#include "core/common/ValueText.h"
#include "core/platform/Ansi.h"

#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>

namespace {

// The error numbers callers know from the old socket control.
int errorNumber(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return Winsock::kConnectionRefused;
    case QAbstractSocket::HostNotFoundError:
        return 11001;
    case QAbstractSocket::SocketTimeoutError:
        return 10060;
    case QAbstractSocket::SocketAccessError:
        return 10013;
    case QAbstractSocket::SocketResourceError:
        return 10055;
    case QAbstractSocket::NetworkError:
        return 10050;
    default:
        return 10053;
    }
}

// Received data is taken in steps of at most this size, one per turn of the event loop: what a
// fast server sends ahead waits in the kernel's buffer instead of the heap, and the windows paint
// between the steps.
constexpr qint64 kReadStep = 64 * 1024;

// A closed socket may still be writing its last lines; it goes away once done, or after a while.
constexpr int kLingerMs = 3000;

} // namespace

Winsock::Winsock(QObject *parent) : QObject(parent) {}

Winsock::~Winsock()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket;
    }
}

void Winsock::Connect(const QString &host, quint16 port)
{
    Close();
    m_remoteHost = host;
    m_socket = new QTcpSocket(this);
    m_socket->setReadBufferSize(kReadStep);
    connect(m_socket, &QTcpSocket::connected, this, &Winsock::connected);
    m_stepFull = false;
    connect(m_socket, &QTcpSocket::readyRead, this, &Winsock::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &Winsock::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &Winsock::onError);
    m_socket->connectToHost(host, port);
}

void Winsock::Close()
{
    release(false);
    m_endState = sckClosed;
}

void Winsock::CloseForLastLine()
{
    release(true);
    m_endState = sckClosed;
}

bool Winsock::SendLast(const QString &text)
{
    QTcpSocket *socket = m_leaving;
    m_leaving = nullptr;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return false;
    const QByteArray bytes = Ansi::encode(text);
    const bool whole = socket->write(bytes) == bytes.size();
    socket->flush();
    socket->disconnectFromHost();
    return whole;
}

void Winsock::release(bool keepForLastLine)
{
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    if (!socket)
        return;
    socket->disconnect(this);
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // A graceful close lets the last written line (the log-off) reach the server.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kLingerMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    if (keepForLastLine) {
        // Only the connection ended last still waits for a line of its own.
        if (m_leaving)
            m_leaving->disconnectFromHost();
        m_leaving = socket;
        return;
    }
    socket->disconnectFromHost();
}

int Winsock::State() const
{
    if (!m_socket)
        return sckClosed;
    if (m_endState != sckClosed)
        return m_endState;
    switch (m_socket->state()) {
    case QAbstractSocket::HostLookupState:
        return sckResolvingHost;
    case QAbstractSocket::ConnectingState:
        return sckConnecting;
    case QAbstractSocket::ConnectedState:
        return sckConnected;
    case QAbstractSocket::ClosingState:
        return sckClosing;
    default:
        return sckClosed;
    }
}

bool Winsock::SendData(const QString &text)
{
    return SendBytes(Ansi::encode(text));
}

bool Winsock::SendBytes(const QByteArray &bytes)
{
    if (State() != sckConnected)
        return false;
    const bool whole = m_socket->write(bytes) == bytes.size();
    m_socket->flush();
    return whole;
}

QByteArray Winsock::GetData()
{
    if (!m_socket)
        return QByteArray();
    QByteArray data = m_socket->read(kReadStep);
    m_stepFull = data.size() == kReadStep;
    return data;
}

qint64 Winsock::BytesReceived() const
{
    return m_socket ? m_socket->bytesAvailable() : 0;
}

void Winsock::onReadyRead()
{
    if (!m_socket)
        return;
    emit dataArrival(m_socket->bytesAvailable());
    queueNextStep();
}

// The socket announces data once per arrival, and not at all while its own announcement is still
// being handled (data that comes in during a nested event loop), and a full buffer stops it from
// reading on. So after every step, what is left gets a step of its own in the next turn.
void Winsock::queueNextStep()
{
    if (m_stepQueued || !m_socket || (m_socket->bytesAvailable() == 0 && !m_stepFull))
        return;
    m_stepQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_stepQueued = false;
        onReadyRead();
    });
}

void Winsock::onDisconnected()
{
    if (m_endState == sckError)
        return;
    m_endState = sckClosing;
    emit closedByPeer();
}

void Winsock::onError()
{
    if (!m_socket)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    // The peer closing is reported as the close event, not as an error.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    m_endState = sckError;
    emit errorOccurred(errorNumber(error), m_socket->errorString());
}

QString Winsock::RemoteHostIP() const
{
    return m_socket ? m_socket->peerAddress().toString() : QString();
}

quint16 Winsock::RemotePort() const
{
    return m_socket ? m_socket->peerPort() : 0;
}

QString Winsock::RemoteHost() const
{
    return m_remoteHost;
}

QString Winsock::LocalHostName() const
{
    return OutsideText(QHostInfo::localHostName());
}

QString Winsock::LocalIP() const
{
    return m_socket ? m_socket->localAddress().toString() : QString();
}
