// SPDX-License-Identifier: GPL-2.0-or-later
#include "SessionFixture.h"

#include "core/common/LocalClock.h"
#include "core/common/Version.h"
#include "core/protocol/Srv.h"
#include "core/protocol/TextMacros.h"

#include <QLocale>

namespace {

// A clock standing at 13:05:09 on 4 March 2026, whose random number is always a quarter.
class FixedClock : public LocalClock
{
public:
    // 13:05:09 is 13 * 3600 + 5 * 60 + 9 = 47109 seconds after midnight, the number the expected
    // random value is built from.
    QTime time() const override { return QTime(13, 5, 9); }
    QDate date() const override { return QDate(2026, 3, 4); }
    double random() const override { return 0.25; }
};

// The two slots differ, so a macro that looks in the other table finds no name there and fails its
// row.
constexpr int kChannel = 3;
constexpr int kDialog = 5;

// The opening part carries the /me command itself, so the expected text of the vex row begins with
// it and needs no prefix of its own.
const QString kVexOpen = QString::fromUtf16(u"/me _\u00B8,o*\u00BA\u00B0`\u00B0\u00BA*o,\u00B8,o*>");
const QString kVexClose = QString::fromUtf16(u"<*o,\u00B8,o*\u00BA\u00B0`\u00B0\u00BA*o,\u00B8_");

struct Case
{
    const char *name;
    // Chooses the function under test: true runs DialogTextMacros with a dialog slot, false runs
    // ChannelTextMacros with a channel slot.
    bool dialog;
    int slot;
    QString input;
    // {date} and {random} stand for the clock's date and random share in the user's locale.
    QString expected;
};

} // namespace

// Gives each test a session with a fixed clock, one named channel, one named dialog, two marked
// nicks and a media title, so every macro value is known beforehand.
class TextMacrosTest : public SessionBase
{
protected:
    void SetUp() override
    {
        // The base comes first, since the lines below already use the session and m_ui.
        SessionBase::SetUp();
        // The session takes ownership of the clock. Without it the time, date and random rows
        // would change from run to run.
        session().setClock(std::make_unique<FixedClock>());
        ChatSlot &channel = session().chatSlots().ChannelSlot[kChannel];
        channel.Busy = true;
        channel.Name = QStringLiteral("Lobby");
        channel.LastJoined = QStringLiteral("anna");
        session().chatSlots().DialogSlot[kDialog].Name = QStringLiteral("bert");
        m_ui->marked = QStringList{QStringLiteral("carl"), QStringLiteral("dora")};
        m_ui->media = QStringLiteral("Lied");
    }

    // The text as it goes out, the values filled in.
    QString expand(bool dialog, int slot, const QString &text)
    {
        // Expansion takes two steps: the macro function puts marks into the text and collects the
        // values here, then fill replaces the marks. The same object has to serve both steps,
        // because the marks mean nothing without its values.
        ValueText values;
        const QString marked = dialog ? DialogTextMacros(session(), text, slot, values)
                                      : ChannelTextMacros(session(), text, slot, values);
        return values.fill(marked);
    }

    static QString expected(QString text)
    {
        // 13:05:09 is 47109 seconds after midnight.
        text.replace(QStringLiteral("{random}"), LocaleNumber(47109 * 0.25, 2));
        text.replace(QStringLiteral("{date}"), QLocale().toString(QDate(2026, 3, 4), QLocale::ShortFormat));
        return text;
    }
};

