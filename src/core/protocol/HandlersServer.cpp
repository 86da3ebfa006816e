// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/Handlers.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/common/TextCore.h"
#include "core/options/KovScript.h"
#include "core/options/ScriptRuntime.h"
#include "core/protocol/ConnectionKeeper.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/ServerMessage.h"
#include "core/protocol/Srv.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kLoginTitle = QStringLiteral("Login");

// Refusals the user has to confirm in a box; the others only reach the console.
bool errorInBox(int code)
{
    switch (code) {
    case 5:
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
    case 14:
    case 18:
        return true;
    default:
        return false;
    }
}

} // namespace

QString ServerErrorText(int code, const QString &f1)
{
    const QString &support = Srv::SupportAddress;
    switch (code) {
    case 2:
        return QStringLiteral("Der Floodschutz vom Server hat dich automatisch vom Server entfernt");
    case 3:
        return QStringLiteral("TimeOut: Der Client hat dem Sever zu lange nicht geantwortet");
    case 4:
        return QStringLiteral("Ein Nutzer loggt mit diesem Nicknamen ein");
    case 5:
        return f1 + QStringLiteral(": Du wurdest vom Server gekickt.");
    case 6:
        return QStringLiteral("Der Server wird neu gestartet.");
    case 7:
        return QStringLiteral("Nickname zu lang. Max. ") + f1;
    case 8:
        return QStringLiteral("Nickname zu kurz. Min. ") + f1;
    case 9:
        return QStringLiteral("Verbotene Zeichen im Nicknamen: ") + f1;
    case 10:
        return QStringLiteral("Falsches Kennwort");
    case 11:
        return QStringLiteral("Nickname gebannt");
    case 12:
        return QStringLiteral("Nickname verboten");
    case 13:
        return QStringLiteral("Der Nickname wird bereits verwendet. Wähle einen anderen Namen");
    case 14:
        return QStringLiteral("Server voll. Versuch es später nochmal");
    case 15:
        return QStringLiteral("Über deine IP-Adresse sind zu viele Nutzer eingeloggt");
    case 16:
        return QStringLiteral("Der Client ist nicht bekannt. Diese Fehlerbeschreibung bitte an ") + support +
               QStringLiteral(" senden.");
    case 17:
        return QStringLiteral("Der Handshake ist nicht korrekt. Diese Fehlerbeschreibung bitte an ") +
               support + QStringLiteral(" senden");
    case 18:
        return QStringLiteral(
            "Dieser Client ist veraltet. Der Download zu der aktuellen Version wird jetzt gestartet.");
    default:
        return QString();
    }
}

// sh<challenge>
void HandleHandshake(Session &session, const QString &challenge)
{
    session.ui().consoleLine(QStringLiteral("...Handshake senden"));
    session.srv().SendShake(challenge);
}

// sp
void HandlePasswordRequest(Session &session)
{
    Srv &srv = session.srv();
    // Without a password the server decides only when its wait runs out: the user learns why.
    if (TrimBlanks(srv.account().kennwort()).isEmpty()) {
        session.ui().consoleLine(QStringLiteral(
            "---Kein Kennwort eingegeben: der Server wartet auf das Kennwort und entscheidet erst nach "
            "seiner Wartezeit über die Anmeldung."));
        session.ui().statusMessage(QStringLiteral("Kein Kennwort eingegeben"), StatusTag::none());
    } else {
        session.ui().consoleLine(QStringLiteral("...Sende Kennwort"));
    }
    srv.SetKennwort();
    srv.account().setPasswordSent(true);
}

// sl<account kind>#<?>#<session id>: the dispatcher runs these in order.
void ShowCaseMode(Session &session, bool flag)
{
    session.ui().consoleLine(flag ? QStringLiteral("...Case Sensitive")
                                  : QStringLiteral("...Case Insensitive"));
    session.srv().account().setCaseSensitive(flag);
}

void ShowAccountKind(Session &session, const QString &kind)
{
    bool ok = false;
    const int value = kind.trimmed().toInt(&ok);
    // Not a number, or none that fits: the kind stays as it was and nothing is shown.
    if (!ok)
        return;
    session.srv().account().setAccountKind(value);
    if (value == 0)
        session.ui().consoleLine(QStringLiteral("...Unregistrierter Benutzer"));
    else if (value == 1)
        session.ui().consoleLine(QStringLiteral("...Registrierter Benutzer"));
    else if (value > 2)
        session.ui().consoleLine(QStringLiteral("...Besondere Serverrechte"));
}

