// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/WebPage.h"

#include "core/Session.h"
#include "core/platform/Inet.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"

// Fetches a page through the connection's single Inet object, strips its HTTP header and hands the
// text to the callback, and also compares clock texts; GetPage needs the session's server object
// to exist.
void GetPage(Session &session, const QString &url, std::function<void(const QString &text)> done)
{
    Inet &inet = session.srv().connection().inet();
    inet.Cancel();
    inet.OpenURL(url, [done = std::move(done)](const QString &page) {
        if (done)
            done(PageBody(page));
    });
}

QString PageBody(const QString &page)
{
    return page.startsWith(QLatin1String("HTTP")) ? Header(page) : page;
}

QString Header(const QString &text)
{
    if (text.size() <= 3)
        return QString();
    const QString separator = QStringLiteral("\r\n\r\n");
    const qsizetype at = text.indexOf(separator);
    // In "HTTP/1.1 200 OK", CR LF CR LF, "hi" the separator is at 15, so the text from 19 on is
    // kept.
    return at < 0 ? text : text.mid(at + separator.size());
}

double SeTime(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return 0;
    bool okFirst = false;
    bool okSecond = false;
    // "12:30:05" becomes 123005 and "12:29:55" becomes 122955; the result 50 is not a count of
    // seconds.
    const double a = QString(first).remove(u':').trimmed().toDouble(&okFirst);
    const double b = QString(second).remove(u':').trimmed().toDouble(&okSecond);
    return okFirst && okSecond ? a - b : 0;
}
