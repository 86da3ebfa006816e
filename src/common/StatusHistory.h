// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/SessionUi.h"

#include <QString>

#include <array>

// The status-bar message history: a ring of 999 used slots (1..999) with an action tag per entry,
// stepped through by slot number. It is not saved.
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

    // Monotonic time (ms) of the last change of the message panel's text.
    qint64 LastPanelChange = 0;

private:
    std::array<QString, kSlots + 2> m_texts;
    std::array<StatusTag, kSlots + 2> m_tags;
    qint16 m_latest = 0;
    qint16 m_shown = 0;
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

// The running program's message history, made on first use.
StatusHistory &statusHistory();
