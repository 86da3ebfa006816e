// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/VexRichText.h"

#include "chat/ChatLog.h"
#include "common/WebOpen.h"
#include "common/nStatus.h"
#include "core/chat/LineClassifier.h"
#include "core/platform/Ansi.h"
#include "core/platform/TickCount.h"
#include "core/protocol/Srv.h"
#include "options/aOptionen.h"
#include "support/FileSizeLimit.h"
#include "support/MarkerText.h"
#include "support/ProgramFixture.h"

#include <QFile>
#include <QFontMetrics>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <random>

namespace {

// The entries mix endings and prefixes, because both count as signs of a link. Adjacent literals
// join without a separator, so the "." closing the first piece and the "htm" opening the second
// make one entry, ".htm". SetUp splits the string at its commas.
const QString kSuffixes = QStringLiteral(".com,.net,.de,.vu,.edu,.org,.ch,.it,.fr,.uk,.us,.nl,.es,.pl,.info,."
                                         "htm,.php,.at,http:,ftp:,ftp.,.asp,.to,.tv,"
                                         "http://,.tk");

using markertext::m;

// The reverse, for readable failures.
QString shown(const QString &stored)
{
    QString out;
    // Style codes stand between pairs of character 1, so one flag is enough to tell an opening
    // marker from a closing one: character 1, "15", character 1 becomes "<15>". An unpaired marker
    // leaves an open "<" in the result. A "<" typed in the text looks the same as a marker here,
    // so tests of such text compare plainLine() instead.
    bool open = false;
    for (const QChar c : stored) {
        if (c == QChar(1)) {
            out += open ? u'>' : u'<';
            open = !open;
        } else {
            out += c;
        }
    }
    return out;
}

// Gives each test a new view on the session of a newly set up program. The view looks up suffixes,
// highlight words, user colours and option flags in the program's tables, so a test puts its
// settings there before it calls text(). Lines already shown take up a changed table only through
// REFRESHit(). Expected lines are written in the notation of shown(), with style codes in angle
// brackets.
class VexRichTextTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first because prog(), used right below, belongs to it.
        ProgramFixture::SetUp();
        prog().tables().LinkSuffixes = kSuffixes.split(u',');
        // The nickname is what the own-nick tests look for. The server name has eight characters,
        // so "Talkoria.de" comes to the eleven that the link rules treat specially when the name
        // is part of the word.
        prog().srv().account().setNickname(QStringLiteral("Me"));
        prog().srv().account().setServerName(QStringLiteral("Talkoria"));
        view = std::make_unique<VexRichText>(nullptr, &prog().session());
        // Mode 1 is the channel view, with nick clicks, user colours and highlights. Tests of a
        // dialog switch to mode 3, where these are off and links have their own style code.
        view->ViewMode = 1;
        // The size matters to the scrolling and printing tests: 40 or 60 lines must not fit into
        // 200 pixels, or the scroll bar would have no range.
        view->resize(400, 200);
    }
    void TearDown() override
    {
        // The view was built with a pointer to the session, so it has to go before the base class
        // takes the program down.
        view.reset();
        ProgramFixture::TearDown();
    }
    QStringList stored() const
    {
        // Returns the whole list, so comparing it with a list of one element also proves that
        // exactly one line was stored.
        QStringList out;
        for (int i = 0; i < view->lineCount(); ++i)
            out.append(shown(view->storedLine(i)));
        return out;
    }
    void setUserColour(const QString &nick, const QString &colour)
    {
        // The two lists run in parallel: a nick and its colour share an index, and the colour is a
        // decimal number in text form. Both must grow and shrink together. Entry i shows with
        // style code 31 + i, so the first nick gets 31 and the second 32.
        prog().tables().UsercolorsA.append(nick);
        prog().tables().UsercolorsB.append(colour);
    }
    // Where the middle of `before` + the first character of the next word lies on line 0.
    QPoint pointAfter(const QString &before) const
    {
        const QFontMetrics fm(view->surface()->viewFont());
        return QPoint(2 + fm.horizontalAdvance(before) + 2, fm.height() / 2);
    }

    // The view has no parent widget, so this pointer is its only owner. Some tests replace the
    // view halfway, and signal spies must then be made anew because they are bound to one object.
    std::unique_ptr<VexRichText> view;
};

} // namespace

