// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/options/KovScript.h"

#include "core/common/TextCore.h"

namespace {

const char *const kHeaders[kTriggerKindCount] = {
    "",     "[login]", "[join]",      "[leave]",   "[ban]",    "[deban]", "[kick]",    "[mute]",
    "[op]", "[deop]",  "[wordmatch]", "[trigger]", "[demute]", "[warn]",  "[compile]", "[user]",
};

// The three condition keywords in condition order: 1 channel, 2 aktiv, 3 passiv.
const QLatin1String kKeywords[3] = {QLatin1String("channel("), QLatin1String("aktiv("),
                                    QLatin1String("passiv(")};

const QLatin1String kCrLf("\r\n");
const QLatin1String kCloser("\")");

// Positions inside a line are 16-bit numbers in the script format.
constexpr qsizetype kMaxLinePosition = 32767;

// The runtime errors that end a section, with the texts the user sees after "Kovra-Script: ".
struct ScriptError
{
    QString description;
};
const QString kBadArgument = QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument");
const QString kOutOfRange = QStringLiteral("Index außerhalb des gültigen Bereichs");
const QString kOverflow = QStringLiteral("Überlauf");

// Characters start..start+length-1 (1-based); a negative length or start is an error, as a
// section whose line is cut short must not yield a made-up entry.
QString midChecked(const QString &text, qsizetype start, qsizetype length)
{
    if (start < 1 || length < 0)
        throw ScriptError{kBadArgument};
    return text.mid(start - 1, length);
}

// The last `length` characters; a negative length is an error.
QString rightChecked(const QString &text, qsizetype length)
{
    if (length < 0)
        throw ScriptError{kBadArgument};
    return text.right(length);
}

// The note on a second header of a kind, with its line (counted from 1).
QString duplicateText(const QString &header, const QString &text, qsizetype at)
{
    const qsizetype line = QStringView(text).left(at).count(kCrLf) + 1;
    return QStringLiteral("Kovra-Script: Der Abschnitt %1 steht in Zeile %2 ein weiteres Mal; seine Zeilen "
                          "werden an den ersten angehängt.")
        .arg(header)
        .arg(line);
}

bool isComment(const QString &line)
{
    return line.startsWith(QLatin1String("//")) || line.startsWith(u'\'');
}

} // namespace

QString TriggerHeader(int kind)
{
    if (kind < 1 || kind >= kTriggerKindCount)
        return QString();
    return QLatin1String(kHeaders[kind]);
}

void KovScript::Compile(const QString &text)
{
    SectionErrors.clear();
    for (int kind = 1; kind < kTriggerKindCount; ++kind) {
        Table[size_t(kind)] = TriggerBlock();
        // Every occurrence of the header adds its body; the headers are found in any case.
        const QString header = TriggerHeader(kind);
        QString section;
        bool seen = false;
        for (qsizetype p = text.indexOf(header, 0, Qt::CaseInsensitive); p >= 0;
             p = text.indexOf(header, p + 1, Qt::CaseInsensitive)) {
            // A second section of a kind is most likely a mistake: the user hears where it is.
            if (seen)
                SectionErrors.append(duplicateText(header, text, p));
            seen = true;
            qsizetype end = text.indexOf(QLatin1String("\r\n["), p);
            if (end < 0)
                end = text.size();
            const qsizetype start = p + header.size() + 2;
            if (end - start >= 0)
                section += text.mid(start, end - start);
        }
        if (!section.isEmpty()) {
            try {
                ParseScriptSection(kind, section);
            } catch (const ScriptError &e) {
                SectionErrors.append(QStringLiteral("Kovra-Script: ") + e.description);
            }
        }
        if (kind == TriggerWordmatch)
            RebuildWordList();
    }
}

void KovScript::ParseScriptSection(int kind, QString text)
{
    // A line ending in "_" goes on in the next line.
    text.remove(QStringLiteral("_\r\n"));
    TriggerBlock &block = Table[size_t(kind)];
    if (kind == TriggerLogin) {
        block.Entries[1].Action = text;
        return;
    }
    QStringList lines = text.split(kCrLf);
    // The CR LF that ends the last line starts no line of its own.
    if (lines.size() > 1 && lines.constLast().isEmpty())
        lines.removeLast();
    if (lines.size() > kMaxSectionLines)
        throw ScriptError{kOutOfRange};
    int next = 1;
    for (const QString &line : std::as_const(lines)) {
        if (line.isEmpty() || isComment(line))
            continue;
        if (next > kMaxTriggerEntries)
            throw ScriptError{kOutOfRange};
        ParseLine(kind, next, line);
        block.Count = next;
        ++next;
    }
}

void KovScript::ParseLine(int kind, int entry, const QString &line)
{
    TriggerEntry &e = Table[size_t(kind)].Entries[size_t(entry)];
    if (!line.startsWith(QLatin1String("if "), Qt::CaseInsensitive)) {
        e.Action = line;
        return;
    }
    const QString rest = line.mid(3);
    // Positions are 1-based from here on, as the script format counts them.
    qsizetype last = 0;
    for (int c = 1; c <= 3; ++c) {
        const QLatin1String keyword = kKeywords[c - 1];
        const qsizetype found = rest.indexOf(keyword + u'"', 0, Qt::CaseInsensitive);
        const qsizetype closer = found < 0 ? -1 : rest.indexOf(kCloser, found + 1);
        if (closer < 0)
            continue;
        const qsizetype p1 = found + 1;
        const qsizetype p2 = closer + 1;
        if (p1 > kMaxLinePosition || p2 > kMaxLinePosition)
            throw ScriptError{kOverflow};
        const QString pattern = midChecked(rest, p1 + keyword.size() + 1, p2 - p1 - 1 - keyword.size());
        QString operatorText;
        if (p1 != 1) {
            const qsizetype before = rest.lastIndexOf(kCloser, found - 1);
            const qsizetype start = before < 0 ? 1 : before + 3;
            operatorText = midChecked(rest, start, p1 - start);
        }
        SetCondition(kind, entry, c, pattern, operatorText.trimmed().toLower());
        last = std::max(last, p2);
    }
    // One separator character after the last ")" is skipped.
    e.Action = rightChecked(rest, rest.size() - last - 2);
}

void KovScript::SetCondition(int kind, int entry, int condition, const QString &pattern,
                             const QString &operatorText)
{
    QString normal =
        ReplaceList(operatorText, QStringLiteral("nicht#not#=!#<>#!=#--#"), QStringLiteral("-#-#-#-#-#-#"));
    normal = ReplaceList(normal, QStringLiteral("und#and#&#add#&&#++#=#"), QStringLiteral("+#+#+#+#+#+#+#"));
    const int op = normal == u"-" ? 0 : -1;
    TriggerEntry &e = Table[size_t(kind)].Entries[size_t(entry)];
    switch (condition) {
    case 1:
        e.ChannelPattern = pattern;
        e.ChannelOperator = op;
        break;
    case 2:
        e.AktivPattern = pattern;
        e.AktivOperator = op;
        break;
    default:
        e.PassivPattern = pattern;
        e.PassivOperator = op;
        break;
    }
}

void KovScript::RebuildWordList()
{
    WordMatchPatterns.clear();
    const TriggerBlock &block = Table[TriggerWordmatch];
    for (int j = 1; j <= kMaxTriggerEntries; ++j) {
        const TriggerEntry &e = block.Entries[size_t(j)];
        if (!e.PassivPattern.isEmpty())
            WordMatchPatterns.append(e.PassivPattern);
        if (e.Action.isEmpty())
            break;
    }
}
