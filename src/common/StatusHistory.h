// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <array>
#include <utility>

// What a click on a status-bar message does. The kind is kept apart from the value, so that a
// nickname such as "igor", "clipper" or "http" still opens a dialog.
struct StatusTag
{
    enum class Kind {
        None,       // nothing
        Clip,       // value goes to the clipboard
        Url,        // value is opened as a web address
        IgnoreList, // the lists window opens on its dialog-ignore tab
        Mail,       // the web reader opens the mailbox page; value: the unread count
        Nick,       // the private dialog with value opens or comes to the front
    };

    Kind kind = Kind::None;
    QString value;

    static StatusTag none() { return {}; }
    static StatusTag clip(const QString &text) { return {Kind::Clip, text}; }
    static StatusTag url(const QString &address) { return {Kind::Url, address}; }
    static StatusTag ignoreList() { return {Kind::IgnoreList, QString()}; }
    static StatusTag mail(const QString &count = QStringLiteral("0")) { return {Kind::Mail, count}; }
    static StatusTag nick(const QString &name) { return {Kind::Nick, name}; }
    // The tag text the server-command object sends with its messages: "" (none), a web address
    // ("http://" or "https://") or a nickname. Other actions are passed typed.
    static StatusTag fromSrv(const QString &tag);

    bool operator==(const StatusTag &) const = default;
};

// The status-bar message history: a ring of 999 used slots (1..999) with an action tag per entry,
// stepped through by slot number; and the address memory of which nickname was first seen with
// which network address. Neither is saved.
class StatusHistory
{
public:
    static constexpr int kSlots = 999;

    // Stores the trimmed text as the newest entry and shows it; false (nothing stored) for a blank
    // text.
    bool add(const QString &text, const StatusTag &tag);
    // One slot forward or back; stops at the last filled slot and at slot 1. False when the
    // history is empty going forward (nothing is shown then).
    bool step(bool forward);

    // The shown entry's number: one "0" in front of 1..9 once there are more than 9 entries.
    QString numberText() const;
    // "07/12 - message"; "" while the history is empty.
    QString panelText() const;

    int latest() const { return m_latest; }
    int shown() const { return m_shown; }
    const QString &text(int slot) const { return m_texts.at(slot); }
    const StatusTag &tag(int slot) const { return m_tags.at(slot); }
    const StatusTag &shownTag() const { return m_tags.at(m_shown); }

    // Remembers the pair unless the address is known or the nickname is blank.
    void rememberUserAddress(const QString &nick, const QString &address);
    // The nickname first seen with exactly this address; "" when none.
    QString nickForAddress(const QString &address) const;
    int addressCount() const { return int(m_addresses.size()); }
    // The memory stops growing here (a long run meets many addresses).
    static constexpr int kAddressLimit = 20000;

    // Monotonic time (ms) of the last change of the message panel's text.
    qint64 LastPanelChange = 0;

private:
    std::array<QString, kSlots + 2> m_texts;
    std::array<StatusTag, kSlots + 2> m_tags;
    qint16 m_latest = 0;
    qint16 m_shown = 0;
    QList<std::pair<QString, QString>> m_addresses; // nickname, address; first seen first
};

// The program's history, as the rest of the program calls it.

// Trims the caller's text, stores it with its tag and shows it in the status bar's message panel.
void StatusMessageAdd(QString &text, const StatusTag &tag = {});
void StatusMessageAdd(const QString &text, const StatusTag &tag = {});
// Shows the current entry in the message panel (when forced or more than 3 s after its last change).
void ShowStatusMessage(bool force);
void StatusHistoryStep(bool forward);
QString StatusNumberText();
// Records that the message panel's text changed now.
void MarkStatusPanelChange();
// A hint in the message panel (the quick text under the mouse): no action on a click.
void ShowStatusHint(const QString &text);
void RememberUserAddress(const QString &nick, const QString &address);
QString NickForAddress(const QString &address);
