// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/chat/LineClassifier.h"

#include "core/Session.h"
#include "core/SessionUi.h"
#include "core/chat/Slots.h"
#include "core/common/TextCore.h"
#include "core/options/KovScript.h"
#include "core/options/ScriptRuntime.h"
#include "core/protocol/Srv.h"

#include <QVarLengthArray>

#include <cstring>
#include <initializer_list>

namespace {

// A stretch of the shown line: [start, end).
struct Span
{
    qsizetype start;
    qsizetype end;
};

void appendAll(QString &to, std::initializer_list<QStringView> parts)
{
    qsizetype size = 0;
    for (QStringView part : parts)
        size += part.size();
    to.reserve(size);
    for (QStringView part : parts)
        to.append(part);
}

// Away and note replies stand out; a line of one word after the nick is never one.
int dialogColour(const QString &shown, int colour)
{
    const qsizetype first = shown.indexOf(u' ');
    if (first >= 0 && shown.indexOf(u' ', first + 1) >= 0) {
        const QStringView word = QStringView(shown).mid(first + 1, 4);
        if (word.compare(u"away", Qt::CaseInsensitive) == 0 ||
            word.compare(u"note", Qt::CaseInsensitive) == 0)
            return ColourDiaReply;
    }
    return colour;
}

// The places the view marks, word by word in list order: each occurrence from the first searched
// column on that neither touches a link nor a place marked before; the search for a word goes on
// behind each of its marks.
template <typename Words, typename Links>
QList<TextSpan> placeMarks(const Words &words, QStringView lower, const Links &links)
{
    QList<TextSpan> marks;
    const auto isFree = [&](qsizetype f, qsizetype length) {
        for (const Span &l : links) {
            if (f < l.end && f + length > l.start)
                return false;
        }
        for (const TextSpan &m : std::as_const(marks)) {
            if (f < m.start + m.length && f + length > m.start)
                return false;
        }
        return true;
    };
    for (const auto &w : words) {
        if (w.lower.isEmpty())
            continue;
        const qsizetype length = w.lower.size();
        for (qsizetype f = lower.indexOf(w.lower, kFirstHighlightSearch); f >= 0;) {
            if (isFree(f, length)) {
                marks.append({f, length});
                f = lower.indexOf(w.lower, f + length);
            } else {
                f = lower.indexOf(w.lower, f + 1);
            }
        }
    }
    return marks;
}

} // namespace

char16_t *LowerInto(QStringView text, char16_t *to)
{
    const char16_t *from = text.utf16();
    const qsizetype size = text.size();
    const auto lowerAscii = [](char16_t u) { return char16_t(u + 32 * (char16_t(u - u'A') < 26)); };
    constexpr qsizetype kBlock = 16;
    char16_t high = 0;
    qsizetype i = 0;
    for (; i + kBlock <= size; i += kBlock) {
        char16_t block[kBlock];
        for (qsizetype k = 0; k < kBlock; ++k) {
            block[k] = lowerAscii(from[i + k]);
            high |= from[i + k] & 0xFF80;
        }
        std::memcpy(to + i, block, sizeof block);
    }
    for (; i < size; ++i) {
        to[i] = lowerAscii(from[i]);
        high |= from[i] & 0xFF80;
    }
    if (high) {
        for (i = 0; i < size; ++i) {
            if (from[i] >= 0x80)
                to[i] = QChar(from[i]).toLower().unicode();
        }
    }
    return to + size;
}

QString LowerInPlace(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = c.toLower();
    return out;
}

QString CleanNickWord(const QString &word)
{
    if (word == QLatin1String(" "))
        return word;
    QString w = word;
    while (!w.isEmpty() && (w.endsWith(u',') || w.endsWith(u':') || w.endsWith(u'#')))
        w.chop(1);
    return w;
}

LineClassifier &Session::lineClassifier()
{
    if (!m_lineClassifier)
        m_lineClassifier = {new LineClassifier(*this), [](LineClassifier *c) { delete c; }};
    return *m_lineClassifier;
}

