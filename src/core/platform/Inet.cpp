// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/Inet.h"

#include "core/common/ValueText.h"
#include "core/platform/Ansi.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>

// Pages are Windows-1252 unless the server says otherwise.
QString Inet::pageText(const QString &type, const QByteArray &body)
{
    const qsizetype at = type.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        // The 8 is the length of "charset=". From `text/html; charset="utf-8"; x=y` this takes
        // `"utf-8"; x=y`, cuts it at the semicolon and drops the quotes, leaving utf-8.
        const QString charset = type.mid(at + 8).section(u';', 0, 0).trimmed().remove(u'"');
        QStringDecoder decoder(charset.toLatin1().constData());
        // A charset Qt does not know falls through to Windows-1252, and so does iso-8859-1, which
        // differs from it only in the bytes 0x80 to 0x9F.
        if (decoder.isValid() && charset.compare(QLatin1String("windows-1252"), Qt::CaseInsensitive) != 0 &&
            charset.compare(QLatin1String("iso-8859-1"), Qt::CaseInsensitive) != 0)
            return OutsideText(decoder(body));
    }
    return Ansi::decode(body);
}

Inet::Inet(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

Inet::~Inet()
{
    if (m_reply) {
        // abort() emits finished at once, so without this the handler would call `done` during
        // destruction.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void Inet::OpenURL(const QString &url, Done done)
{
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_manager->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        const QString text =
            pageText(reply->header(QNetworkRequest::ContentTypeHeader).toString(), reply->readAll());
        // A later OpenURL() may have put its own reply here, which must stay. Clearing before
        // `done` lets the callback see busy() as false and start another fetch.
        if (m_reply == reply)
            m_reply = nullptr;
        reply->deleteLater();
        if (done)
            done(text);
    });
}

void Inet::Cancel()
{
    if (QNetworkReply *reply = m_reply) {
        // Cleared first because abort() runs the finished handler, and with it `done`, before it
        // returns.
        m_reply = nullptr;
        reply->abort();
    }
}