void StoreSessionId(Session &session, const QString &id)
{
    session.srv().account().setSessionId(id);
}

void HandleLoginAccepted(Session &session)
{
    Srv &srv = session.srv();
    srv.account().setLoggedIn(true);
    srv.PostLoginRequests();
    session.ui().consoleLine(QStringLiteral("...Login bestätigt und akzeptiert"));
    srv.GetMailCount();
    // Rejoins the open channels, then saves the profiles; the login section runs after the rejoin.
    session.keeper().onLoginAccepted();
    session.ui().loginAccepted();
    // What was sent while the login ran goes out now, behind the rejoins.
    srv.connection().SendHeldLines();
    RunTriggers(session, TriggerLogin, QString(), QString(), QString(), -1);
}

// se<code>#<f1>#<f2>
void HandleServerError(Session &session, int code, const QString &f1, const QString &)
{
    Srv &srv = session.srv();
    const QString text = ServerErrorText(code, f1);
    if (code == 18)
        session.ui().urlOpenRequested(Srv::UpdatePage);
    session.ui().consoleLine(QStringLiteral("---") + text);
    // The session ends before the box shows: the server's hang-up that follows a refusal then
    // finds nothing to tear down and starts no reconnect. A restart is no end the user asked
    // for: it is torn down as a lost connection, so the automatic reconnect follows.
    srv.connection().Ende(code == 6);
    if (errorInBox(code))
        srv.MsgBoxLater(KindMessage, Icon3, BarOk, kLoginTitle, text);
}

// sb<?>#<title>#<text>
void ShowLoginMessage(Session &session, const QString &f1, const QString &rest1)
{
    session.srv().MsgBoxLater(KindMessage, Icon3, BarOk, kLoginTitle, f1 + QStringLiteral(": ") + rest1);
}

// sn<server name>
void HandleServerName(Session &session, const QString &name)
{
    session.srv().account().setServerName(name);
}

// sy<version number>
void HandleNewVersion(Session &session, const QString &version)
{
    const QString own = QString::number(
        (QString::number(KOVRA_VERSION_MAJOR) + QString::number(KOVRA_VERSION_MINOR)).toLongLong());
    if (version != own)
        session.ui().statusMessage(
            QStringLiteral("Es ist eine neue Version von Kovra verfügbar. Hier klicken..."),
            StatusTag::fromSrv(Srv::UpdatePage));
}

// sw<users online>#<users of this client>
void HandleUserNumber(Session &session, const QString &online, const QString &ours)
{
    const qint64 all = FieldNumber(online, 0);
    bool ok = false;
    const double mine = ours.trimmed().toDouble(&ok);
    // Without a count of users there is no share to show.
    if (all <= 0 || !ok || !std::isfinite(mine))
        return;
    const double share = std::nearbyint(mine / (double(all) / 100.0) * 10.0) / 10.0;
    Srv &srv = session.srv();
    srv.account().setClientShare(qint32(std::nearbyint(std::clamp(share, -2e9, 2e9))));
    session.ui().panelText(4, online + QStringLiteral(" User ") + LocaleNumber(share, 1) +
                                  QStringLiteral("% Kovra"));
}

// sv<text>
void HandleServerInfo(Session &session, const QString &text)
{
    session.ui().consoleLine(QStringLiteral("...") + text);
}

// sz<Unix seconds>
void HandleServerTime(Session &session, const QString &serverTime)
{
    session.srv().DifferenzCalc(serverTime);
}

// sd<?>#<channel list>
void HandleChannelList(Session &session, const QString &answer)
{
    SessionUi &ui = session.ui();
    ui.channelListChanged({ChannelListUpdate::Rows, QString(), answer});
    // The users of the selected channel are refreshed with the list.
    const QString selected = ui.channelListSelection();
    if (!selected.isEmpty())
        session.srv().GetChannelUser(selected);
}

void RemoveChannelFromList(Session &session, const QString &name)
{
    session.ui().channelListChanged({ChannelListUpdate::Removed, name, QString()});
}