ChatLine LineClassifier::channelLine(const QString &nick, const QString &text)
{
    ChatLine line;
    line.nick = nick;
    line.text = text;
    Srv &srv = m_session.srv();
    line.own = srv.isGleich(srv.account().nickname(), nick);
    const QStringView view(text);
    // Only ASCII letters lower-case to these, so a case-blind comparison is the same test.
    if (view.left(3).compare(u"/me", Qt::CaseInsensitive) == 0) {
        line.kind = ChatLineKind::Action;
        line.colour = ColourAction;
        line.bodyFrom = text.size() > 4 ? 4 : 0;
        appendAll(line.shown, {nick, u" ", view.mid(line.bodyFrom)});
    } else if (view.left(5).compare(u"/echo", Qt::CaseInsensitive) == 0) {
        line.kind = ChatLineKind::Echo;
        line.colour = ColourAction;
        line.bodyFrom = text.size() - 6 >= 1 ? 6 : 0;
        line.shown = FindWholeWord(QStringLiteral("[>>] ") + view.mid(line.bodyFrom).toString(),
                                   QStringLiteral("/me"), nick, true) +
                     QStringLiteral(" (by ") + nick + u')';
    } else {
        line.isFriend = srv.people().isFiend(nick);
        line.colour = line.isFriend || line.own ? ColourFriend : ColourNormal;
        appendAll(line.shown, {nick, u": ", view});
    }
    findPattern(line);
    findHighlights(line);
    return line;
}

ChatLine LineClassifier::dialogLine(const QString &nick, const QString &text)
{
    ChatLine line;
    line.nick = nick;
    line.text = text;
    Srv &srv = m_session.srv();
    line.own = srv.isGleich(nick, srv.account().nickname());
    if (text.startsWith(QLatin1String("/me")) || text.startsWith(QLatin1String(".me"))) {
        line.kind = ChatLineKind::Action;
        line.shown = nick + u' ' + TrimLeadingBlanks(text.mid(3));
        line.colour = dialogColour(line.shown, line.own ? ColourDiaOwnAction : ColourDiaPartnerAction);
    } else if (QStringView(text).left(5).compare(u"/echo", Qt::CaseInsensitive) == 0) {
        line.kind = ChatLineKind::Echo;
        // An echo names no author, unlike the channel's.
        line.shown = FindWholeWord(QStringLiteral("[>>] ") + TrimLeadingBlanks(text.mid(5)),
                                   QStringLiteral("/me"), nick, true);
        line.colour = line.own ? ColourDiaOwnAction : ColourDiaPartnerAction;
    } else {
        line.shown = nick + QStringLiteral(": ") + text;
        line.colour = dialogColour(line.shown, line.own ? ColourDiaOwn : ColourDiaPartner);
    }
    return line;
}

void LineClassifier::prepareWords()
{
    const bool on = m_session.tables().OptionFlags[OptionOwnNickHighlighted];
    const QString own = on && m_session.hasSrv() ? m_session.srv().account().nickname() : QString();
    const QStringList &now = m_session.tables().WordMatch;
    if (on == m_ownOn && own == m_own && now == m_highlights)
        return;
    m_ownOn = on;
    m_own = own;
    m_highlights = now;
    m_words.clear();
    // The own nick first: it decides which sound a line plays.
    if (on)
        m_words.append({LowerInPlace(own), true});
    for (const QString &w : now)
        m_words.append({LowerInPlace(w), false});
}

void LineClassifier::preparePatterns()
{
    const QStringList &now = m_session.kovScript().WordMatchPatterns;
    const QStringList &highlights = m_session.tables().WordMatch;
    if (now == m_patternSource && highlights == m_patternHighlights)
        return;
    m_patternSource = now;
    m_patternHighlights = highlights;
    m_patterns.clear();
    for (const QString &raw : now) {
        Pattern p{raw.trimmed(), false};
        for (const QString &h : highlights)
            p.highlight = p.highlight || p.text.compare(h, Qt::CaseInsensitive) == 0;
        m_patterns.append(p);
    }
}

// The first pattern of the [wordmatch] list that the text after the nick part holds (as written,
// case-sensitive); a pattern that is also a highlight word ends the search with no event.
void LineClassifier::findPattern(ChatLine &line)
{
    preparePatterns();
    if (m_patterns.isEmpty())
        return;
    const QStringView shown(line.shown);
    const qsizetype colon = shown.indexOf(u':');
    const qsizetype split = colon >= 0 ? colon + 1 : shown.indexOf(u' ') + 1;
    const QStringView after = shown.mid(split);
    for (const Pattern &p : std::as_const(m_patterns)) {
        if (p.highlight)
            return;
        if (!p.text.isEmpty() && after.contains(p.text)) {
            line.wordMatchSplit = split;
            return;
        }
    }
}

