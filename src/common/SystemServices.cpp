// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/SystemServices.h"

#include "chat/ChatSlots.h"
#include "chat/VexRichText.h"
#include "chat/mChannel.h"
#include "chat/mDialog.h"
#include "core/Session.h"
#include "core/platform/Files.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"
#include "platform/Clipboard.h"

#include "core/platform/TickCount.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Leaves room for the date, the counter and the name twice in a log file name of at most 255 bytes.
constexpr qsizetype kMaxNameBytes = 100;

constexpr int kFlagLogDialog = 28;
constexpr int kFlagLogChannel = 29;

// How often the end of the program looks whether its last lines have left, and how long at most
// it waits for them.
constexpr int kQuitPollMs = 20;
constexpr int kQuitWaitMs = 5000;
const QString kQuitTimerName = QStringLiteral("quitAfterLastLines");

void endNow(const Session &session)
{
    if (session.onEnd)
        session.onEnd();
}

const QString &logFolder(Session &session)
{
    return session.tables().AutoLogPfad;
}

// Automatic logs go only to a folder given from the root.
bool isAbsoluteFolder(const QString &path)
{
    return path.startsWith(u'/');
}

bool isRemoved(QChar c)
{
    static const QString kRemoved = QStringLiteral("\\/:*?\"<>|");
    return kRemoved.contains(c) || c.category() == QChar::Other_Control;
}

// Cuts whole characters off the end until the UTF-8 form fits.
void capBytes(QString &name)
{
    while (name.toUtf8().size() > kMaxNameBytes) {
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
    }
}

} // namespace

QString SafeFileName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            out.append(c).append(name.at(++i));
            continue;
        }
        if (c.isSurrogate() || isRemoved(c))
            continue;
        out.append(c);
    }
    capBytes(out);
    const bool onlyDotsAndBlanks =
        std::all_of(out.cbegin(), out.cend(), [](QChar c) { return c == u'.' || c == u' '; });
    return onlyDotsAndBlanks ? QStringLiteral("Unknown") : out;
}

void MakeDir(const QString &path)
{
    Files::makeDir(path);
}

void EnsureFolder(Session &session)
{
    const QString &folder = logFolder(session);
    if (!isAbsoluteFolder(folder))
        return;
    Files::makePath(folder);
}

QString NewLogFileName(Session &session, const QString &name, const QDate &date)
{
    QString base = logFolder(session);
    if (!base.endsWith(u'/'))
        base += u'/';
    const QString safe = SafeFileName(name);
    MakeDir(base + safe);
    const QString stem = base + safe + u'/' + date.toString(QStringLiteral("yyyy-MM-dd")) +
                         QStringLiteral(" - ") + safe + QStringLiteral(" - ");
    for (qint64 n = 1;; ++n) {
        const QString candidate = stem + QString::number(n) + QStringLiteral(".doc");
        // Any existing entry (file or folder) takes the number.
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

void AutoSaveLog(Session &session, int kind, int slot)
{
    if (!isAbsoluteFolder(logFolder(session)))
        return;
    const int flag = kind == 1 ? kFlagLogChannel : kind == 2 ? kFlagLogDialog : -1;
    if (flag < 0 || !session.tables().OptionFlags[size_t(flag)])
        return;
    const ChatSlots &table = session.chatSlots();
    const bool channel = kind == 1;
    const int count = channel ? kChannelSlotCount : kDialogSlotCount;
    if (slot < 0 || slot >= count)
        return;
    const ChatSlot &s = channel ? table.ChannelSlot[size_t(slot)] : table.DialogSlot[size_t(slot)];
    if (!s.Busy)
        return;
    VexRichText *view = nullptr;
    if (channel) {
        if (mChannel *w = ChannelWindow(slot))
            view = w->VexRTF();
    } else if (mDialog *w = DialogWindow(slot)) {
        view = w->VexRTF();
    }
    // The folder is made only for a log that is written. A failed write is reported on the
    // console by the view itself.
    if (view) {
        EnsureFolder(session);
        view->Save(NewLogFileName(session, s.Name), 1, false);
    }
}

void CopyToClipboard(const QString &text)
{
    Clipboard::setText(text);
}

void EndProgram(Session &session)
{
    // A second call (another close event, a signal) while the last lines go out changes nothing.
    if (session.Quitting && session.hasSrv() && session.srv().findChild<QTimer *>(kQuitTimerName))
        return;
    session.Quitting = true;
    mainMdi().CloseWindows(true);
    if (hasOptionsDialog())
        optionsDialog().close();
    mainMdi().close();
    if (!session.hasSrv() ||
        (!session.srv().account().isConnected() && session.srv().connection().queuedLines() == 0)) {
        endNow(session);
        return;
    }
    // The leave lines of the closed channels go out at the server's pace, then the log-off; a
    // connection that does not take them holds the end back for a bounded time only.
    auto *timer = new QTimer(&session.srv());
    timer->setObjectName(kQuitTimerName);
    timer->setInterval(kQuitPollMs);
    const qint64 deadline = TickCount::now() + kQuitWaitMs;
    const auto loggedOff = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, timer, [&session, timer, deadline, loggedOff] {
        const bool expired = TickCount::now() >= deadline;
        Srv &srv = session.srv();
        if (srv.connection().queuedLines() > 0 && !expired)
            return;
        if (!*loggedOff) {
            *loggedOff = true;
            srv.connection().Ende();
            if (srv.connection().queuedLines() > 0 && !expired)
                return;
        }
        timer->stop();
        timer->deleteLater();
        endNow(session);
    });
    timer->start();
}
