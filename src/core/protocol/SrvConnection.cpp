// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/common/Version.h"
#include "core/platform/NoWait.h"

#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

// Plain messages of one kind that wait behind an open box; the box after them counts the rest.
constexpr int kMaxWaitingOfKind = 3;
const QString kMoreMessages = QStringLiteral("more messages: ");
const QString kMoreMessagesText = QStringLiteral("… und %1 weitere Nachrichten");

} // namespace

void Srv::MsgBoxLater(int kind, int icon, int bar, const QString &title, const QString &text,
                      std::function<void(const MsgResult &)> answered)
{
    const MsgRequest request{kind, icon, bar, title, text, QString(), QString()};
    // A burst of plain messages of one kind queues a few boxes; the rest go to the console and
    // one more box tells how many came.
    if (kind == KindMessage && !answered && moreOfKindWaiting(request)) {
        m_session.ui().consoleLine(QStringLiteral(":::") + title + QStringLiteral(": ") + text);
        countLater(kMoreMessages + title, request,
                   [](int count) { return kMoreMessagesText.arg(QLocale(QLocale::German).toString(count)); });
        return;
    }
    PendingBox box;
    box.request = request;
    box.answered = std::move(answered);
    m_pendingBoxes.push_back(std::move(box));
    QTimer::singleShot(0, this, &Srv::showNextBox);
}

bool Srv::moreOfKindWaiting(const MsgRequest &request) const
{
    int waiting = 0;
    for (const PendingBox &box : m_pendingBoxes) {
        if (box.notice == kMoreMessages + request.title)
            return true;
        if (!box.noticeText && !box.answered && box.request.kind == KindMessage &&
            box.request.title == request.title && box.request.icon == request.icon)
            ++waiting;
    }
    return waiting >= kMaxWaitingOfKind;
}

void Srv::MsgBoxThen(int kind, int icon, int bar, const QString &title, const QString &text,
                     std::function<void(const MsgResult &)> answered)
{
    if (NoWait::active())
        return MsgBoxLater(kind, icon, bar, title, text, std::move(answered));
    m_session.ui().askBox({kind, icon, bar, title, text, QString(), QString()}, std::move(answered));
}

void Srv::NoticeLater(const QString &kind, const QString &title, std::function<QString(int count)> text)
{
    countLater(kind, {KindMessage, Icon1, BarOk, title, QString(), QString(), QString()}, std::move(text));
}

void Srv::countLater(const QString &kind, const MsgRequest &request, std::function<QString(int count)> text)
{
    for (PendingBox &box : m_pendingBoxes) {
        if (box.notice == kind) {
            ++box.count;
            return;
        }
    }
    PendingBox box;
    box.request = request;
    box.notice = kind;
    box.noticeText = std::move(text);
    m_pendingBoxes.push_back(std::move(box));
    QTimer::singleShot(0, this, &Srv::showNextBox);
}

void Srv::showNextBox()
{
    if (m_boxOpen || m_pendingBoxes.empty())
        return;
    PendingBox box = std::move(m_pendingBoxes.front());
    m_pendingBoxes.pop_front();
    if (box.noticeText)
        box.request.text = box.noticeText(box.count);
    m_boxOpen = true;
    m_session.ui().askBox(box.request, [self = QPointer<Srv>(this),
                                        answered = std::move(box.answered)](const MsgResult &result) {
        // The program may have ended while the box was open.
        if (!self)
            return;
        self->m_boxOpen = false;
        if (answered)
            answered(result);
        // The answer, too, may have ended the program.
        if (self && !self->m_pendingBoxes.empty())
            QTimer::singleShot(0, self, &Srv::showNextBox);
    });
}

void Srv::StartLogin(const QString &host, quint16 port)
{
    if (const std::optional<LoginFields> fields = m_session.ui().loginFields()) {
        account().setNickname(fields->nick);
        account().setKennwort(fields->password);
    }
    account().setServerPort(port);
    account().setServerHost(host);
    LOGIN();
}

void Srv::LOGIN()
{
    account().setPasswordSent(false);
    // The greeting goes out raw: before the gate, the pacing and the trace.
    connection().SendReal(QStringLiteral("s#1"));
    ClientInfo(QStringLiteral("Kovra Version ") + ProgramVersion());
    GetServerName();
    if (!account().nickname().isEmpty())
        connection().Senddata(QStringLiteral("su") + account().nickname());
    else
        LeaveChat();
}

void Srv::PostLoginRequests()
{
    // The login profiles are saved when the windows hear that the login was accepted.
    // The box may hold "room#password": only the room is asked about.
    if (const std::optional<QString> typed = m_session.ui().channelListText())
        LastStoppCommand(SplitRoom(*typed).room);
    GetFriendlist();
    GetUserNumber();
    Server();
    GetTime();
}