// The own nick and the highlight words, ignoring case, from a fixed column of the shown line on.
// An occurrence inside a link is no highlight; the own nick there still calls for the word-match
// sound. The line is lower-cased once, on the stack, and only when a word stands in it are its
// links looked for.
void LineClassifier::findHighlights(ChatLine &line)
{
    prepareWords();
    if (m_words.isEmpty()) {
        line.mayHighlight = false;
        return;
    }
    const qsizetype size = line.shown.size();
    QVarLengthArray<char16_t, 256> lowered(size);
    LowerInto(line.shown, lowered.data());
    const QStringView lower(lowered.data(), size);
    bool any = false;
    for (const Word &w : std::as_const(m_words))
        any = any || (!w.lower.isEmpty() && lower.indexOf(w.lower, kFirstHighlightSearch) >= 0);
    line.mayHighlight = any;
    if (!any)
        return;

    const qsizetype stamp = m_session.consoleState().TimeStamp ? kViewStampLength : 0;
    QVarLengthArray<Span, 8> links;
    ForEachLinkWord(line.shown, stamp, stamp > 0, m_session.tables().LinkSuffixes,
                    [&links](qsizetype start, qsizetype end, int) {
                        links.append({start, end});
                    });
    for (const Word &w : std::as_const(m_words)) {
        if (w.lower.isEmpty())
            continue;
        const qsizetype length = w.lower.size();
        for (qsizetype f = lower.indexOf(w.lower, kFirstHighlightSearch); f >= 0;
             f = lower.indexOf(w.lower, f + 1)) {
            bool inLink = false;
            bool acrossLink = false;
            for (const Span &l : links) {
                inLink = inLink || (f >= l.start && f + length <= l.end);
                acrossLink = acrossLink || (f < l.end && f + length > l.start);
            }
            if (inLink)
                line.ownNickInLink = line.ownNickInLink || w.own;
            else if (!acrossLink)
                (w.own ? line.ownNick : line.wordMatch) = true;
        }
    }
    line.highlights = placeMarks(m_words, lower, links);
}

QList<TextSpan> LineClassifier::highlightSpans(const QString &shown, qsizetype stamp)
{
    prepareWords();
    if (m_words.isEmpty())
        return {};
    const qsizetype size = shown.size();
    QVarLengthArray<char16_t, 256> lowered(size);
    LowerInto(shown, lowered.data());
    const QStringView lower(lowered.data(), size);
    QVarLengthArray<Span, 8> links;
    ForEachLinkWord(shown, stamp, stamp > 0, m_session.tables().LinkSuffixes,
                    [&links](qsizetype start, qsizetype end, int) {
                        links.append({start, end});
                    });
    return placeMarks(m_words, lower, links);
}

int LineClassifier::soundFor(const ChatLine &line) const
{
    // Nothing draws attention to one's own line.
    if (line.own)
        return 0;
    // The own nick's sound; where that is off, the word-match sound stands in for it.
    if (line.ownNick)
        return m_session.tables().SoundTable[SoundOwnNick - 1].Enabled ? SoundOwnNick : SoundWordMatch;
    return line.wordMatch || line.ownNickInLink ? SoundWordMatch : 0;
}

void LineClassifier::channelLineArrived(const ChatLine &line, const QString &channel, int slot)
{
    // One [wordmatch] event per received line, with the text after the nick part as its passiv value.
    if (line.wordMatchSplit >= 0 && !line.own) {
        const QString nick = CleanNickWord(line.shown.left(line.wordMatchSplit));
        QStringView after = QStringView(line.shown).mid(line.wordMatchSplit);
        if (after.startsWith(u' '))
            after = after.mid(1);
        RunTriggers(m_session, TriggerWordmatch, channel, nick, after.toString(), slot);
    }
    if (const int sound = soundFor(line))
        m_session.ui().playSound(sound);
}