// Sends one line per row through text() and checks its three results together: the stored line
// with its style codes, the links announced and the highlight words announced.
TEST_F(VexRichTextTest, LinesInStoredLinesOut)
{
    // One row: the line as received, its style code, the settings in force, and what has to come
    // out. The field expected uses the notation of shown(), while links and matched list the
    // signals in the order they arrive.
    struct Case
    {
        const char *name;
        QString line;
        int colour;
        int viewMode;
        QStringList highlights;
        bool ownNick;
        QString expected;
        QStringList links;
        QStringList matched;
    };
    const Case cases[] = {
        {"link mid-line",
         "bob: hello www.test.de world",
         11,
         1,
         {},
         false,
         "<11>bob: hello <13>www.test.de<11> world",
         {"www.test.de"},
         {}},
        {"link at the end gets a blank",
         "bob: see www.test.de",
         11,
         1,
         {},
         false,
         "<11>bob: see <13>www.test.de<11> ",
         {"www.test.de"},
         {}},
        {"two links",
         "bob: see a.com and http://b.net ok",
         11,
         1,
         {},
         false,
         "<11>bob: see <13>a.com<11> and <13>http://b.net<11> ok",
         {"a.com", "http://b.net"},
         {}},
        {"dots twice is no link", "bob: go..de now", 11, 1, {}, false, "<11>bob: go..de now", {}, {}},
        {"xx is no link", "bob: xxx.de now", 11, 1, {}, false, "<11>bob: xxx.de now", {}, {}},
        {"suffix in the first seven characters", "a.de b", 11, 1, {}, false, "<11>a.de b", {}, {}},
        {"no blank before the link", "bob:www.x.de", 11, 1, {}, false, "<11>bob:www.x.de", {}, {}},
        {"action",
         "* bob waves at www.x.org",
         14,
         1,
         {},
         false,
         "<14>* bob waves at <13>www.x.org<14> ",
         {"www.x.org"},
         {}},
        {"friend line",
         "ann: hi www.x.de",
         15,
         1,
         {},
         false,
         "<12><15>ann: hi <13>www.x.de<15> ",
         {"www.x.de"},
         {}},
        {"join line takes no links",
         "bob hat den Channel betreten www.x.de",
         5,
         1,
         {},
         false,
         "<5>bob hat den Channel betreten www.x.de",
         {},
         {}},
        {"dialog link style",
         "bob: see www.x.de ok",
         22,
         3,
         {"see"},
         false,
         "<22>bob: see <25>www.x.de<22> ok",
         {"www.x.de"},
         {}},
        {"highlight word",
         "bob: I like Pizza a lot",
         11,
         1,
         {"pizza"},
         false,
         "<11>bob: I like <12>Pizza<11> a lot",
         {},
         {"Pizza"}},
        {"highlight word beyond ASCII, in a line longer than a block",
         "bob: was für ein ÄRGER mit dem Ärger, sagt ÉVA",
         11,
         1,
         {"ärger", "éva"},
         false,
         "<11>bob: was für ein <12>ÄRGER<11> mit dem <12>Ärger<11>, sagt <12>ÉVA<11>",
         {},
         {"ÄRGER", "Ärger", "ÉVA"}},
        {"highlight inside a link stays a link",
         "bob: look www.test.de",
         11,
         1,
         {"test"},
         false,
         "<11>bob: look <13>www.test.de<11> ",
         {"www.test.de"},
         {}},
        {"own nickname",
         "bob: hello me and ME",
         11,
         1,
         {},
         true,
         "<11>bob: hello <12>me<11> and <12>ME<11>",
         {},
         {"me", "ME"}},
        {"highlight word equal to a style code",
         "bob: 11 and 12",
         11,
         1,
         {"11", "12"},
         false,
         "<11>bob: <12>11<11> and <12>12<11>",
         {},
         {"11", "12"}},
        {"empty highlight word", "bob: hello", 11, 1, {""}, false, "<11>bob: hello", {}, {}},
        {"no highlights in a dialog", "bob: Pizza", 22, 3, {"pizza"}, false, "<22>bob: Pizza", {}, {}},
        {"nick with a lone colon",
         ":bob hi www.x.de",
         11,
         1,
         {},
         false,
         "<11>:bob hi <13>www.x.de<11> ",
         {"www.x.de"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs an empty view, since the check below expects a list of exactly one line.
        view = std::make_unique<VexRichText>(nullptr, &prog().session());
        view->ViewMode = c.viewMode;
        // The tables outlive the view, so both settings are written for each row. Otherwise a row
        // would inherit the words or the flag of the one before.
        prog().tables().WordMatch = c.highlights;
        // Flag 10 turns on marking of the user's own nickname. With it set and no highlight words,
        // "me" and "ME" are still marked, because the comparison ignores case.
        prog().tables().OptionFlags[10] = c.ownNick;
        // The spies attach to the view just made, and before text(), which has already sent its
        // signals when it returns.
        QSignalSpy links(view.get(), &VexRichText::MatrixFound);
        QSignalSpy matched(view.get(), &VexRichText::WordMatched);
        view->text(c.line, c.colour);
        EXPECT_EQ(stored(), QStringList{c.expected});
        QStringList gotLinks, gotMatched;
        for (const QList<QVariant> &args : links)
            gotLinks.append(args.at(0).toString());
        // Here the word is the second argument, because the first one names the sender. The link
        // signal has them the other way round.
        for (const QList<QVariant> &args : matched)
            gotMatched.append(args.at(1).toString());
        EXPECT_EQ(gotLinks, c.links);
        EXPECT_EQ(gotMatched, c.matched);
    }
}

TEST_F(VexRichTextTest, EventsNameTheSender)
{
    QSignalSpy links(view.get(), &VexRichText::MatrixFound);
    QSignalSpy matched(view.get(), &VexRichText::WordMatched);
    prog().tables().WordMatch = {QStringLiteral("pizza")};
    view->text(QStringLiteral("bob: pizza at www.x.de"), 11);
    ASSERT_EQ(links.count(), 1);
    // The two signals name the sender differently: the link signal passes the first word with its
    // colon, the highlight signal the bare nick. Receivers that compare nicks have to allow for
    // that.
    EXPECT_EQ(links.at(0).at(1).toString(), QStringLiteral("bob:"));
    ASSERT_EQ(matched.count(), 1);
    EXPECT_EQ(matched.at(0).at(0).toString(), QStringLiteral("bob"));
}

TEST_F(VexRichTextTest, UserColours)
{
    // The entry for carl comes first on purpose. It puts Bob at index 1, so his lines take code 31
    // + 1 = 32, and removing carl later has to move that code. The nick "Bob" also matches the
    // sender "bob", so case does not count.
    setUserColour(QStringLiteral("carl"), QStringLiteral("255"));
    setUserColour(QStringLiteral("Bob"), QStringLiteral("65280"));
    view->text(QStringLiteral("bob: hi www.a.com"), 11);
    view->text(QStringLiteral("bob hat den Channel betreten"), 5);
    // The user colour follows the line's own code, and both return after a link, since the link's
    // code replaced them. The join line keeps its plain code 5 although it begins with the same
    // nick.
    EXPECT_EQ(stored(),
              (QStringList{"<11><32>bob: hi <13>www.a.com<11><32> ", "<5>bob hat den Channel betreten"}));
    // 65280 is 255 times 256, which puts the full value into the green part alone.
    EXPECT_EQ(view->surface()->style(32).colour, QColor(0, 255, 0));
    // User colours show with the attributes of normal text.
    EXPECT_EQ(view->surface()->style(32).bold, view->surface()->style(11).bold);

    // Not in a dialog view.
    VexRichText dialog(nullptr, &prog().session());
    dialog.ViewMode = 3;
    dialog.text(QStringLiteral("bob: hi"), 22);
    EXPECT_EQ(shown(dialog.storedLine(0)), QStringLiteral("<22>bob: hi"));

    // Removing a colour moves the later ones down; adding one colours the lines already shown.
    prog().tables().UsercolorsA.removeAt(0);
    // Both lists lose entry 0 so that they stay in step. Bob moves from index 1 to 0 and his code
    // from 32 to 31.
    prog().tables().UsercolorsB.removeAt(0);
    // The call names the nick that was removed and the index it had. The stored codes of lines
    // already shown have to be renumbered, or Bob's line would keep pointing at style 32.
    view->REFRESHit(QStringLiteral("carl"), 0, QString(), false);
    EXPECT_EQ(stored().at(0), QStringLiteral("<11><31>bob: hi <13>www.a.com<11><31> "));
    prog().tables().UsercolorsA.clear();
    prog().tables().UsercolorsB.clear();
    view->REFRESHit(QStringLiteral("Bob"), 0, QString(), false);
    // With the last colour gone the extra code disappears at both places, at the start of the line
    // and after the link.
    EXPECT_EQ(stored().at(0), QStringLiteral("<11>bob: hi <13>www.a.com<11> "));
}

// With the stamp in front, the shown line starts with "[" and no longer with the nick. The colour
// still has to be found, so the nick must come from the text as it was received.
TEST_F(VexRichTextTest, TimeStampKeepsTheNickFromTheLineAsReceived)
{
    prog().consoleState().TimeStamp = true;
    setUserColour(QStringLiteral("bob"), QStringLiteral("255"));
    view->text(QStringLiteral("bob: hi"), 11);
    // The time itself cannot be foreseen, so the pattern checks only its form. The anchors at both
    // ends make sure that nothing else was added to the line.
    const QRegularExpression form(QStringLiteral("^<11><31>\\[\\d\\d:\\d\\d:\\d\\d\\] bob: hi$"));
    EXPECT_TRUE(form.match(stored().at(0)).hasMatch()) << stored().at(0).toStdString();
}

TEST_F(VexRichTextTest, HighlightsSkipTheTimeStamp)
{
    prog().consoleState().TimeStamp = true;
    // Every digit a stamp can hold; only the text's own "11" is marked.
    QStringList digits;
    // Runs from "00" to "59", padded to two digits, so whatever hour, minute and second the stamp
    // shows, each is among the highlight words.
    for (int d = 0; d < 60; ++d)
        digits.append(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    // The colon and the bracket would hit the punctuation of the stamp. The colon would also hit
    // the one behind "bob", which stays unmarked too because the nick part is not searched.
    prog().tables().WordMatch = digits + QStringList{QStringLiteral(":"), QStringLiteral("[")};
    QSignalSpy matched(view.get(), &VexRichText::WordMatched);
    view->text(QStringLiteral("bob: 11 Uhr"), 11);
    const QRegularExpression form(QStringLiteral("^<11>\\[\\d\\d:\\d\\d:\\d\\d\\] bob: <12>11<11> Uhr$"));
    EXPECT_TRUE(form.match(stored().at(0)).hasMatch()) << stored().at(0).toStdString();
    // Exactly one signal is expected: a mark suppressed in the display but still announced would
    // raise the count here.
    ASSERT_EQ(matched.count(), 1);
    EXPECT_EQ(matched.at(0).at(1).toString(), QStringLiteral("11"));
    // A rebuild keeps the stamp unmarked too.
    view->REFRESHit(QString(), -1, QString(), false);
    EXPECT_TRUE(form.match(stored().at(0)).hasMatch()) << stored().at(0).toStdString();
}

// A line can reach the display in two ways, appended by text() or built again by REFRESHit(). The
// test takes a snapshot after the first way and demands the same stored lines, plain text, runs
// and style colours after the second.
TEST_F(VexRichTextTest, AppendAndRebuildShowTheSame)
{
    setUserColour(QStringLiteral("bob"), QStringLiteral("255"));
    prog().tables().WordMatch = {QStringLiteral("pizza"), QStringLiteral("x")};
    prog().tables().OptionFlags[10] = true;
    // The lines cover the different treatments: highlight with link, own nick, action, join line,
    // the user's own line, and text that looks like RTF and HTML.
    const QList<QPair<QString, int>> lines = {
        {"bob: pizza at www.x.de now", 11},
        {"ann: me too http://y.com", 15},
        {"* bob dances", 14},
        {"bob hat den Channel betreten", 5},
        {"Me: hi bob", 15},
        {"carl: {\\par} <b>", 11},
    };
    for (const auto &l : lines)
        view->text(l.first, l.second);
    const QStringList appended = stored();
    QList<QList<RichText::Run>> runs;
    QStringList plain;
    for (int i = 0; i < view->lineCount(); ++i) {
        runs.append(view->surface()->runs(i));
        plain.append(view->surface()->plainLine(i));
    }
    QList<QColor> colours;
    for (int code = 0; code < view->surface()->styleCount(); ++code)
        colours.append(view->surface()->style(code).colour);

    // An empty nick, index -1 and an empty word ask for a full rebuild without naming a single
    // change.
    view->REFRESHit(QString(), -1, QString(), false);
    EXPECT_EQ(stored(), appended);
    for (int i = 0; i < view->lineCount(); ++i) {
        EXPECT_EQ(view->surface()->plainLine(i), plain.at(i));
        const QList<RichText::Run> again = view->surface()->runs(i);
        // This has to be an ASSERT, because the loop below uses one index for both lists and would
        // run past the end of the shorter one.
        ASSERT_EQ(again.size(), runs.at(i).size());
        for (int r = 0; r < again.size(); ++r) {
            EXPECT_EQ(again[r].start, runs[i][r].start);
            EXPECT_EQ(again[r].length, runs[i][r].length);
            EXPECT_EQ(again[r].code, runs[i][r].code);
        }
    }
    for (int code = 0; code < view->surface()->styleCount(); ++code)
        EXPECT_EQ(view->surface()->style(code).colour, colours.at(code));

    // A highlight word added later marks the lines already shown; removing it unmarks them.
    prog().tables().WordMatch = {QStringLiteral("dances")};
    // The table is changed first, then the call names the word, with true for one that was added
    // and false for one that was removed.
    view->REFRESHit(QString(), -1, QStringLiteral("dances"), true);
    EXPECT_EQ(stored().at(2), QStringLiteral("<14>* bob <12>dances<14>"));
    prog().tables().WordMatch.clear();
    view->REFRESHit(QString(), -1, QStringLiteral("dances"), false);
    EXPECT_EQ(stored().at(2), QStringLiteral("<14>* bob dances"));
}

TEST_F(VexRichTextTest, HostileTextShowsLiterally)
{
    // The words are picked to collide with the stored form: "11" is also the style code of these
    // lines, an empty word could match at any position, and "\par" is an RTF control word.
    prog().tables().WordMatch = {QStringLiteral("11"), QString(), QStringLiteral("\\par")};
    view->text(QStringLiteral("ann: first line"), 11);
    // Kept for the last check of the test, which proves that none of the later lines changed one
    // already stored.
    const QString first = view->storedLine(0);
    const QStringList hostile = {"\\",          "{",          "}",     "\\par",  "<b>",
                                 "<img src=x>", "{\\rtf1 x}", "&amp;", "</span>"};
    // Starts at 1 for the line above. Each text must add exactly one line, so a piece read as a
    // paragraph break or swallowed as markup shows up in the count.
    int n = 1;
    for (const QString &h : hostile) {
        view->text(QStringLiteral("bob: ") + h + QStringLiteral(" end"), 11);
        ++n;
        EXPECT_EQ(view->lineCount(), n) << h.toStdString();
        EXPECT_EQ(view->surface()->plainLine(n - 1), QStringLiteral("bob: ") + h + QStringLiteral(" end"));
    }
    // Characters 1 and 0 are removed from incoming text, since a pair of character 1 would
    // otherwise read as a style code. The "12" between them stays as ordinary text, which gives
    // "a12bc".
    view->text(QStringLiteral("bob: a") + QChar(1) + QStringLiteral("12") + QChar(1) + QStringLiteral("b") +
                   QChar(0) + QStringLiteral("c"),
               11);
    EXPECT_EQ(view->surface()->plainLine(view->lineCount() - 1), QStringLiteral("bob: a12bc"));
    EXPECT_EQ(shown(view->storedLine(view->lineCount() - 1)), QStringLiteral("<11>bob: a12bc"));
    // A line that is empty once its marker is removed still counts as a line and holds nothing but
    // its style code.
    view->text(QString(QChar(1)), 11);
    EXPECT_EQ(shown(view->storedLine(view->lineCount() - 1)), QStringLiteral("<11>"));
    view->text(QStringLiteral("a:b:c: d"), 11);
    EXPECT_EQ(view->surface()->plainLine(view->lineCount() - 1), QStringLiteral("a:b:c: d"));
    // The highlight "11" marks text only, never a marker.
    view->text(QStringLiteral("bob: 11"), 11);
    EXPECT_EQ(shown(view->storedLine(view->lineCount() - 1)), QStringLiteral("<11>bob: <12>11<11>"));
    EXPECT_EQ(view->storedLine(0), first);
}

TEST_F(VexRichTextTest, NoInputLoopsGrowsOrLosesLines)
{
    // Words of a single character hit nearly everywhere, and the empty one could match without
    // moving forward. Together they put the search loop under the most strain.
    prog().tables().WordMatch = {QStringLiteral("."), QStringLiteral(":"), QStringLiteral("1"), QString(),
                                 QStringLiteral("de")};
    prog().tables().OptionFlags[10] = true;
    setUserColour(QStringLiteral("bob"), QStringLiteral("255"));
    const QStringList pieces = {
        " ",   ":",  ".",           "#",     "x", "xx", "..", ".de",  "http:",           "www.",
        "bob", "Me", "11",          "\\par", "{", "}",  "<",  "\x01", QString(QChar(0)), "ü",
        "€",   "中", "http://a.com"};
    // The seed is fixed and the output of mt19937 is laid down by the standard, so each run
    // produces the same 400 lines and a failure can be repeated.
    std::mt19937 rng(1234);
    // Besides the codes of normal lines the list has 31, which belongs to the first user colour,
    // and 99, which no other test here uses.
    const int colours[] = {5, 11, 12, 13, 14, 15, 16, 22, 25, 26, 31, 99};
    QStringList expectedPlain;
    for (int i = 0; i < 400; ++i) {
        QString line;
        // Gives 0 to 11 pieces, so empty lines occur as well.
        const int count = int(rng() % 12);
        for (int k = 0; k < count; ++k)
            line += pieces.at(int(rng() % pieces.size()));
        view->text(line, colours[rng() % std::size(colours)]);
        // Works out the expected text independently of the view: the input without characters 1
        // and 0, the only two in these pieces that the view drops.
        QString plain = line;
        plain.remove(QChar(1));
        plain.remove(QChar(0));
        ASSERT_EQ(view->lineCount(), i + 1) << line.toStdString();
        const QString got = view->surface()->plainLine(i);
        // A link at the very end gains one blank; nothing else changes.
        EXPECT_TRUE(got == plain || got == plain + u' ') << line.toStdString() << " -> " << got.toStdString();
        // Keeps what the view really showed, including a blank added after a link. The loops below
        // compare with it twice, after all lines are in and after a rebuild, so a late change to
        // an early line is noticed.
        expectedPlain.append(got);
    }
    for (int i = 0; i < expectedPlain.size(); ++i)
        EXPECT_EQ(view->surface()->plainLine(i), expectedPlain.at(i));
    view->REFRESHit(QString(), -1, QString(), false);
    for (int i = 0; i < expectedPlain.size(); ++i)
        EXPECT_EQ(view->surface()->plainLine(i), expectedPlain.at(i));
}

TEST_F(VexRichTextTest, LongLinesFullOfLinksAndWords)
{
    prog().tables().WordMatch = {QStringLiteral("de"), QStringLiteral("a")};
    QSignalSpy links(view.get(), &VexRichText::MatrixFound);
    // Makes 9 + 20000 * 5 = 100009 characters, with a link at each fifth one. A scan that started
    // over after each link would take far too long here.
    const QString line = QStringLiteral("bob: see ") + QStringLiteral("a.de ").repeated(20000);
    view->text(line, 11);
    ASSERT_EQ(view->lineCount(), 1);
    // The display ends after 8192 characters and a mark, yet the check below still expects all
    // 20000 link signals. So links are searched in the whole line, not just in the part that is
    // shown.
    EXPECT_EQ(view->surface()->plainLine(0), line.left(8192) + QStringLiteral(" \u2026 [gekürzt]"));
    EXPECT_EQ(links.count(), 20000);
    // Segment 0 is "bob: see " and segment 1 the first link. It must be in one piece, although
    // both highlight words, "de" and "a", occur in it.
    const QList<RichMarkup::Segment> segs = RichMarkup::parse(view->storedLine(0));
    EXPECT_EQ(segs.at(1), (RichMarkup::Segment{VexRichText::ColourLink, QStringLiteral("a.de")}));
}

TEST_F(VexRichTextTest, KeepsTheNewestTwentyThousandLines)
{
    // Sends 20005 lines, numbered 0 to 20004. The five oldest have to go, which leaves "bob: 5" at
    // the top and "bob: 20004" at the end.
    for (int i = 0; i < VexRichText::kMaxLines + 5; ++i)
        view->text(QStringLiteral("bob: ") + QString::number(i), 11);
    EXPECT_EQ(view->lineCount(), 20000);
    EXPECT_EQ(view->surface()->plainLine(0), QStringLiteral("bob: 5"));
    // The rebuild must work from the lines that were kept: it may neither bring back dropped ones
    // nor lose others.
    view->REFRESHit(QString(), -1, QString(), false);
    EXPECT_EQ(view->lineCount(), 20000);
    EXPECT_EQ(view->surface()->plainLine(0), QStringLiteral("bob: 5"));
    EXPECT_EQ(view->surface()->plainLine(19999), QStringLiteral("bob: 20004"));
}

TEST_F(VexRichTextTest, ClearStartsAfresh)
{
    view->text(QStringLiteral("bob: one"), 11);
    // After clearing, the next line has to be stored at index 0 as in a new view, with nothing
    // left over from the line before.
    view->Clear();
    EXPECT_EQ(view->lineCount(), 0);
    view->text(QStringLiteral("bob: two"), 11);
    EXPECT_EQ(stored(), QStringList{"<11>bob: two"});
}

TEST_F(VexRichTextTest, MarkerHelpers)
{
    QString marker = QChar(1) + QStringLiteral("15") + QChar(1);
    // The helper returns the number and also changes its argument: the two markers are removed and
    // "15" remains.
    EXPECT_EQ(VexRichText::GInt(marker), 15);
    EXPECT_EQ(marker, QStringLiteral("15"));
    QString bad = QStringLiteral("x");
    // Text that is no number gives 0, so callers cannot tell it from a real 0.
    EXPECT_EQ(VexRichText::GInt(bad), 0);
    QString word = m("<13>www.x.de<11>");
    // The style codes at both ends are removed, from the argument as well as from the result.
    EXPECT_EQ(VexRichText::URLParsing(word), QStringLiteral("www.x.de"));
    EXPECT_EQ(word, QStringLiteral("www.x.de"));
    // A marker without a partner has no code to read. The result is empty, and the search for the
    // closing marker must stop at the end of the string.
    QString junk = QString(QChar(1));
    EXPECT_EQ(VexRichText::URLParsing(junk), QString());
}

TEST_F(VexRichTextTest, NickListAndNickTest)
{
    prog().tables().OptionFlags[8] = true;
    // Text containing "#" is taken as a list of nicks: it is stored in lower case, with one "#" at
    // each end and without the empty entries that "##" would make.
    view->UserJoin(QStringLiteral("Bob#Ann##"));
    EXPECT_EQ(view->nickList(), QStringLiteral("#bob#ann#"));
    view->UserJoin(QStringLiteral("Carl"));
    // The nick is already there as "Carl", so nothing is added. A single nick keeps its spelling,
    // but the check for duplicates ignores case.
    view->UserJoin(QStringLiteral("carl"));
    // A part between two colons is cut out, colons included: "Da:xx:ve" becomes "Dave". The single
    // colon of "Ed:" in the next call encloses nothing and stays.
    view->UserJoin(QStringLiteral("Da:xx:ve"));
    view->UserJoin(QStringLiteral("Ed:"));
    EXPECT_EQ(view->nickList(), QStringLiteral("#bob#ann#Carl#Dave#Ed:#"));

    struct Case
    {
        const char *word;
        int viewMode;
        bool option;
        bool expected;
    };
    // A word counts as a nick only if it is in the list, flag 8 is set and the view is not a
    // dialog. A blank and an empty word must fail too, although the list is one string in which a
    // plain search might find them.
    const Case cases[] = {
        {"bob", 1, true, true},   {"BOB", 1, true, true},  {"carl", 1, true, true}, {"bob", 3, true, false},
        {"bob", 1, false, false}, {"zed", 1, true, false}, {" ", 1, true, false},   {"", 1, true, false},
    };
    for (const Case &c : cases) {
        view->ViewMode = c.viewMode;
        prog().tables().OptionFlags[8] = c.option;
        EXPECT_EQ(view->UserProof(QString::fromUtf8(c.word)), c.expected) << c.word << " " << c.viewMode;
    }
    view->ViewMode = 1;
    prog().tables().OptionFlags[8] = true;
    view->UserJoin(QStringLiteral("#Me#bob#"));
    // The user's own nickname fails the test even though it is in the list, again regardless of
    // case.
    EXPECT_FALSE(view->UserProof(QStringLiteral("me")));
}

TEST_F(VexRichTextTest, WordsAndLinks)
{
    const struct
    {
        const char *word;
        const char *clean;
    } clean[] = {{"bob,", "bob"}, {"bob:,#", "bob"}, {" ", " "}, {",", ""}, {"a,b", "a,b"}};
    for (const auto &c : clean)
        EXPECT_EQ(VexRichText::CleanWord(QString::fromUtf8(c.word)), QString::fromUtf8(c.clean)) << c.word;

    const struct
    {
        const char *word;
        const char *link;
    } links[] = {
        {"(http://a.de)", "http://a.de"},
        {"see:www.a.de,", "www.a.de"},
        {"www.a.de..", "www.a.de."},
        {"www.sex.de", ""},
        {"Talkoria.de", ""},
        {"x.Talkoria.de", "x.Talkoria.de"},
    };
    for (const auto &c : links) {
        // URLCheck() changes the string it is given, so it needs a variable of its own and not a
        // temporary.
        QString w = QString::fromUtf8(c.word);
        EXPECT_EQ(view->URLCheck(w, false), QString::fromUtf8(c.link)) << c.word;
    }
    // One of the words above is a blocked address, but false as the second argument asks for a
    // silent check. With true, the next call shows the warning box and empties the word.
    EXPECT_TRUE(m_boxes.empty());
    QString blocked = QStringLiteral("www.ficken.de");
    view->URLCheck(blocked, true);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Sicherung"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Diese URL ist gesperrt. Sie ist als unseriös eingestuft."));
    EXPECT_TRUE(blocked.isEmpty());

    // Before the server has named itself, no word of eleven characters is a link.
    prog().srv().account().setServerName(QString());
    QString eleven = QStringLiteral("www.abc.com");
    // This address has eleven characters and a listed suffix, so it is the missing server name
    // alone that turns it away.
    EXPECT_EQ(view->URLCheck(eleven, false), QString());
}

TEST_F(VexRichTextTest, ClicksOnNicksAndLinks)
{
    view->show();
    // Mouse positions mean nothing until the window is on the screen and has its final layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    prog().tables().OptionFlags[8] = true;
    // Clicks on a nick need both flag 8 and the nick in the list. Without either, "bob:" would be
    // an ordinary word.
    view->UserJoin(QStringLiteral("#bob#"));
    view->text(QStringLiteral("bob: see www.x.de now"), 11);
    // Brings the new line to its place now, since the clicks below rely on where its words are.
    view->surface()->flush();
    // In a scroll area the viewport receives the mouse events, so they are sent there and not to
    // the surface itself.
    QWidget *surface = view->surface()->viewport();

    QSignalSpy nick(view.get(), &VexRichText::NickClick);
    QSignalSpy dnick(view.get(), &VexRichText::USERKlickD);
    QSignalSpy rnick(view.get(), &VexRichText::USERMouseR);
    QSignalSpy down(view.get(), &VexRichText::ButtonDown);
    QSignalSpy plain(view.get(), &VexRichText::PlainClick);
    QSignalSpy open(view.get(), &VexRichText::openUrlRequested);

    const QPoint onNick = pointAfter(QString());
    QTest::mouseClick(surface, Qt::LeftButton, {}, onNick);
    ASSERT_EQ(nick.count(), 1);
    EXPECT_EQ(nick.at(0).at(0).toString(), QStringLiteral("bob"));
    EXPECT_EQ(down.count(), 1);
    // The argument is the button's number: 1 for the left one here, 2 for the right one at the end
    // of the test.
    EXPECT_EQ(down.at(0).at(0).toInt(), 1);
    EXPECT_GE(plain.count(), 1);
    EXPECT_EQ(open.count(), 0);

    QTest::mouseDClick(surface, Qt::LeftButton, {}, onNick);
    ASSERT_EQ(dnick.count(), 1);
    EXPECT_EQ(dnick.at(0).at(0).toString(), QStringLiteral("bob"));

    down.clear();
    QTest::mousePress(surface, Qt::RightButton, {}, onNick);
    ASSERT_EQ(rnick.count(), 1);
    // A right press on a nick also selects the word, and the selection keeps the colon. It
    // replaces the general button signal, so the count checked next has to stay 0.
    EXPECT_EQ(view->Markierung(), QStringLiteral("bob:"));
    EXPECT_EQ(down.count(), 0);
    QTest::mouseRelease(surface, Qt::RightButton, {}, onNick);

    QTest::mouseClick(surface, Qt::LeftButton, {}, pointAfter(QStringLiteral("bob: see ")));
    ASSERT_EQ(open.count(), 1);
    // The signal carries the address as it stands in the line, while the desktop gets the redirect
    // address checked below.
    EXPECT_EQ(open.at(0).at(0).toString(), QStringLiteral("www.x.de"));
    // The link reaches the desktop through the community's redirect page.
    EXPECT_EQ(m_opened, QStringList{RedirectAddress(QStringLiteral("www.x.de"))});

    // The view of a dialog knows no nicks: a right press is a plain button press.
    view->ViewMode = 3;
    rnick.clear();
    down.clear();
    nick.clear();
    QTest::mousePress(surface, Qt::RightButton, {}, onNick);
    QTest::mouseRelease(surface, Qt::RightButton, {}, onNick);
    QTest::mouseClick(surface, Qt::LeftButton, {}, onNick);
    EXPECT_EQ(rnick.count(), 0);
    EXPECT_EQ(nick.count(), 0);
    // The left click that follows may report a press too, so only a minimum is required. The first
    // entry belongs to the right press.
    ASSERT_GE(down.count(), 1);
    EXPECT_EQ(down.at(0).at(0).toInt(), 2);
}

TEST_F(VexRichTextTest, ClickOnABlockedLinkWarns)
{
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // The suffix makes the word a link for the display, and the block list is asked only on the
    // click. The user sees the warning box, and no signal to open the address goes out.
    view->text(QStringLiteral("bob: see www.sex.de now"), 11);
    view->surface()->flush();
    QSignalSpy open(view.get(), &VexRichText::openUrlRequested);
    QTest::mouseClick(view->surface()->viewport(), Qt::LeftButton, {},
                      pointAfter(QStringLiteral("bob: see ")));
    EXPECT_EQ(open.count(), 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Sicherung"));
}

TEST_F(VexRichTextTest, TheServersOwnNameIsNoLink)
{
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Eleven characters holding the server's name: no link, though ".de" is a suffix.
    view->text(QStringLiteral("bob: see Talkoria.de now"), 11);
    view->surface()->flush();
    QWidget *surface = view->surface()->viewport();
    QSignalSpy open(view.get(), &VexRichText::openUrlRequested);
    const QPoint onWord = pointAfter(QStringLiteral("bob: see "));
    // Moving over the word first checks the pointer's shape: a hand would promise a link that the
    // click does not open.
    QTest::mouseMove(surface, onWord);
    EXPECT_EQ(surface->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(surface, Qt::LeftButton, {}, onWord);
    EXPECT_EQ(open.count(), 0);
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(VexRichTextTest, ScrollHaltKeepsTheReaderInPlace)
{
    QSignalSpy state(view.get(), &VexRichText::ScrollState);
    // Sixty lines are far more than the view can show, so the scroll bar has a range and its end
    // differs from its start.
    for (int i = 0; i < 60; ++i)
        view->text(QStringLiteral("bob: line ") + QString::number(i), 11);
    view->surface()->flush();
    QScrollBar *bar = view->surface()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());

    view->ScrollIt();
    EXPECT_TRUE(view->scrollHalted());
    ASSERT_EQ(state.count(), 1);
    // The signal tells whether the view scrolls along, so halting it sends false.
    EXPECT_FALSE(state.at(0).at(0).toBool());
    bar->setValue(3);
    for (int i = 0; i < 30; ++i)
        view->text(QStringLiteral("bob: more"), 11);
    EXPECT_EQ(view->surface()->firstVisibleLine(), 3);

    view->Scroll(false);
    EXPECT_TRUE(state.at(1).at(0).toBool());
    // Letting go of the halt jumps to the newest line at once, without waiting for another line or
    // a flush.
    EXPECT_EQ(bar->value(), bar->maximum());
    view->text(QStringLiteral("bob: newest"), 11);
    view->surface()->flush();
    EXPECT_EQ(bar->value(), bar->maximum());

    // A full rebuild ends with the newest line in view, also while halted.
    view->Scroll(true);
    // Moves to the very top, so that the jump to the end made by the rebuild cannot be missed.
    bar->setValue(0);
    view->REFRESHit(QString(), -1, QString(), false);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(VexRichTextTest, ChatLogs)
{
    // Called at the start because a later step reads the message about a failed write from the
    // console.
    prog().console();
    prog().tables().WordMatch.clear();
    // Holds the characters with a meaning in RTF (backslash, braces) and in HTML (angle brackets,
    // ampersand, both quotes). Each format must escape its own and leave the others as they are.
    view->text(QStringLiteral("bob: a\\b {c} <b>&\"'"), 11);
    view->text(QStringLiteral("ann: Grüße € 中 www.x.de"), 11);
    const QString rtf = m_dir->filePath(QStringLiteral("log.rtf"));
    const QString html = m_dir->filePath(QStringLiteral("log.html"));
    const QString text = m_dir->filePath(QStringLiteral("log.txt"));

    // Before the first Save() there is no file name and kind to repeat, so SaveT() reports failure
    // and creates nothing.
    EXPECT_FALSE(view->SaveT());
    EXPECT_FALSE(QFile::exists(rtf));

    ASSERT_TRUE(view->Save(text, ChatLog::Plain));
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    // The file uses code page 1252: FC and DF are the umlaut and the sharp s, 80 is the euro sign,
    // and the Chinese character has no place there and becomes "?". The literal is split after
    // \xDF because the "e" behind it would be read as another hex digit. The blank added after the
    // link is saved too.
    EXPECT_EQ(t.readAll(), QByteArray("bob: a\\b {c} <b>&\"'\r\nann: Gr\xFC\xDF"
                                      "e \x80 ? www.x.de \r\n"));
    t.close();

    ASSERT_TRUE(view->Save(html, ChatLog::Html));
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = h.readAll().split('\n');
    ASSERT_EQ(lines.size(), 9); // eight lines, each ending in CR LF
    EXPECT_EQ(lines[0], QByteArray("<HTML>\r"));
    EXPECT_EQ(lines[2], QByteArray("<TITLE>Kovra Logfile</TITLE>\r"));
    EXPECT_EQ(lines[7], QByteArray("</HTML>\r"));
    // All chat lines are in this one line of the page, the sixth.
    const QByteArray body = lines[5];
    EXPECT_TRUE(body.contains("bob: a\\b {c} &lt;b&gt;&amp;&quot;&#39;")) << body.toStdString();
    // Characters beyond ASCII are written as decimal references, so none is lost: 8364 is the euro
    // sign and 20013 the Chinese character that the plain file had to replace.
    EXPECT_TRUE(body.contains("Gr&#252;&#223;e &#8364; &#20013; ")) << body.toStdString();
    EXPECT_FALSE(body.contains("<b>"));
    h.close();

    ASSERT_TRUE(view->Save(rtf, ChatLog::Rtf));
    QFile r(rtf);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    const QByteArray doc = r.readAll();
    EXPECT_TRUE(doc.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(doc.endsWith("}\r\n"));
    EXPECT_TRUE(doc.contains("bob: a\\\\b \\{c\\} <b>&\"'\\par")) << doc.toStdString();
    EXPECT_TRUE(doc.contains("Gr\\'fc\\'dfe \\'80 \\u20013? ")) << doc.toStdString();
    EXPECT_TRUE(doc.contains("\\cf14\\ul www.x.de")) << doc.toStdString();
    // Braces must balance once the escaped ones are set aside. Those are part of the raw counts,
    // so the escaped closing ones are taken off and the escaped opening ones moved to the other
    // side of the equation.
    EXPECT_EQ(doc.count('{'), doc.count('}') - doc.count("\\}") + doc.count("\\{"));
    r.close();

    // SaveT writes the remembered kind again, now with the new line.
    view->text(QStringLiteral("bob: later"), 11);
    EXPECT_TRUE(view->SaveT());
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    // The closing brace of the document follows the last line directly. The automatic log has to
    // write over this brace when it adds a line.
    EXPECT_TRUE(r.readAll().contains("bob: later\\par}"));
    r.close();

    // AutoSave adds every line once the event loop has handled it.
    view->AutoSave = true;
    view->text(QStringLiteral("bob: auto"), 11);
    QCoreApplication::processEvents();
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    // The earlier last line is now followed by the formatting of the next one and no longer by the
    // closing brace, so the new line went inside the document. The check after it finds the brace
    // again at the very end.
    EXPECT_TRUE(r.readAll().contains("bob: later\\par\\plain\\fs")) << doc.toStdString();
    r.close();
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    EXPECT_TRUE(r.readAll().endsWith("bob: auto\\par}\r\n"));
    r.close();
    view->AutoSave = false;

    // A failed write is reported.
    EXPECT_FALSE(view->Save(m_dir->filePath(QStringLiteral("missing/folder/log.txt")), ChatLog::Plain));
    EXPECT_TRUE(consoleText().contains(QStringLiteral("---Chatlog konnte nicht gespeichert werden")));
    // A kind outside 1..3 leaves an empty file.
    ASSERT_TRUE(view->Save(text, 7));
    EXPECT_EQ(QFile(text).size(), 0);
}

// Control characters from a sender never reach a log: every format, saved whole or written line
// by line, carries them as the view shows them, and no control byte but tab and the line ends.
TEST_F(VexRichTextTest, LogsCarryNoControlCharactersFromTheSender)
{
    prog().tables().WordMatch.clear();
    // Contains bell, escape, vertical tab, CR, LF, delete and two characters from the range 80 to
    // 9F, with a tab among them that is allowed to stay.
    const QString hostile = QStringLiteral("bob: a\u0007b\u001b[2Jc\u007fd\u000be\rf\ng\th\u0081\u009b31mi");
    const QString fffd(QChar::ReplacementCharacter);
    // Each of the eight control characters becomes one replacement character, CR and LF included,
    // so the text keeps its length and stays on one line. This variable hides the function shown()
    // for the rest of the test.
    const QString shown = QStringLiteral("bob: a") + fffd + u'b' + fffd + QStringLiteral("[2Jc") + fffd +
                          u'd' + fffd + u'e' + fffd + u'f' + fffd + QStringLiteral("g\th") + fffd + fffd +
                          QStringLiteral("31mi");
    struct Row
    {
        int kind;
        bool automatic;
    };
    const Row rows[] = {{ChatLog::Plain, false}, {ChatLog::Plain, true}, {ChatLog::Html, false},
                        {ChatLog::Html, true},   {ChatLog::Rtf, false},  {ChatLog::Rtf, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << (row.automatic ? " automatic" : " saved"));
        const QString path =
            m_dir->filePath(QStringLiteral("steuer-%1-%2.log").arg(row.kind).arg(row.automatic));
        view->Clear();
        if (row.automatic) {
            // The automatic rows save a harmless line first, so that the text under test goes
            // through the code that appends to a file and not through the full save.
            view->text(QStringLiteral("bob: vorher"), 11);
            ASSERT_TRUE(view->Save(path, row.kind));
            view->AutoSave = true;
            view->text(hostile, 11);
            QCoreApplication::processEvents();
            view->AutoSave = false;
        } else {
            view->text(hostile, 11);
            ASSERT_TRUE(view->Save(path, row.kind));
        }
        EXPECT_EQ(view->surface()->plainLine(view->lineCount() - 1), shown);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The bytes are decoded first, because in code page 1252 many bytes from 80 to 9F are
        // printable characters, such as 80 for the euro sign. Looking at raw bytes would raise
        // false alarms.
        for (const QChar c : Ansi::decode(bytes)) {
            const ushort u = c.unicode();
            EXPECT_FALSE((u < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || (u >= 0x7F && u <= 0x9F))
                << "control character " << u;
        }
        // Only the plain kind holds the text unescaped, so only there can the whole line be
        // compared directly.
        if (row.kind == ChatLog::Plain) {
            EXPECT_TRUE(bytes.contains(Ansi::encode(shown) + "\r\n")) << bytes.toStdString();
        }
    }
}

// The automatic log grows by small writes behind the lines: a line is in the file a quarter of
// a second after it came at the latest, and whenever someone opens the file, also between
// writes, it is the whole document a full save of the lines written so far gives.
TEST_F(VexRichTextTest, AutomaticLogAddsEachLineAndKeepsWhatTheViewDrops)
{
    // With the clock frozen, the gap between two writes passes only when the test moves it on. The
    // result does not depend on the speed of the machine.
    TickCount::freezeForTest();
    // The guard also runs when an ASSERT leaves the test early, so the tests after this one get
    // the real clock back.
    const auto thaw = qScopeGuard([] { TickCount::resetForTest(); });
    const auto fileBytes = [](const QString &path) {
        QFile f(path);
        // A file that cannot be opened gives a text that no log contains, so it is not mistaken
        // for an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    };
    prog().tables().WordMatch.clear();
    for (const int kind : {int(ChatLog::Rtf), int(ChatLog::Html), int(ChatLog::Plain)}) {
        SCOPED_TRACE(kind);
        const QString path = m_dir->filePath(QStringLiteral("auto-%1.log").arg(kind));
        view->Clear();
        view->text(QStringLiteral("bob: {erste} <Zeile>"), 11);
        ASSERT_TRUE(view->Save(path, kind));
        view->AutoSave = true;
        for (const QString &line :
             {QStringLiteral("ann: zwei \\ drei"), QStringLiteral("bob: Grüße www.x.de")}) {
            view->text(line, 11);
            TickCount::advanceForTest(VexRichText::kLogWriteGapMs);
            const QByteArray written = ChatLog::fileBytes(*view->surface(), kind);
            // The file is compared with the bytes of a full save after each line, not just at the
            // end. An unclosed RTF or HTML document between two writes would therefore fail.
            EXPECT_TRUE(QTest::qWaitFor([&] { return fileBytes(path) == written; }))
                << fileBytes(path).toStdString();
        }
        view->AutoSave = false;
    }

    // Lines that come within the gap wait for it; with the clock standing still they stay out.
    const QString burst = m_dir->filePath(QStringLiteral("schub.txt"));
    view->Clear();
    view->text(QStringLiteral("bob: eins"), 11);
    ASSERT_TRUE(view->Save(burst, ChatLog::Plain));
    view->AutoSave = true;
    // Long after the last write a line goes to the file at once.
    TickCount::advanceForTest(VexRichText::kLogWriteGapMs);
    view->text(QStringLiteral("ann: zwei"), 11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileBytes(burst) == "bob: eins\r\nann: zwei\r\n"; }));
    view->text(QStringLiteral("bob: drei"), 11);
    view->text(QStringLiteral("ann: vier"), 11);
    // The event loop goes by real time and gets more than one gap here, but the frozen clock has
    // not moved. The file must stay as it was, because the clock decides.
    QTest::qWait(VexRichText::kLogWriteGapMs + 50);
    EXPECT_EQ(fileBytes(burst), "bob: eins\r\nann: zwei\r\n");
    TickCount::advanceForTest(VexRichText::kLogWriteGapMs);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return fileBytes(burst) == "bob: eins\r\nann: zwei\r\nbob: drei\r\nann: vier\r\n"; }));
    view->AutoSave = false;

    // The view is full; the log, started now, keeps the lines that leave the view.
    const QString path = m_dir->filePath(QStringLiteral("voll.txt"));
    view->Clear();
    // Fills the view to its limit, so each of the five lines sent after the save pushes out an old
    // one.
    for (int i = 0; i < VexRichText::kMaxLines; ++i)
        view->text(QStringLiteral("bob: ") + QString::number(i), 11);
    ASSERT_TRUE(view->Save(path, ChatLog::Plain));
    view->AutoSave = true;
    for (int i = VexRichText::kMaxLines; i < VexRichText::kMaxLines + 5; ++i)
        view->text(QStringLiteral("bob: ") + QString::number(i), 11);
    TickCount::advanceForTest(VexRichText::kLogWriteGapMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileBytes(path).endsWith("bob: 20004\r\n"); }));
    EXPECT_EQ(view->surface()->plainLine(0), QStringLiteral("bob: 5"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // The file has 20005 lines, and splitting after the last line end adds an empty element, which
    // makes kMaxLines + 6.
    ASSERT_EQ(lines.size(), VexRichText::kMaxLines + 6);
    EXPECT_EQ(lines.first(), QByteArray("bob: 0\r"));
    EXPECT_EQ(lines.at(VexRichText::kMaxLines + 4), QByteArray("bob: 20004\r"));
    // A save while the automatic log runs leaves it whole.
    EXPECT_TRUE(view->SaveT());
    // By now the view holds five lines fewer than the file. A save that simply wrote the view's
    // contents would shorten the log.
    EXPECT_EQ(QFile(path).size(), f.size());
}

// Lines gathered for the automatic log reach the file before the event loop runs again when the
// log is switched off, saved or moved to another file, or the view is hidden (its window closes)
// or goes away.
TEST_F(VexRichTextTest, AutomaticLogLosesNoLineThatWaitsForTheEventLoop)
{
    const QString path = m_dir->filePath(QStringLiteral("wartet.txt"));
    // The ways in which a log can end or be interrupted while lines still wait. Each has to write
    // them itself, since the test does not run the event loop afterwards.
    const std::function<void()> ends[] = {
        [&] {
            view->AutoSave = false;
            // This line comes after the switch-off, so it must not be in the file: the bytes
            // expected below end with "bob: drei".
            view->text(QStringLiteral("[Kovra] Autosave wurde deaktiviert."), 11);
        },
        [&] { view->SaveT(); },
        [&] { view->Save(m_dir->filePath(QStringLiteral("andere.txt")), ChatLog::Plain); },
        [&] { view.reset(); },
        [&] { view->hide(); },
    };
    for (size_t i = 0; i < std::size(ends); ++i) {
        SCOPED_TRACE(i);
        // One of the actions leaves no view at all, so each round makes its own. The first Save()
        // then starts the file afresh.
        view = std::make_unique<VexRichText>(nullptr, &prog().session());
        // Hiding only has an effect on a view that is visible.
        view->show();
        view->text(QStringLiteral("bob: eins"), 11);
        ASSERT_TRUE(view->Save(path, ChatLog::Plain));
        view->AutoSave = true;
        view->text(QStringLiteral("ann: zwei"), 11);
        view->text(QStringLiteral("bob: drei"), 11);
        ends[i]();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("bob: eins\r\nann: zwei\r\nbob: drei\r\n"));
    }
}

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

} // namespace

