// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkAccessManager;

// Fetches a web page as text, asynchronously, with a time-out. Only the body comes back (no
// status line, no headers); a failed or cancelled fetch gives what arrived, normally "".
class Inet : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const QString &text)>;

    explicit Inet(QObject *parent = nullptr);
    ~Inet() override;

    // Starts the fetch; `done` runs once: from the event loop, or at once when cancelled.
    void OpenURL(const QString &url, Done done);
    // Stops the running fetch; its caller gets what arrived so far.
    void Cancel();
    bool busy() const { return m_reply != nullptr; }

    int timeoutMs = 30000;

    // A page's body as text, by the charset its content type names (Windows-1252 when none).
    static QString pageText(const QString &contentType, const QByteArray &body);

private:
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
};
