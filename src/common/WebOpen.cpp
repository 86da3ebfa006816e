// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/WebOpen.h"

#include "core/Session.h"
#include "core/common/TextCore.h"
#include "core/options/SettingsTables.h"
#include "platform/Shell.h"
#include "tools/nReader.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr int kFlagOwnReader = 26;

const QString kDictionaryPage = QStringLiteral(
    "https://dict.leo.org/german-english/?searchLoc=0&relink=on&deStem=standard&lang=de&search=");
const QString kSearchPage = QStringLiteral("https://www.google.de/search?q=");
const QString kTranslatePage = QStringLiteral("https://translate.google.de/translate_t?hl=de&langpair=");

const QString kMailSubject = QStringLiteral("FYI: Available @ ") + kCommunityHost;

// Only a plain local@domain is a mail address: text with a scheme ("ftp://user@host") is a web
// address, and nothing after the address ("?attach=...") may reach the mail program as a header.
const QRegularExpression kMailAddress(QStringLiteral("^[^@\\s/?#&:;,]+@[^@\\s/?#&:;,]+$"));

// The address of a mail link without its "mailto:"; empty when it is no plain mail address.
QString mailAddressOf(const QString &address)
{
    QString bare = address.trimmed();
    if (bare.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        bare.remove(0, 7);
    return kMailAddress.match(bare).hasMatch() ? bare : QString();
}

} // namespace

QString QueryValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString SearchPageAddress(const QString &command, const QString &text)
{
    if (command == u"leo")
        return kDictionaryPage + QueryValue(text);
    if (command == u"google")
        return kSearchPage + QueryValue(text);
    if (command == u"translate")
        return kTranslatePage + QueryValue(text) + QStringLiteral("&text=");
    return QString();
}

QString RedirectAddress(const QString &address)
{
    return kCommunityHost + QStringLiteral("/ext/redirect.php?url=") + URLEncodeText(address);
}

void OpenURL(Session &session, QString &address)
{
    if (const QString mail = mailAddressOf(address); !mail.isEmpty()) {
        Shell::open(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(mail, "@")) +
                    QStringLiteral("?Subject=") + QString::fromLatin1(QUrl::toPercentEncoding(kMailSubject)));
        return;
    }
    address = RedirectAddress(address);
    if (session.tables().OptionFlags[kFlagOwnReader])
        OpenInReader(session, address);
    else
        Shell::open(address);
}

void OpenURL(Session &session, const QString &address)
{
    QString copy = address;
    OpenURL(session, copy);
}