// A full disk under the automatic log: the file stays the last whole document, the console hears
// of it once (then at most every few minutes), no line is written again from the view, and the
// lines that waited follow as soon as there is room again.
TEST_F(VexRichTextTest, AutomaticLogOnAFullDiskWaitsAndCatchesUp)
{
    TickCount::freezeForTest();
    const auto thaw = qScopeGuard([] { TickCount::resetForTest(); });
    prog().console();
    prog().tables().WordMatch.clear();
    // These helpers count in the whole console text, which grows over the three rounds. The test
    // therefore compares with a count taken beforehand. The reminder is worded differently, so the
    // two counts do not mix.
    const auto failures = [this] {
        return consoleText().count(QStringLiteral("---Chatlog konnte nicht gespeichert werden"));
    };
    const auto reminders = [this] {
        return consoleText().count(QStringLiteral("---Chatlog kann weiterhin nicht gespeichert werden"));
    };
    // A limit on the file size plays the part of the full disk: a write that would take the file
    // beyond it fails.
    FileSizeLimit disk;
    for (const int kind : {int(ChatLog::Rtf), int(ChatLog::Html), int(ChatLog::Plain)}) {
        SCOPED_TRACE(kind);
        view = std::make_unique<VexRichText>(nullptr, &prog().session());
        const QString path = m_dir->filePath(QStringLiteral("voll-%1.log").arg(kind));
        view->text(QStringLiteral("bob: eins"), 11);
        ASSERT_TRUE(view->Save(path, kind));
        view->AutoSave = true;
        const QByteArray whole = readAll(path);
        const qsizetype toldBefore = failures();

        // Room for a few bytes more: the write stops in the middle of the lines and fails.
        disk.set(rlim_t(whole.size() + 10));
        for (int i = 0; i < 50; ++i) {
            view->text(QStringLiteral("ann: Zeile %1 auf vollem Datenträger").arg(i), 11);
            TickCount::advanceForTest(VexRichText::kLogWriteGapMs);
            QCoreApplication::processEvents();
        }
        // Part of a line did fit into the ten bytes, so the failed write must have been undone for
        // the file to be the old document again.
        EXPECT_EQ(readAll(path), whole);
        EXPECT_EQ(failures(), toldBefore + 1);
        // A retry that fails again is not told again before the reminder is due.
        TickCount::advanceForTest(VexRichText::kLogRetryMs);
        // Gives the event loop real time for the retry that is now due. Without the wait the
        // checks below would pass even if no retry had been made.
        QTest::qWait(1100);
        EXPECT_EQ(readAll(path), whole);
        EXPECT_EQ(failures(), toldBefore + 1);
        const qsizetype remindedBefore = reminders();
        TickCount::advanceForTest(VexRichText::kLogReminderMs);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reminders() == remindedBefore + 1; }));
        // A save asked for now fails and leaves the log as it is.
        EXPECT_FALSE(view->SaveT());
        EXPECT_EQ(readAll(path), whole);

        disk.lift();
        TickCount::advanceForTest(VexRichText::kLogRetryMs);
        // The view still holds every line of this round, so its full save is the right measure:
        // the waiting lines must be in the file once each and in order.
        const QByteArray caughtUp = ChatLog::fileBytes(*view->surface(), kind);
        EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(path) == caughtUp; }))
            << readAll(path).toStdString();
        EXPECT_TRUE(consoleText().contains(QStringLiteral("---Chatlog wird wieder gespeichert: ") + path));
        view->text(QStringLiteral("bob: danach"), 11);
        TickCount::advanceForTest(VexRichText::kLogWriteGapMs);
        EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(path).contains("danach"); }));
        EXPECT_EQ(readAll(path), ChatLog::fileBytes(*view->surface(), kind));
        view->AutoSave = false;
    }
}

