// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/Srv.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/common/TextCore.h"
#include "core/protocol/ConnectionKeeper.h"
#include "core/protocol/Handshake.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/TextMacros.h"

namespace {

const QString kHash = QStringLiteral("#");

QString channelLine(const char *code, const QString &channel, const QString &value)
{
    return QLatin1String(code) + channel + kHash + value;
}

} // namespace

void Srv::BanUser(const QString &nick, const QString &channel)
{
    connection().Senddata(channelLine("cb", channel, nick));
}

void Srv::KickUser(const QString &nick, const QString &channel)
{
    connection().Senddata(channelLine("ck", channel, nick));
}

void Srv::Kickban(const QString &nick, const QString &channel)
{
    BanUser(nick, channel);
    KickUser(nick, channel);
}

void Srv::DeBanUser(const QString &nick, const QString &channel)
{
    // These words lift every ban of the channel.
    const bool all = nick == u"jeden" || nick == u"alle" || nick == u"all";
    connection().Senddata(channelLine("cB", channel, all ? QStringLiteral("*") : nick));
}

void Srv::SetOp(const QString &nick, const QString &channel)
{
    connection().Senddata(channelLine("co", channel, nick));
}

void Srv::DelOp(const QString &nick, const QString &channel)
{
    connection().Senddata(channelLine("cO", channel, nick));
}

void Srv::MuteUser(const QString &nick, const QString &channel)
{
    connection().Senddata(channelLine("cV", channel, nick));
}

void Srv::DeMuteUser(const QString &nick, const QString &channel)
{
    connection().Senddata(channelLine("cv", channel, nick));
}

void Srv::Warn(const QString &nick, const QString &channel, int index)
{
    const QString text = channelMacros(m_session.tables().PersonalsTable[6].Text, index);
    connection().Senddata(channelLine("cw", channel, nick) + kHash + text);
}

void Srv::SetChannelTopic(const QString &channel, const QString &topic)
{
    connection().Senddata(channelLine("ct", channel, topic));
}

void Srv::SetChannelPage(const QString &channel, const QString &page)
{
    connection().Senddata(channelLine("ch", channel, page));
}

void Srv::ChannelOpAdmin(const QString &channel, const QString &nick)
{
    connection().Senddata(channelLine("cp", channel, nick));
}

void Srv::ChannelDeopAdmin(const QString &channel, const QString &nick)
{
    connection().Senddata(channelLine("cP", channel, nick));
}

void Srv::ChannelToken(const QString &channel, const QString &password)
{
    connection().Senddata(channelLine("cT", channel, password));
}

void Srv::ChannelDeToken(const QString &channel)
{
    connection().Senddata(channelLine("cT", channel, QString()));
}

void Srv::ChannelInvisible(const QString &channel)
{
    connection().Senddata(QStringLiteral("ci") + channel);
}

void Srv::ChannelVisible(const QString &channel)
{
    connection().Senddata(QStringLiteral("cI") + channel);
}

void Srv::GetBanliste(const QString &channel)
{
    connection().Senddata(QStringLiteral("cl") + channel);
}

void Srv::GetChannelUser(const QString &channel)
{
    connection().Senddata(QStringLiteral("cu") + channel);
}

Srv::RoomAndPassword Srv::SplitRoom(const QString &typed)
{
    const qsizetype hash = typed.indexOf(u'#');
    if (hash < 0)
        return {typed, QString()};
    return {typed.left(hash), typed.mid(hash + 1)};
}

void Srv::JoinChannel(const QString &typed)
{
    const RoomAndPassword join = SplitRoom(typed);
    JoinChannel(join.room, join.password);
}

void Srv::JoinChannel(const QString &room, const QString &password)
{
    // A locked room is joined again with it after a reconnect.
    m_session.keeper().rememberJoinPassword(room, password);
    connection().Senddata(QStringLiteral("cj") + room + (password.isEmpty() ? QString() : kHash + password));
    const PersonalEntry &greeting = m_session.tables().PersonalsTable[0];
    if (greeting.Enabled)
        SendChannel(room, greeting.Text, {}, -1);
}

void Srv::LeaveChannel(const QString &channel)
{
    connection().Senddata(QStringLiteral("cJ") + channel);
}

void Srv::Rejoin(const QString &channel)
{
    LeaveChannel(channel);
    JoinChannel(channel, m_session.keeper().joinPassword(channel));
}

void Srv::AskInput(QString text, ValueText values, std::function<void(const QString &)> then)
{
    const QString input = QStringLiteral("/input");
    if (!text.contains(input))
        return then(values.fill(text));
    // A greeting or a script may get here from a server line: the question then waits for it.
    // The answer is a value too: what the user types there is never asked for again.
    MsgBoxThen(KindInput, Icon4, BarOkCancel, QStringLiteral("Input"), QStringLiteral("Eingabe:"),
               [text, input, values, then = std::move(then)](const MsgResult &r) mutable {
                   if (!r.accepted)
                       return;
                   text.replace(input, values.add(r.text));
                   then(values.fill(text));
               });
}

