// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <functional>

// One held line: a line of the sender, or the away notice the sender got (an own line).
struct PreDialogPiece
{
    QString Text;
    bool Own = false;
};

// One sender waiting for the user's decision.
struct PreDialogEntry
{
    // The sender's nick as received first.
    QString Nick;
    // Every held line, oldest first, kept as received ("#" included).
    QList<PreDialogPiece> Text;
    // 0 private chat text; nothing else is produced.
    qint16 Kind = 0;
};

// The senders of the pre-dialog queue, oldest first: private messages of users without an open
// dialog window, waiting until the user opens a dialog, refuses or ignores the sender. The session
// keeps them, so that the server's lines can ask who waits; the queue's window shows and edits them.
class PreDialogQueue
{
public:
    // How two nicks compare (the session's rule).
    using SameNick = std::function<bool(const QString &, const QString &)>;

    static constexpr int kMaxSenders = 120;

    int count() const { return int(m_entries.size()); }
    const PreDialogEntry &at(int index) const { return m_entries.at(index); }
    PreDialogEntry &at(int index) { return m_entries[index]; }

    // The index of the nick's entry (of `kind` when set), -1 when none.
    int find(const QString &nick, const qint16 *kind, const SameNick &same) const;
    // True when a line of the queue belongs to the nick.
    bool isEntry(const QString &nick, const SameNick &same) const { return find(nick, nullptr, same) >= 0; }
    // A new sender's entry at the end; false (nothing added) when kMaxSenders wait already.
    bool append(const PreDialogEntry &entry);
    void removeAt(int index);

private:
    QList<PreDialogEntry> m_entries;
};