// More waiting lines than the queue holds: the log says where lines are missing and how many.
TEST_F(VexRichTextTest, AutomaticLogCountsWhatItsQueueCannotHold)
{
    TickCount::freezeForTest();
    const auto thaw = qScopeGuard([] { TickCount::resetForTest(); });
    prog().tables().WordMatch.clear();
    const QString path = m_dir->filePath(QStringLiteral("lang.txt"));
    view->text(QStringLiteral("bob: vorher"), 11);
    ASSERT_TRUE(view->Save(path, ChatLog::Plain));
    view->AutoSave = true;
    FileSizeLimit disk;
    // The limit equals the present size, so not a single byte can be added and the lines pile up
    // in the queue.
    disk.set(rlim_t(QFile(path).size()));
    const QString filler = QString(4000, u'x');
    // A line takes 11 + 4000 + 2 = 4013 bytes with its prefix and line end, so dividing by 4016
    // gives about the number that fits. The forty lines sent on top go past the limit.
    const int queued = int(ChatLog::Appender::kMaxQueuedBytes / (filler.size() + 16));
    const int sent = queued + 40;
    for (int i = 0; i < sent; ++i) {
        view->text(QStringLiteral("ann: %1 ").arg(i, 5, 10, QLatin1Char('0')) + filler, 11);
        // After the first line the clock moves on once, so a write is tried and fails. The lines
        // that follow gather behind that failure.
        if (i == 0) {
            TickCount::advanceForTest(VexRichText::kLogWriteGapMs);
            QCoreApplication::processEvents();
        }
    }
    disk.lift();
    TickCount::advanceForTest(VexRichText::kLogRetryMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return readAll(path).contains("Hier fehlen"); }));
    view->text(QStringLiteral("bob: nachher"), 11);
    TickCount::advanceForTest(VexRichText::kLogWriteGapMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return readAll(path).contains("nachher"); }));
    const QList<QByteArray> lines = readAll(path).split('\n');
    // vorher, the lines the queue held, the note, nachher, and the empty rest behind the last CR LF.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.first(), "bob: vorher\r");
    EXPECT_TRUE(lines.at(1).startsWith("ann: 00000 "));
    // Counted from the end: the empty rest, "nachher", then the note.
    const QByteArray note = lines.at(lines.size() - 3);
    // Takes off "vorher", the note, "nachher" and the empty rest. With seven elements, three lines
    // were kept, at 1 to 3, and the one at 3 has the number 2, which is kept - 1.
    const int kept = int(lines.size()) - 4;
    EXPECT_TRUE(lines.at(kept).startsWith(
        QStringLiteral("ann: %1 ").arg(kept - 1, 5, 10, QLatin1Char('0')).toLatin1()));
    // The queue keeps the oldest lines and turns away those that no longer fit. The number missing
    // is what was sent less what was kept, and the note stands where the gap is.
    EXPECT_EQ(note, QStringLiteral("[Kovra] Hier fehlen %1 Zeilen, die nicht gespeichert werden konnten.\r")
                        .arg(sent - kept)
                        .toLatin1());
    EXPECT_EQ(lines.at(lines.size() - 2), "bob: nachher\r");
}

