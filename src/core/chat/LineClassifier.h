// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>

class Session;

// What kind of chat line arrived: said, an action ("/me") or an echo ("/echo").
enum class ChatLineKind { Say, Action, Echo };

// A stretch of a shown line: where it starts and how many characters it holds.
struct TextSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
};

// A chat line as it arrived, with what the session found in it: the window only draws it.
struct ChatLine
{
    QString nick;  // the speaker
    QString text;  // as received
    QString shown; // as the window shows it, before its time stamp: "nick: text", "nick text", ...
    ChatLineKind kind = ChatLineKind::Say;
    qsizetype bodyFrom = 0; // where the text after "/me " or "/echo " begins in `text` (channels)
    int colour = 0;         // the text style (chat/Slots.h Colour*)
    bool own = false;       // the own nick speaks
    bool isFriend = false;  // a friend speaks (channels)
    // Channels: the own nick stands in the line outside links (highlighted), or a word of the
    // highlight list does, or the own nick stands inside a link only.
    bool ownNick = false;
    bool wordMatch = false;
    bool ownNickInLink = false;
    // Channels: where the nick part of the shown line ends, as the [wordmatch] event splits it
    // (after the first colon, else after the first blank); -1 when no pattern matched.
    qsizetype wordMatchSplit = -1;
    // False once the session found no highlight word and not the own nick anywhere in the line
    // (links included): the view then has nothing to highlight and need not search again.
    bool mayHighlight = true;
    // Channels: what the view marks in `shown`, in the order the words are looked for (the own
    // nick, then the highlight words); never inside or across a link, never two on one place.
    QList<TextSpan> highlights;
};

// Decides the kind of each received chat line and what it calls for: the colour, the own-nick and
// word-match sounds, the [wordmatch] event. The lists it searches are prepared once and again only
// when they change, so a line costs no allocation beyond its shown text.
class LineClassifier
{
public:
    explicit LineClassifier(Session &session) : m_session(session) {}

    ChatLine channelLine(const QString &nick, const QString &text);
    ChatLine dialogLine(const QString &nick, const QString &text);

    // What a classified channel line sets off, once per line: the [wordmatch] event (never for
    // the own lines) in channel slot `slot`, then the own-nick or word-match sound.
    void channelLineArrived(const ChatLine &line, const QString &channel, int slot);

    // The sound a channel line calls for (SessionUi's SoundEvent), 0 for none.
    int soundFor(const ChatLine &line) const;

    // The marks of the own nick and the highlight words in a line the view shows (a line it
    // shows again after the lists changed), as ChatLine::highlights; `stamp` is the length of the
    // view's time stamp in front of it.
    QList<TextSpan> highlightSpans(const QString &shown, qsizetype stamp);

private:
    struct Word
    {
        QString lower;
        bool own;
    };
    struct Pattern
    {
        QString text;   // trimmed
        bool highlight; // also a highlight word: the search ends there
    };
    void prepareWords();
    void preparePatterns();
    void findHighlights(ChatLine &line);
    void findPattern(ChatLine &line);

    Session &m_session;
    // The sources the prepared lists were made from (shared copies: comparing them is cheap).
    bool m_ownOn = false;
    QString m_own;
    QStringList m_highlights;
    QStringList m_patternSource;
    QStringList m_patternHighlights;
    QList<Word> m_words;
    QList<Pattern> m_patterns;
};

// The time stamp the chat views put in front of a line, "[hh:mm:ss] ": highlights and links are
// searched from fixed columns of the line with it.
constexpr qsizetype kViewStampLength = 11;
// Highlight words are looked for from this column of a line (after the time stamp), links from
// this column of the line with its time stamp.
constexpr qsizetype kFirstHighlightSearch = 5;
constexpr qsizetype kFirstLinkSearch = 7;

// Lower case that keeps every position where it was, written to `to` (room for text.size()):
// ASCII in one pass that the compiler turns into vector instructions, the rest character by
// character behind it. Returns the end of what was written.
char16_t *LowerInto(QStringView text, char16_t *to);
// The same as a new string.
QString LowerInPlace(const QString &text);
// A nick as a word of a line shows it, without the ",", ":" and "#" behind it.
QString CleanNickWord(const QString &word);

namespace LinkWords {
inline qsizetype dotOrColon(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'.' || text[i] == u':')
            return i;
    }
    return -1;
}

// Whether the short word holds the text: a plain search, without the set-up of a general one.
inline bool holds(QStringView word, QStringView text)
{
    if (text.isEmpty())
        return true;
    for (qsizetype i = 0; i + text.size() <= word.size(); ++i) {
        if (word[i] == text[0] && word.mid(i, text.size()) == text)
            return true;
    }
    return false;
}
} // namespace LinkWords

// The links of `text` in one pass over its words: a word can be a link only when it holds a dot or
// a colon (every suffix does) and a blank stands before it, and only such words are tested against
// the suffixes, from a fixed column of the line on. `column` is where `text` begins in the line,
// `blankBefore` whether a blank stands right before it. Calls found(start, end, suffix index).
template <typename Found>
void ForEachLinkWord(QStringView t, qsizetype column, bool blankBefore, const QStringList &suffixes,
                     Found found)
{
    for (qsizetype d = LinkWords::dotOrColon(t, 0); d >= 0;) {
        const qsizetype s = t.lastIndexOf(u' ', d);
        qsizetype e = t.indexOf(u' ', d);
        if (e < 0)
            e = t.size();
        const QStringView word = t.mid(s + 1, e - s - 1);
        const qsizetype from = std::max<qsizetype>(0, kFirstLinkSearch - column - (s + 1));
        if ((s >= 0 || blankBefore) && e - (s + 1) > from && !LinkWords::holds(word, u"xx") &&
            !LinkWords::holds(word, u"..")) {
            const QStringView searched = word.mid(from);
            for (int i = 0; i < suffixes.size(); ++i) {
                if (!suffixes[i].isEmpty() && LinkWords::holds(searched, suffixes[i])) {
                    found(s + 1, e, i);
                    break;
                }
            }
        }
        d = LinkWords::dotOrColon(t, e);
    }
}
