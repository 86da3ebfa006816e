// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ProgramFixture.h"

#include "chat/ChatSlots.h"
#include "chat/TaskWindows.h"
#include "chat/Userliste.h"
#include "chat/mChannel.h"
#include "core/chat/TaskTable.h"
#include "core/protocol/Srv.h"
#include "core/protocol/TextMacros.h"
#include "mainwin/Program.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <memory>

namespace {

// Checks how keywords such as /time, /last or /uu in a text are replaced for a channel or a
// dialog. SetUp fills channel slot 3, dialog slot 5 and two account values with known data, and a
// table then sets input against expected text. Expected texts become anchored regular expressions,
// because the time and the random number are not known beforehand. The other tests cover inserted
// values, the calls through the server object and the nicks marked in a real channel window.
struct MacroCase
{
    const char *name;
    // Chooses DialogTextMacros when true and ChannelTextMacros when false; slot then counts in the
    // matching table.
    bool dialog;
    int slot;
    QString input;
    // The expected text; {time}, {date} and {number} stand for the current values.
    QString expected;
};

QRegularExpression pattern(const QString &expected)
{
    // Escaping comes first so that brackets, dots and stars in a text are taken literally. The
    // marks are escaped by it as well, so they must be searched for in their escaped form.
    QString p = QRegularExpression::escape(expected);
    p.replace(QRegularExpression::escape(QStringLiteral("{time}")), QStringLiteral("\\d\\d:\\d\\d:\\d\\d"));
    p.replace(QRegularExpression::escape(QStringLiteral("{date}")),
              QRegularExpression::escape(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)));
    p.replace(QRegularExpression::escape(QStringLiteral("{number}")), QStringLiteral("[0-9.,]+"));
    // Anchored at both ends, so extra text in front of or behind the expected one fails the match.
    return QRegularExpression(QRegularExpression::anchoredPattern(p));
}

const QString kVexOpen = QString::fromUtf16(u"/me _\u00B8,o*\u00BA\u00B0`\u00B0\u00BA*o,\u00B8,o*>");
const QString kVexClose = QString::fromUtf16(u"<*o,\u00B8,o*\u00BA\u00B0`\u00B0\u00BA*o,\u00B8_");
const QString kVersion = QString::number(KOVRA_VERSION_MAJOR) + u'.' + QString::number(KOVRA_VERSION_MINOR);

} // namespace

class MacrosTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // The "channel values" row reads these back: /name and /last from the slot, /kovis as 42
        // and /usermaxt as 7 from the account.
        ChatSlot &channel = prog().chatSlots().ChannelSlot[3];
        channel.Busy = true;
        channel.Name = QStringLiteral("Lobby#2");
        channel.LastJoined = QStringLiteral("anna");
        prog().chatSlots().DialogSlot[5].Name = QStringLiteral("bert");
        prog().srv().account().setClientShare(42);
        prog().srv().account().setStatusValue(7);
    }
};