// A save that finds no room leaves the file it would replace as it was, and says so.
TEST_F(VexRichTextTest, SaveOnAFullDiskKeepsTheOldFile)
{
    prog().console();
    const QString path = m_dir->filePath(QStringLiteral("alt.txt"));
    for (int i = 0; i < 20; ++i)
        view->text(QStringLiteral("bob: alte Zeile %1").arg(i), 11);
    ASSERT_TRUE(view->Save(path, ChatLog::Plain));
    const QByteArray old = readAll(path);
    view->text(QStringLiteral("ann: neu"), 11);
    FileSizeLimit disk;
    // Half the old size is too small for the new contents, so both saves have to fail part of the
    // way. The old file only survives if it is not emptied before the new one is complete.
    disk.set(rlim_t(old.size() / 2));
    EXPECT_FALSE(view->SaveT());
    EXPECT_FALSE(view->Save(path, ChatLog::Plain, true));
    disk.lift();
    EXPECT_EQ(readAll(path), old);
    // One message for each of the two attempts: a save the user asks for is reported each time,
    // unlike the retries of the automatic log.
    EXPECT_EQ(consoleText().count(QStringLiteral("---Chatlog konnte nicht gespeichert werden: ") + path), 2);
}

// A line longer than a view can show keeps its start and a mark there; the automatic log keeps it
// whole.
TEST_F(VexRichTextTest, LongLinesAreCutInTheViewAndWholeInTheLog)
{
    TickCount::freezeForTest();
    const auto thaw = qScopeGuard([] { TickCount::resetForTest(); });
    const QString path = m_dir->filePath(QStringLiteral("lang.txt"));
    view->text(QStringLiteral("bob: kurz"), 11);
    ASSERT_TRUE(view->Save(path, ChatLog::Plain));
    view->AutoSave = true;
    const QString line = QStringLiteral("ann: ") + QString(100000, u'y');
    view->text(line, 11);
    // The view keeps the first 8192 characters, which are "ann: " and 8187 of the 100000 letters,
    // and adds the mark.
    EXPECT_EQ(view->surface()->plainLine(1), line.left(8192) + QStringLiteral(" \u2026 [gekürzt]"));
    TickCount::advanceForTest(VexRichText::kLogWriteGapMs);
    // The log holds the line at full length and without the mark, so it must get the text before
    // the view cuts it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(path) == "bob: kurz\r\n" + line.toLatin1() + "\r\n"; }));
    view->AutoSave = false;
}

