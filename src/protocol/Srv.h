#pragma once

#include <QObject>
#include <QString>

// The server-command object: every command to the chat server and the per-user lists.
class Srv : public QObject
{
    Q_OBJECT

public:
    explicit Srv(QObject *parent = nullptr);
    ~Srv() override;

    QString SessionId;
    qint16 buchid = 0;
    QString OwnNick;
    bool Connected = false;
    QString LoginValue;
    QString AwayText;
    QString AwayStart;
    QString LastInput;
    // Set once the password has been sent in answer to the server's request.
    bool PasswordSent = false;

    QString FriendList = QStringLiteral("#");
    QString DiaIgnoreList = QStringLiteral("#");
};
