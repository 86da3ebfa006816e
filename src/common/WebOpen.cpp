#include "common/WebOpen.h"

#include "chat/ChatSlots.h"
#include "common/TextServices.h"
#include "mainwin/Program.h"
#include "mainwin/SettingsTables.h"
#include "platform/Shell.h"
#include "tools/nReader.h"

#include <QUrl>

namespace {

constexpr int kFlagOwnReader = 26;

const QString kMailSubject = QStringLiteral("FYI: Available @ ") + kCommunityHost;

} // namespace

QString RedirectAddress(const QString &address)
{
    return kCommunityHost + QStringLiteral("/ext/redirect.php?url=") + URLEncodeText(address);
}

void OpenURL(QString &address)
{
    if (address.contains(u'@') && !address.toLower().contains(QLatin1String("http"))) {
        Shell::open(QStringLiteral("mailto:") + address + QStringLiteral("?Subject=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(kMailSubject)));
        return;
    }
    address = RedirectAddress(address);
    Program &p = program();
    if (p.tables().OptionFlags[kFlagOwnReader])
        OpenInReader(address);
    else
        Shell::open(address);
}

void OpenURL(const QString &address)
{
    QString copy = address;
    OpenURL(copy);
}