// Lines of a megabyte each: the view keeps no more than its bytes allow, newest first.
TEST_F(VexRichTextTest, GiantLinesKeepTheViewWithinItsBytes)
{
    const QString giant = QString(1 << 20, u'z');
    for (int i = 0; i < 120; ++i)
        view->text(QStringLiteral("bob%1: ").arg(i) + giant, 11);
    EXPECT_LE(view->surface()->keptBytes(), RichText::kDefaultMaxBytes);
    // All 120 lines stay, since each is cut to its first 8192 characters and a mark. At a megabyte
    // each they would be far harder to keep.
    EXPECT_EQ(view->lineCount(), 120);
    // Wide lines (characters beyond Latin-1) take twice the bytes.
    const QString wide = QString(9000, QChar(0x4E2D));
    // Cut to 8192 characters of two bytes, 2000 lines come to 32,768,000 bytes for the text alone.
    // The count is far below the limit of 20000 lines, so it is the limit on bytes that drops the
    // oldest here.
    for (int i = 0; i < 2000; ++i)
        view->text(QStringLiteral("ann%1: ").arg(i) + wide, 11);
    EXPECT_LE(view->surface()->keptBytes(), RichText::kDefaultMaxBytes);
    EXPECT_LT(view->lineCount(), 2000);
    EXPECT_TRUE(view->surface()->plainLine(view->lineCount() - 1).startsWith(QStringLiteral("ann1999: ")));
    // Every kept line is shown again after a rebuild.
    const int kept = view->lineCount();
    view->REFRESHit(QString(), -1, QString(), false);
    EXPECT_EQ(view->lineCount(), kept);
}

