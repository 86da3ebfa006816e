// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <optional>

// A loopback web server: every request gets the one answer it is given, or none at all.
class PageServer : public QObject
{
public:
    // nullopt: the request is read and never answered.
    std::optional<QByteArray> answer;
    // The request line of every request, in order.
    QStringList requests;
    // The whole head (request line and header lines) of every request, in order.
    QStringList heads;

    // A plain "200 OK" answer carrying the body.
    static QByteArray okPage(const QByteArray &body)
    {
        return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
    }

    bool start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_pending[socket] += socket->readAll();
                    if (!m_pending[socket].contains("\r\n\r\n"))
                        return;
                    requests << QString::fromLatin1(
                        m_pending[socket].left(m_pending[socket].indexOf("\r\n")));
                    heads << QString::fromLatin1(
                        m_pending[socket].left(m_pending[socket].indexOf("\r\n\r\n")));
                    if (!answer)
                        return;
                    socket->write(*answer);
                    socket->disconnectFromHost();
                });
            }
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:") + QString::number(m_server.serverPort()) + path;
    }

private:
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
};