void Srv::SendChannel(const QString &channel, QString text, ValueText values, int macroSlot)
{
    if (values.isEmpty())
        text = OutsideText(text);
    if (macroSlot != kMacrosDone)
        text = channelMacros(text, macroSlot, values);
    // A line of Kovra's own stays one after the question, which is answered later.
    const bool automatic = connection().autoLines().active();
    AskInput(std::move(text), std::move(values), [this, channel, automatic](const QString &line) {
        std::optional<AutoLineBudget::Scope> scope;
        if (automatic)
            scope.emplace(connection().autoLines());
        SendChannelData(channel, line);
    });
}

void Srv::SendChannelData(const QString &channel, QString text)
{
    Verbes2(text);
    // The thought form: ".oo" at the start is written ".oO".
    if (text.left(3).toLower() == u".oo")
        text = QStringLiteral(".oO") + text.mid(3);
    m_connection->SendChatLine(channelLine("cs", channel, text));
}

void Srv::SendUser(const QString &nick, QString text)
{
    QString prefix;
    if (text.left(7).toLower() == u"/me .oo") {
        text = text.mid(7);
        prefix = QStringLiteral("/me .oO");
    }
    Verbes2(text);
    connection().Senddata(QStringLiteral("us") + nick + kHash + prefix + text);
}

void Srv::GetUserIP(const QString &nick)
{
    connection().Senddata(QStringLiteral("uw") + nick + QStringLiteral("#test"));
}

void Srv::IgnoreUser(const QString &nick)
{
    connection().Senddata(QStringLiteral("ui") + nick);
}

void Srv::DeIgnore(const QString &nick)
{
    connection().Senddata(QStringLiteral("uI") + nick);
}

void Srv::SOPKick(const QString &nick)
{
    connection().Senddata(QStringLiteral("uk") + nick);
}

void Srv::SOPBan(const QString &nick)
{
    connection().Senddata(QStringLiteral("ub") + nick);
}

void Srv::SOPMute(const QString &nick)
{
    connection().Senddata(QStringLiteral("um") + nick);
}

void Srv::AddFriend(const QString &nick)
{
    connection().Senddata(QStringLiteral("by") + nick);
}

void Srv::DelFriend(const QString &nick)
{
    connection().Senddata(QStringLiteral("bz") + nick);
}

void Srv::GetFriendlist()
{
    connection().Senddata(QStringLiteral("bx"));
}

void Srv::GetChannelList()
{
    connection().Senddata(QStringLiteral("sd1"));
}

void Srv::GetUserNumber()
{
    connection().Senddata(QStringLiteral("sw"));
}

void Srv::Server()
{
    connection().Senddata(QStringLiteral("sv"));
}

void Srv::GetTime()
{
    connection().Senddata(QStringLiteral("sz"));
}

void Srv::Ping()
{
    connection().Senddata(QStringLiteral("st"));
}

void Srv::LeaveChat()
{
    connection().Senddata(QStringLiteral("se"));
}

void Srv::SetKennwort()
{
    // A password of blanks is no password; any other goes out as typed.
    if (!TrimBlanks(account().kennwort()).isEmpty())
        connection().Senddata(QStringLiteral("sp") + account().kennwort());
}

void Srv::SendShake(const QString &challenge)
{
    connection().Senddata(QStringLiteral("sh") + HandshakeDigest(challenge, ClientKey));
}

void Srv::ClientInfo(const QString &versionText)
{
    connection().Senddata(QStringLiteral("sc4#") + QString::number(KOVRA_VERSION_MAJOR) +
                          QString::number(KOVRA_VERSION_MINOR) + kHash + versionText);
}

void Srv::GetServerName()
{
    account().setServerName(QStringLiteral("zezo"));
    connection().Senddata(QStringLiteral("sn"));
}

void Srv::LastStoppCommand(const QString &channel)
{
    GetChannelUser(channel);
}

void Srv::GetUserinfo(const QString &nick)
{
    if (!nick.isEmpty())
        m_session.ui().userInfoRequested(nick);
}

void Srv::SendMail(const QString &nick)
{
    // Both come from the server; encoded, a "&" or "#" in them can't add to or cut the address.
    m_session.ui().browserRequested(kCommunityHost + QStringLiteral("/ext/sendmail.php?&sid=") +
                                    URLEncode(account().sessionId()) + QStringLiteral("&user=") +
                                    URLEncode(nick));
}

QString Srv::channelMacros(const QString &text, int slot, ValueText &values) const
{
    return ChannelTextMacros(m_session, text, slot, values);
}

QString Srv::channelMacros(const QString &text, int slot) const
{
    ValueText values;
    return values.fill(channelMacros(text, slot, values));
}

QString Srv::dialogMacros(const QString &text, int slot) const
{
    ValueText values;
    return values.fill(DialogTextMacros(m_session, text, slot, values));
}