TEST_F(VexRichTextTest, Printing)
{
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    for (int i = 0; i < 40; ++i)
        view->text(QStringLiteral("bob: line ") + QString::number(i), 11);
    // Halts the scrolling first, so that the view stays at the position set below.
    view->Scroll(true);
    view->surface()->flush();
    view->surface()->verticalScrollBar()->setValue(10);
    const QString part = view->printText(true);
    EXPECT_TRUE(part.startsWith(QStringLiteral("bob: line 10\n"))) << part.toStdString();
    EXPECT_TRUE(part.endsWith(QStringLiteral("bob: line 39")));
    EXPECT_TRUE(view->printText(false).startsWith(QStringLiteral("bob: line 0\nbob: line 1\n")));

    struct Case
    {
        int answer;
        bool printed;
    };
    // Both Yes and No lead to a printout, and only Cancel gives none.
    const Case cases[] = {{BtnYes3, true}, {BtnNo3, true}, {BtnCancel3, false}};
    for (const Case &c : cases) {
        // The answer is part of the file name, so a file from one round cannot pass for the result
        // of another.
        const QString pdf = m_dir->filePath(QStringLiteral("print%1.pdf").arg(c.answer));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        m_boxes.clear();
        // The answer has to be set beforehand, because gDrucken() shows its box and goes on within
        // the same call.
        answerButton(c.answer);
        view->gDrucken(&printer);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].title, QStringLiteral("Drucken"));
        EXPECT_EQ(m_boxes[0].bar, BarYesNoCancel);
        EXPECT_EQ(QFile::exists(pdf), c.printed) << c.answer;
    }
}