TEST_F(MacrosTest, KeywordsAndDecorations)
{
    // A decoration word is recognised behind any one first character, so "xooc R" becomes "/me
    // [R]", but it must end there: "/oocx R" stays as typed. The /ooc text is trimmed, and
    // keywords inside it are left alone. Slots 12 and -1 give empty values instead of failing.
    const MacroCase cases[] = {
        {"plain word", false, 3, QStringLiteral("hallo"), QStringLiteral("hallo")},
        {"time in text", false, 3, QStringLiteral("es ist /time jetzt"),
         QStringLiteral("es ist {time} jetzt")},
        {"hash kept", false, 3, QStringLiteral("a#b /date #"), QStringLiteral("a#b {date} #")},
        {"insert", false, 3, QStringLiteral("/insert"), QStringLiteral("n")},
        {"tabs", false, 3, QStringLiteral("/tabs"), QString(17, u'\t')},
        {"version", false, 3, QStringLiteral("v/version"), QStringLiteral("v") + kVersion},
        {"now", false, 3, QStringLiteral("/now"), QStringLiteral("{time} - {date}")},
        {"random", false, 3, QStringLiteral("/random"), QStringLiteral("{number}")},
        {"channel values", false, 3, QStringLiteral("/name /last /kovis /usermaxt"),
         QStringLiteral("Lobby#2 anna 42 7")},
        {"no nick list marks", false, 3, QStringLiteral("[/select][/uu]"), QStringLiteral("[][]")},
        {"slot out of range", false, 12, QStringLiteral("[/name]"), QStringLiteral("[]")},
        {"vex", false, 3, QStringLiteral("/vex hallo"), kVexOpen + QStringLiteral("hallo") + kVexClose},
        {"ooc", false, 3, QStringLiteral("/ooc  bin weg "), QStringLiteral("/me [bin weg]")},
        {"th", false, 3, QStringLiteral("/th hm"), QStringLiteral("/me .oO( hm )")},
        {"think", false, 3, QStringLiteral("/THINK hm"), QStringLiteral("/me .oO( hm )")},
        {"think alone", false, 3, QStringLiteral("/think"), QStringLiteral("/me .oO(  )")},
        {"any first character", false, 3, QStringLiteral("xooc R"), QStringLiteral("/me [R]")},
        {"decorated keeps keywords", false, 3, QStringLiteral("/ooc um /time #1"),
         QStringLiteral("/me [um /time #1]")},
        {"no decoration word", false, 3, QStringLiteral("/oocx R"), QStringLiteral("/oocx R")},
        {"dialog partner", true, 5, QStringLiteral("hi /uu"), QStringLiteral("hi bert")},
        {"dialog without slot", true, -1, QStringLiteral("hi /uu"), QStringLiteral("hi ")},
        {"dialog ignores channel words", true, 5, QStringLiteral("/name /last /select /kovis /usermaxt"),
         QStringLiteral("/name /last /select /kovis /usermaxt")},
        {"dialog time", true, 5, QStringLiteral("/time"), QStringLiteral("{time}")},
        {"dialog decoration", true, 5, QStringLiteral("/ooc x"), QStringLiteral("/me [x]")},
    };
    for (const MacroCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString result = c.dialog ? DialogTextMacros(program().session(), c.input, c.slot)
                                        : ChannelTextMacros(program().session(), c.input, c.slot);
        EXPECT_TRUE(pattern(c.expected).match(result).hasMatch()) << result.toStdString();
    }
}

TEST_F(MacrosTest, AValuePutInIsNeverSearchedForKeywords)
{
    // The last nick that joined comes from the server.
    prog().chatSlots().ChannelSlot[3].LastJoined = QStringLiteral("/ip/host/vex");
    // The inserted nick looks like keywords itself. Replacing it again would let a name from the
    // server change the user's text.
    EXPECT_EQ(ChannelTextMacros(program().session(), QStringLiteral("hallo /last"), 3),
              QStringLiteral("hallo /ip/host/vex"));
}

TEST_F(MacrosTest, ServerObjectUsesTheMacros)
{
    // This keyword needs no slot data, so the same slot number serves both calls.
    EXPECT_EQ(prog().srv().channelMacros(QStringLiteral("/insert"), 3), QStringLiteral("n"));
    EXPECT_EQ(prog().srv().dialogMacros(QStringLiteral("/insert"), 3), QStringLiteral("n"));
}

TEST_F(MacrosTest, SelectAndUuTakeTheMarkedNicksOfTheChannel)
{
    auto window = std::make_unique<mChannel>(prog().session());
    window->ChannelIndex = 3;
    // The macro finds the nick list through this table, so the slot must be the one passed to
    // ChannelTextMacros below. The table gets a bare pointer, while the unique_ptr keeps the
    // ownership.
    prog().taskWindows().setWindow(TaskChannel, 3, window.get());
    window->Userliste()->AddList(QStringLiteral("anna#0#bert#0#"), true);
    // Only one of the two nicks is marked, so anna must not turn up in the result.
    window->Userliste()->SelectItem(QStringLiteral("bert"));
    EXPECT_EQ(ChannelTextMacros(program().session(), QStringLiteral("hi /select, /uu!"), 3),
              QStringLiteral("hi bert, bert!"));
}
