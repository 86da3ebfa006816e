// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/StatusHistory.h"

#include "core/common/TextCore.h"
#include "core/platform/TickCount.h"
#include "mainwin/MainMdi.h"

namespace {

// A notice that is not forced stays at least this long.
constexpr qint64 kPanelHoldMs = 3000;

} // namespace

// The ring fills from slot 1 upwards, and slots 0 and 1000 are never written, so they stay empty
// and mark both ends for step(). A new entry also becomes the shown one, wherever the user had
// stepped to. After slot 999 the next entry goes into slot 1.
bool StatusHistory::add(const QString &text, const StatusTag &tag)
{
    const QString trimmed = TrimBlanks(text);
    if (trimmed.isEmpty())
        return false;
    // The ring uses slots 1..999; the oldest entry is overwritten.
    if (++m_latest > kSlots)
        m_latest = 1;
    m_texts[m_latest] = trimmed;
    m_tags[m_latest] = tag;
    m_shown = m_latest;
    return true;
}

bool StatusHistory::step(bool forward)
{
    if (forward) {
        // Slot 1 is the first to be filled and never becomes blank again, so an empty slot 1 means
        // nothing was ever stored.
        if (m_texts[1].isEmpty())
            return false;
        const qint16 before = m_shown;
        // From slot 999 this reaches slot 1000, which is always empty, so the next test puts
        // m_shown back to 999. The result is true even when the position did not move.
        m_shown = qint16(std::min<int>(m_shown + 1, kSlots + 1));
        if (m_texts[m_shown].isEmpty())
            m_shown = before;
        return true;
    }
    --m_shown;
    // The bound is tested before the array is read, because m_shown may be 0 or -1 here; the clamp
    // below then sets it to 1.
    if (m_shown >= 2 && m_texts[m_shown].isEmpty())
        ++m_shown;
    if (m_shown < 2)
        m_shown = 1;
    return true;
}

QString StatusHistory::numberText() const
{
    const QString number = QString::number(m_shown);
    return m_latest > 9 && m_shown < 10 ? u'0' + number : number;
}

QString StatusHistory::panelText() const
{
    if (m_latest == 0)
        return QString();
    return numberText() + u'/' + QString::number(m_latest) + QStringLiteral(" - ") + m_texts.at(m_shown);
}

void StatusMessageAdd(QString &text, const StatusTag &tag)
{
    text = TrimBlanks(text);
    StatusHistory &history = statusHistory();
    if (!history.add(text, tag))
        return;
    ShowStatusMessage(true);
    MarkStatusPanelChange();
}

void StatusMessageAdd(const QString &text, const StatusTag &tag)
{
    // The named copy selects the overload that takes a changeable reference; passing the text on
    // directly would call this function again without end.
    QString copy = text;
    StatusMessageAdd(copy, tag);
}

void ShowStatusMessage(bool force)
{
    StatusHistory &history = statusHistory();
    // Without a main window (some tests) the history is only kept.
    if (history.latest() == 0 || !hasMainMdi())
        return;
    // With the last change at 10000 ms, an unforced call at 13000 is dropped and one at 13001 is
    // shown. Hints restart this hold as well.
    if (!force && TickCount::now() - history.LastPanelChange <= kPanelHoldMs)
        return;
    mainMdi().SetStatusPanel(1, history.panelText(), history.shownTag());
}

void StatusHistoryStep(bool forward)
{
    if (!statusHistory().step(forward))
        return;
    ShowStatusMessage(true);
    MarkStatusPanelChange();
}

QString StatusNumberText()
{
    return statusHistory().numberText();
}

void MarkStatusPanelChange()
{
    statusHistory().LastPanelChange = TickCount::now();
}

void ShowStatusHint(const QString &text)
{
    if (hasMainMdi())
        mainMdi().SetStatusPanel(1, text);
    MarkStatusPanelChange();
}