TEST_F(TextMacrosTest, EachMacroWithNoWindow)
{
    // Two different numbers, so a mix-up of /kovis and /usermaxt shows up.
    session().srv().account().setClientShare(42);
    session().srv().account().setStatusValue(7);
    const QString version = ProgramVersion();
    // Macros are replaced wherever they occur, even inside a word: /names gives "Lobbys". A slot
    // of -1 or past the last one yields empty values. The meaning of /uu depends on the window:
    // the marked nicks in a channel, the partner in a dialog. A decoration word counts only at the
    // start and as a whole word, so /thx stays, and /th leaves a /time behind it unexpanded.
    const Case cases[] = {
        {"plain text", false, kChannel, QStringLiteral("hallo"), QStringLiteral("hallo")},
        {"tabs", false, kChannel, QStringLiteral("a/tabsb"), u'a' + QString(17, u'\t') + u'b'},
        {"time", false, kChannel, QStringLiteral("es ist /time"), QStringLiteral("es ist 13:05:09")},
        {"date", false, kChannel, QStringLiteral("[/date]"), QStringLiteral("[{date}]")},
        {"now", false, kChannel, QStringLiteral("/now"), QStringLiteral("13:05:09 - {date}")},
        {"random", false, kChannel, QStringLiteral("/random"), QStringLiteral("{random}")},
        {"version", false, kChannel, QStringLiteral("v/version"), u'v' + version},
        {"channel name and newest nick", false, kChannel, QStringLiteral("/name: /last"),
         QStringLiteral("Lobby: anna")},
        {"marked nicks", false, kChannel, QStringLiteral("hi /select; /uu"),
         QStringLiteral("hi carl, dora; carl, dora")},
        {"server values", false, kChannel, QStringLiteral("/kovis /usermaxt"), QStringLiteral("42 7")},
        {"media title", false, kChannel, QStringLiteral("hoere /np"), QStringLiteral("hoere Lied")},
        {"no connection: no address", false, kChannel, QStringLiteral("[/ip]"), QStringLiteral("[]")},
        {"insert", false, kChannel, QStringLiteral("/insert"), QStringLiteral("n")},
        {"slot without record", false, -1, QStringLiteral("[/name][/last]"), QStringLiteral("[][]")},
        {"slot past the last", false, 9, QStringLiteral("[/name]"), QStringLiteral("[]")},
        {"unknown words stay", false, kChannel, QStringLiteral("/foo /names /input /user"),
         QStringLiteral("/foo Lobbys /input /user")},
        {"vex", false, kChannel, QStringLiteral("/vex  hallo "),
         kVexOpen + QStringLiteral("hallo") + kVexClose},
        {"ooc", false, kChannel, QStringLiteral("/ooc bin weg"), QStringLiteral("/me [bin weg]")},
        {"think, any first character and case", false, kChannel, QStringLiteral("xTHINK hm"),
         QStringLiteral("/me .oO( hm )")},
        {"th keeps the words as typed", false, kChannel, QStringLiteral("/th um /time"),
         QStringLiteral("/me .oO( um /time )")},
        {"not a decoration word", false, kChannel, QStringLiteral("/thx a"), QStringLiteral("/thx a")},
        {"dialog partner", true, kDialog, QStringLiteral("hi /uu"), QStringLiteral("hi bert")},
        {"dialog without slot", true, -1, QStringLiteral("hi /uu"), QStringLiteral("hi ")},
        {"dialog common values", true, kDialog, QStringLiteral("/time /np /insert /version"),
         QStringLiteral("13:05:09 Lied n ") + version},
        {"dialog leaves channel words", true, kDialog, QStringLiteral("/name /last /select /kovis /usermaxt"),
         QStringLiteral("/name /last /select /kovis /usermaxt")},
        {"dialog decoration", true, kDialog, QStringLiteral("/ooc x"), QStringLiteral("/me [x]")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected text goes through expected() as well, which fills in {date} and {random};
        // rows without them pass through unchanged.
        EXPECT_EQ(expand(c.dialog, c.slot, c.input), expected(c.expected));
    }
}

// The brackets make the empty results visible and show that the macros themselves are gone.
TEST_F(TextMacrosTest, WithoutServerObjectTheServerValuesAreEmpty)
{
    EXPECT_EQ(expand(false, kChannel, QStringLiteral("[/kovis][/usermaxt][/ip]")), QStringLiteral("[][][]"));
    // Checked after the expansion, so it also catches an expansion that creates the server object
    // just to read its values.
    EXPECT_FALSE(session().hasSrv());
}

// Values from outside (a nick a stranger chose, a media title, a marked nick) go in as they are:
// never searched for another macro, and as marks, so the caller's "/input" question never sees them.
TEST_F(TextMacrosTest, OutsideValuesThatLookLikeMacrosGoInAsMarks)
{
    // Two macros in a row: a second pass over the inserted value would turn this nick into the
    // time and the media title.
    session().chatSlots().ChannelSlot[kChannel].LastJoined = QStringLiteral("/time/np");
    session().chatSlots().DialogSlot[kDialog].Name = QStringLiteral("/input");
    m_ui->marked = QStringList{QStringLiteral("/uu"), QStringLiteral("/input")};
    m_ui->media = QStringLiteral("/vex /last");
    const Case cases[] = {
        {"newest nick", false, kChannel, QStringLiteral("hi /last"), QStringLiteral("hi /time/np")},
        {"marked nicks", false, kChannel, QStringLiteral("hi /select"), QStringLiteral("hi /uu, /input")},
        {"media title", false, kChannel, QStringLiteral("/np"), QStringLiteral("/vex /last")},
        {"dialog partner", true, kDialog, QStringLiteral("/uu /np"), QStringLiteral("/input /vex /last")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ValueText values;
        const QString marked = c.dialog ? DialogTextMacros(session(), c.input, c.slot, values)
                                        : ChannelTextMacros(session(), c.input, c.slot, values);
        // The inputs hold known macros only, so a slash left here would come from a value that was
        // written into the text directly instead of as a mark.
        EXPECT_FALSE(marked.contains(u'/')) << marked.toStdString();
        EXPECT_EQ(values.fill(marked), c.expected);
    }
}

// Covers the same expansion through the server object, whose functions return the finished text,
// so the caller has no values to fill in.
TEST_F(TextMacrosTest, TheServerObjectExpandsThroughTheSession)
{
    EXPECT_EQ(session().srv().channelMacros(QStringLiteral("/name /np"), kChannel),
              QStringLiteral("Lobby Lied"));
    EXPECT_EQ(session().srv().dialogMacros(QStringLiteral("/uu um /time"), kDialog),
              QStringLiteral("bert um 13:05:09"));
}