// The view marks the places the session found in a line, and shows what it showed when it looked
// for the words itself: a line handed over with its marks, one handed over without them (the view
// asks the session) and both rebuilt look the same, with the time stamp too. Words overlap, stand
// in one another, in links and next to them.
TEST_F(VexRichTextTest, TheSessionsMarksShowAsTheViewsOwnSearch)
{
    struct Case
    {
        const char *name;
        QString nick;
        QString text;
        QString expected; // without the time stamp
        QStringList matched;
    };
    // Matches do not overlap: "zzz" gives one "zz" and a left-over "z", and "pizza" wins over the
    // "zz" inside it. Words are announced in the order of the word list, so "pizza" comes before
    // the "zz" that stands further left. The search starts at column 5, counted from 0: behind
    // "bob: " the word is found, but behind "Me: " it starts at column 4, so only its "zz" is
    // marked.
    const Case cases[] = {
        {"repeated and adjacent",
         "bob",
         "pizza und pizzapizza",
         "<11>bob: <12>pizza<11> und <12>pizza<11><12>pizza<11>",
         {"pizza", "pizza", "pizza"}},
        {"one word inside another and beside it",
         "bob",
         "pizzeria pizza",
         "<11>bob: pi<12>zz<11>eria <12>pizza<11>",
         {"pizza", "zz"}},
        {"overlapping occurrences of one word",
         "bob",
         "zzz zz",
         "<11>bob: <12>zz<11>z <12>zz<11>",
         {"zz", "zz"}},
        {"own nick first, in a link not",
         "ann",
         "Me and www.me.de, ME",
         "<11>ann: <12>Me<11> and <13>www.me.de,<11> <12>ME<11>",
         {"Me", "ME"}},
        {"own line with a user colour, a word before the searched column",
         "Me",
         "pizza at www.x.de now",
         "<12><15><31>Me: pi<12>zz<15><31>a at <13>www.x.de<15><31> now",
         {"zz"}},
    };
    prog().tables().WordMatch = {QStringLiteral("pizza"), QStringLiteral("zz")};
    prog().tables().OptionFlags[10] = true;
    setUserColour(QStringLiteral("Me"), QStringLiteral("255"));
    LineClassifier &classifier = prog().session().lineClassifier();
    // text() puts the stamp in front of the line it is given. Places counted in the line without
    // it then have to move along, which only the second round can show.
    for (const bool stamped : {false, true}) {
        prog().consoleState().TimeStamp = stamped;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (stamped ? " with a time stamp" : ""));
            const ChatLine line = classifier.channelLine(c.nick, c.text);
            view = std::make_unique<VexRichText>(nullptr, &prog().session());
            view->ViewMode = 1;
            QSignalSpy matched(view.get(), &VexRichText::WordMatched);
            // The first call passes the marks that the session found, the second leaves the search
            // to the view. The two stored lines must be equal.
            view->text(line.shown, line.colour, line.highlights);
            view->text(line.shown, line.colour);
            QStringList got = stored();
            ASSERT_EQ(got.size(), 2);
            // The time stamps of the two lines may differ by a second.
            static const QRegularExpression stamp(QStringLiteral("\\[\\d\\d:\\d\\d:\\d\\d\\] "));
            got.replaceInStrings(stamp, QString());
            EXPECT_EQ(got.at(0), got.at(1));
            EXPECT_EQ(got.at(0), c.expected);
            QStringList words;
            for (const QList<QVariant> &args : matched)
                words.append(args.at(1).toString());
            // Both lines announce their words to the same spy, so the first half belongs to the
            // first line. If one of them announced too many or too few, the half would no longer
            // match.
            EXPECT_EQ(words.mid(0, words.size() / 2), c.matched);
            view->REFRESHit(QString(), -1, QString(), false);
            QStringList rebuilt = stored();
            rebuilt.replaceInStrings(stamp, QString());
            EXPECT_EQ(rebuilt, got);
        }
    }
    prog().consoleState().TimeStamp = false;
}
