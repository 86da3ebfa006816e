// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/Channelliste.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how ChannelListModel pads, sorts, filters, updates and selects channels, and how
// ChannelListRows cuts a server answer into rows. load() feeds a model the way the program does,
// and column() and names() read the shown rows back as text for comparison. Sort key and order are
// set before load() where a test needs them, because the rows are read right after it. Every test
// builds its own models, so nothing carries over between tests, but the steps inside one often
// build on each other.
struct Row
{
    const char *name;
    const char *users;
    const char *topic;
    const char *kat;
};

// A load as the channel-list answer gives it: Clear, Add per row, GoAfterChange2.
void load(ChannelListModel &m, const std::vector<Row> &rows, qint64 colour = 3)
{
    m.Clear();
    for (const Row &r : rows)
        m.Add(QString::fromUtf8(r.name), QString::fromUtf8(r.users), QString::fromUtf8(r.topic),
              QStringLiteral("http://seite/") + QString::fromUtf8(r.name), colour, QString::fromUtf8(r.kat));
    // Ends the load: the tests expect sorted and filtered rows from here on, without a Sort() or
    // ReSet() of their own.
    m.GoAfterChange2();
}

// Field numbers as the tests use them: 0 name, 1 colour, 2 category, 3 topic, 4 address, 5 padded
// user count. LastIndex() is -1 for an empty list, so the loop does not run and the result is
// empty.
QStringList column(const ChannelListModel &m, int field)
{
    QStringList out;
    for (int i = 0; i <= m.LastIndex(); ++i)
        out << m.pGetItemX(i, field);
    return out;
}

QStringList names(const ChannelListModel &m)
{
    return column(m, 0);
}

// Given in an order that matches no sorted column, so a sort that did nothing would show. "anime"
// is in lower case to prove that case is ignored: by character code it would come after "Zocker".
// Categories 1 and 2 have two channels each, 3 and 7 one.
const std::vector<Row> kSix = {
    {"Lobby", "5", "Willkommen", "1"}, {"anime", "42", "Manga", "2"},   {"Zocker", "100", "Spiele", "3"},
    {"Musik", "1234", "Rock", "7"},    {"Quiz", "2000", "Fragen", "1"}, {"Bar", "300", "Cocktails", "2"},
};

} // namespace

TEST(ChannelListModelTest, CountsArePaddedOnlyWhenTheyAreNumbers)
{
    // Only pure digits are filled up to three places; a sign or a blank in front leaves the text
    // alone, and longer counts are not cut. The twenty nines do not fit into 64 bits and must come
    // back unchanged too.
    const std::vector<std::pair<const char *, const char *>> rows = {
        {"7", "007"},
        {"0", "000"},
        {"42", "042"},
        {"10", "010"},
        {"99", "099"},
        {"100", "100"},
        {"1234", "1234"},
        {"abc", "abc"},
        {"40000", "40000"},
        {"-5", "-5"},
        {"", ""},
        {" 7", " 7"},
        {"99999999999999999999", "99999999999999999999"},
    };
    for (const auto &[given, stored] : rows)
        EXPECT_EQ(ChannelListModel::PadUsers(QString::fromUtf8(given)), QString::fromUtf8(stored)) << given;
}

TEST(ChannelListModelTest, SortsByEachColumnBothWays)
{
    struct Case
    {
        // Sort keys are not field numbers: key 1 sorts by name (field 0), key 2 by users (field
        // 5), key 3 by topic (field 3). Order 0 is ascending, 1 descending.
        int key;
        int order;
        int field;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {1, 0, 0, {"anime", "Bar", "Lobby", "Musik", "Quiz", "Zocker"}},
        {1, 1, 0, {"Zocker", "Quiz", "Musik", "Lobby", "Bar", "anime"}},
        // Counts compare as numbers: "300" before "2000".
        {2, 0, 5, {"005", "042", "100", "300", "1234", "2000"}},
        {2, 1, 5, {"2000", "1234", "300", "100", "042", "005"}},
        {3, 0, 3, {"Cocktails", "Fragen", "Manga", "Rock", "Spiele", "Willkommen"}},
        {3, 1, 3, {"Willkommen", "Spiele", "Rock", "Manga", "Fragen", "Cocktails"}},
        // No stored sort column: the server's order, whatever the order value.
        {0, 0, 0, {"Lobby", "anime", "Zocker", "Musik", "Quiz", "Bar"}},
        {0, 1, 0, {"Lobby", "anime", "Zocker", "Musik", "Quiz", "Bar"}},
    };
    for (const Case &c : cases) {
        ChannelListModel m;
        // Both are set before the load, so the case checks that loading itself applies them.
        m.setSortKey(c.key);
        m.setSortOrder(c.order);
        load(m, kSix);
        EXPECT_EQ(column(m, c.field), c.expected) << "key " << c.key << " order " << c.order;
    }
}

TEST(ChannelListModelTest, CaptionClicksChooseTheColumnAndToggleTheOrder)
{
    ChannelListModel m;
    load(m, kSix);
    // A new model starts by name, descending. The clicks below are relative to that, so the test
    // stops here if it changes.
    ASSERT_EQ(m.cSortKey(), 1);
    ASSERT_EQ(m.cSortOrder(), 1);
    // Click on another column: the key changes, the order stays 1. Only the second click on the
    // same column turns it to 0, which brings the smallest count, "005", to the top.
    m.HeaderClick(2);
    EXPECT_EQ(m.cSortKey(), 2);
    EXPECT_EQ(m.cSortOrder(), 1);
    m.HeaderClick(2);
    EXPECT_EQ(m.cSortOrder(), 0);
    EXPECT_EQ(column(m, 5).first(), QStringLiteral("005"));
    // Another column keeps the order.
    m.HeaderClick(3);
    EXPECT_EQ(m.cSortKey(), 3);
    EXPECT_EQ(m.cSortOrder(), 0);

    // From no sort column, the first click sorts by that column in the current order.
    ChannelListModel none;
    none.setSortKey(0);
    none.setSortOrder(0);
    load(none, kSix);
    none.HeaderClick(1);
    EXPECT_EQ(none.cSortOrder(), 0);
    EXPECT_EQ(names(none).first(), QStringLiteral("anime"));
}

TEST(ChannelListModelTest, CategoryFilterHidesTheListedCategories)
{
    // The steps run on one model, so each starts from the filter the step before left. "2#7#"
    // hides anime and Bar (2) and Musik (7); the closing "#" may be missing, as in "1". An empty
    // list keeps the remembered filter, while a single blank replaces it and shows everything.
    struct Step
    {
        const char *list;
        QStringList shown;
        const char *remembered;
    };
    // Sorted by name, ascending.
    const std::vector<Step> steps = {
        {"2#7#", {"Lobby", "Quiz", "Zocker"}, "2#7#"},
        {"", {"Lobby", "Quiz", "Zocker"}, "2#7#"},
        {"1", {"anime", "Bar", "Musik", "Zocker"}, "1"},
        {" ", {"anime", "Bar", "Lobby", "Musik", "Quiz", "Zocker"}, " "},
        {"", {"anime", "Bar", "Lobby", "Musik", "Quiz", "Zocker"}, " "},
        {"1#2#3#7#", {}, "1#2#3#7#"},
    };
    ChannelListModel m;
    m.setSortOrder(0);
    load(m, kSix);
    for (const Step &s : steps) {
        m.ReSet(QString::fromUtf8(s.list));
        EXPECT_EQ(names(m), s.shown) << '"' << s.list << '"';
        EXPECT_EQ(m.HiddenCategories(), QString::fromUtf8(s.remembered));
    }
    // A fresh load keeps the remembered filter.
    load(m, kSix);
    EXPECT_TRUE(names(m).isEmpty());

    // Before the first load there is nothing to show.
    ChannelListModel fresh;
    // Setting a filter on a model without rows must be harmless; an unknown channel has category
    // 0.
    fresh.ReSet(QStringLiteral("1"));
    EXPECT_EQ(fresh.LastIndex(), -1);
    EXPECT_EQ(fresh.GetKatID(QStringLiteral("Lobby")), 0);
}

TEST(ChannelListModelTest, UpdatesChangeOnlyWhatIsGiven)
{
    ChannelListModel m;
    load(m, {{"Lobby", "7", "Willkommen", "1"}});
    EXPECT_EQ(m.pGetItemX(0, 5), QStringLiteral("007"));
    // "-1" means "leave as it is" for the text fields, the number -1 does the same for the colour.
    const QString keep = QStringLiteral("-1");
    EXPECT_TRUE(m.pSetItemX(QStringLiteral("Lobby"), QStringLiteral("12"), keep, keep, -1, keep));
    // An update pads the count just as the load does: "12" becomes "012".
    EXPECT_EQ(m.pGetItemX(0, 5), QStringLiteral("012"));
    EXPECT_EQ(m.pGetItemX(0, 3), QStringLiteral("Willkommen"));
    EXPECT_EQ(m.pGetItemX(0, 4), QStringLiteral("http://seite/Lobby"));
    EXPECT_EQ(m.pGetItemX(0, 2), QStringLiteral("1"));
    EXPECT_EQ(m.pGetItemX(0, 1), QStringLiteral("3"));
    // "-1" as the count keeps it; a count that is no number is stored as it is.
    m.pSetItemX(QStringLiteral("Lobby"), keep, QStringLiteral("Neu"), keep, 0, keep);
    EXPECT_EQ(m.pGetItemX(0, 5), QStringLiteral("012"));
    EXPECT_EQ(m.pGetItemX(0, 3), QStringLiteral("Neu"));
    EXPECT_TRUE(m.isChanReg(QStringLiteral("Lobby")));
    m.pSetItemX(QStringLiteral("Lobby"), QStringLiteral("viele"), keep, keep, -1, keep);
    EXPECT_EQ(m.pGetItemX(0, 5), QStringLiteral("viele"));
    // Only the exact name; the loaded list keeps the loaded values.
    EXPECT_FALSE(m.pSetItemX(QStringLiteral("lobby"), QStringLiteral("1"), keep, keep, -1, keep));
    // By now the shown row says "viele", so this proves that AllItems() is a separate list which
    // updates do not touch.
    EXPECT_EQ(m.AllItems().at(0).Users, QStringLiteral("007"));
    // Outside the rows and fields: empty values, no failure.
    EXPECT_EQ(m.pGetItemX(5, 0), QString());
    // The colour is a number, so a missing row gives "0" there and not an empty text.
    EXPECT_EQ(m.pGetItemX(5, 1), QStringLiteral("0"));
    EXPECT_EQ(m.pGetItemX(0, 9), QString());
    EXPECT_FALSE(m.pSetItem(3, QStringLiteral("x"), QStringLiteral("1"), {}, {}, 3, QStringLiteral("1")));
}

TEST(ChannelListModelTest, TypeAheadWithinASecondContinuesThePrefix)
{
    ChannelListModel m;
    m.setSortOrder(0);
    // Three names begin with "A", so "a" and "ab" have to lead to different rows: first "Aaa",
    // then "Abc", which sorts before "Abend".
    load(m, {{"Abend", "1", "", "1"}, {"Abc", "1", "", "1"}, {"Bar", "1", "", "1"}, {"Aaa", "1", "", "1"}});
    ASSERT_EQ(names(m), (QStringList{"Aaa", "Abc", "Abend", "Bar"}));
    EXPECT_TRUE(m.TypeAhead(u'a', 100.2).selected);
    EXPECT_EQ(m.pSelected(), QStringLiteral("Aaa"));
    // 0.7 s after the first key (100.2 is kept as 100), so the prefix grows. The capital B is kept
    // in lower case.
    EXPECT_TRUE(m.TypeAhead(u'B', 100.7).selected);
    EXPECT_EQ(m.TypedPrefix(), QStringLiteral("ab"));
    EXPECT_EQ(m.pSelected(), QStringLiteral("Abc"));
    // Two seconds later: a new prefix.
    EXPECT_TRUE(m.TypeAhead(u'b', 102.7).selected);
    EXPECT_EQ(m.TypedPrefix(), QStringLiteral("b"));
    EXPECT_EQ(m.pSelected(), QStringLiteral("Bar"));
    // No match changes nothing; Enter (appended to the prefix) asks for the join.
    EXPECT_FALSE(m.TypeAhead(u'x', 102.8).selected);
    EXPECT_EQ(m.pSelected(), QStringLiteral("Bar"));
    const ChannelListModel::TypeAheadResult enter = m.TypeAhead(QChar(13), 102.9);
    EXPECT_FALSE(enter.selected);
    EXPECT_TRUE(enter.activated);
    // The previous key's time is kept rounded to a whole second: 110.6 counts as 111, so a key
    // 1.3 s later still continues the prefix.
    EXPECT_TRUE(m.TypeAhead(u'a', 110.6).selected);
    EXPECT_EQ(m.TypedPrefix(), QStringLiteral("a"));
    EXPECT_TRUE(m.TypeAhead(u'b', 111.9).selected);
    EXPECT_EQ(m.TypedPrefix(), QStringLiteral("ab"));
}

TEST(ChannelListModelTest, RemovingARowKeepsTheSelectionOnItsChannel)
{
    ChannelListModel m;
    m.setSortOrder(0);
    load(m, kSix); // anime, Bar, Lobby, Musik, Quiz, Zocker
    // Selections count from 1, with 0 for none, so 4 is Musik in the sorted list. RemoveItem() and
    // pGetItemX() count from 0.
    m.SelectByMouse(4);
    ASSERT_EQ(m.pSelected(), QStringLiteral("Musik"));

    // Musik moves up from row 4 to 3, so the selected number has to move with it.
    EXPECT_TRUE(m.RemoveItemByName(QStringLiteral("anime"))); // a row above it
    EXPECT_EQ(m.pSelected(), QStringLiteral("Musik"));
    EXPECT_FALSE(m.RemoveItemByName(QStringLiteral("Nirgends")));
    EXPECT_TRUE(m.RemoveItemByName(QStringLiteral("Zocker"))); // a row below it
    EXPECT_EQ(m.pSelected(), QStringLiteral("Musik"));
    EXPECT_TRUE(m.RemoveItemByName(QStringLiteral("Musik"))); // its own row
    EXPECT_EQ(m.SelIndex, 0);
    EXPECT_EQ(m.pSelected(), QString());
    // A later sort does not bring the removed channel's selection back.
    m.Sort();
    EXPECT_EQ(m.SelIndex, 0);

    m.SelectByMouse(3);
    ASSERT_EQ(m.pSelected(), QStringLiteral("Quiz"));
    // Index 2 is the selected row 3, Quiz, so removing by index must clear the selection as
    // removing by name does.
    m.RemoveItem(2);
    EXPECT_EQ(m.pSelected(), QString());
    EXPECT_FALSE(m.RemoveItem(7));

    ChannelListModel one;
    load(one, {{"Lobby", "1", "", "1"}});
    EXPECT_TRUE(one.RemoveItem(0));
    EXPECT_EQ(one.LastIndex(), -1);
}

TEST(ChannelListModelTest, AnEmptyListHasNoSelection)
{
    ChannelListModel m;
    EXPECT_EQ(m.pSelected(), QString());
    // Set from outside to a row that does not exist. Sort() leaves the number alone, and reading
    // the selection gives an empty name.
    m.SelIndex = 3;
    m.Sort();
    EXPECT_EQ(m.SelIndex, 3);
    EXPECT_EQ(m.pSelected(), QString());
    m.MoveSelection(1);
    EXPECT_EQ(m.SelIndex, 0);
    // SelIndex is 0 here, so this asks for row -1, which must yield a blank row.
    EXPECT_EQ(m.row(m.SelIndex - 1).Name, QString());

    load(m, kSix);
    // From no selection the first step lands on row 1, the second on row 2. Going back twice stops
    // at row 1 and does not return to 0.
    m.MoveSelection(1);
    m.MoveSelection(1);
    EXPECT_EQ(m.SelIndex, 2);
    m.MoveSelection(-1);
    m.MoveSelection(-1);
    EXPECT_EQ(m.SelIndex, 1);
}

TEST(ChannelListModelTest, CountsThatAreNoNumbersSortAfterTheNumbers)
{
    ChannelListModel m;
    m.setSortKey(2);
    m.setSortOrder(0);
    // "0012" counts as 12 and follows "3"; compared as text with the padded "003" it would come
    // first. The empty count and "viele" are no numbers and go to the end, the empty one first.
    load(m, {{"a", "viele", "", "1"}, {"b", "0012", "", "1"}, {"c", "3", "", "1"}, {"d", "", "", "1"}});
    EXPECT_EQ(names(m), (QStringList{"c", "b", "d", "a"}));
}

TEST(ChannelListModelTest, KeyboardAndTypeAheadSelectionsFollowTheirChannel)
{
    ChannelListModel m;
    m.setSortOrder(0);
    load(m, kSix); // anime, Bar, Lobby, Musik, Quiz, Zocker
    m.SelectByMouse(1);
    // Row 1 is anime; two steps down is row 3, Lobby.
    m.MoveSelection(2);
    ASSERT_EQ(m.pSelected(), QStringLiteral("Lobby"));
    m.HeaderClick(2); // by users, ascending: Lobby moves to the top
    EXPECT_EQ(m.pSelected(), QStringLiteral("Lobby"));
    EXPECT_EQ(m.SelIndex, 1);
    ASSERT_TRUE(m.TypeAhead(u'q', 50.0).selected);
    // The sort by users is still set, so Quiz, with the most users, is now in the last row; the
    // selection has to be found by name.
    load(m, kSix);
    EXPECT_EQ(m.pSelected(), QStringLiteral("Quiz"));
    // A changed filter builds the rows anew, which must not lose the selection either.
    m.ReSet(QStringLiteral(" "));
    EXPECT_EQ(m.pSelected(), QStringLiteral("Quiz"));
}

TEST(ChannelListModelTest, TheSortSelectsTheMouseSelectedNameAgain)
{
    ChannelListModel m;
    load(m, kSix);
    // The new model sorts by name descending, so row 2 is Quiz. The click sorts by users, still
    // descending, and takes Quiz to row 1.
    m.SelectByMouse(2);
    const QString chosen = m.pSelected();
    m.HeaderClick(2);
    EXPECT_EQ(m.pSelected(), chosen);
    load(m, kSix);
    EXPECT_EQ(m.pSelected(), chosen);
    // The start of the name is enough and its case does not matter. The result counts from 1,
    // hence the - 1 for row().
    EXPECT_EQ(m.row(m.GetIndexW(QStringLiteral("zo"), 2) - 1).Name, QStringLiteral("Zocker"));
    // This lookup ignores case, unlike pSetItemX(), which needs the exact name.
    EXPECT_EQ(m.GetKatID(QStringLiteral("MUSIK")), 7);
}

TEST(ChannelListRowsTest, OnlyCompleteGroupsBecomeRows)
{
    struct Case
    {
        const char *name;
        const char *answer;
        QStringList names;
        std::vector<qint64> colours;
    };
    // A group has five parts: name, registration, users, topic, address. An empty address still
    // completes it, but "Quiz#1#2" in the cut line has only three parts and is dropped. Registered
    // channels get colour 0, the others 3; "ja", an empty part, "0.0" and "nan" do not register,
    // while " 7" and "-1" do.
    const std::vector<Case> cases = {
        {"one unregistered", "Lobby#0#5#Hallo#http://x", {"Lobby"}, {3}},
        {"registered", "Lobby#1#5#Hallo#", {"Lobby"}, {0}},
        {"trailing hash", "Lobby#0#5#Hallo##", {"Lobby"}, {3}},
        {"stray hash", "Lobby#0#5#Hallo#p#", {"Lobby"}, {3}},
        {"cut line", "Lobby#0#5#Hallo#p#Quiz#1#2", {"Lobby"}, {3}},
        {"two", "A#0#1#t#p#B#2#3#u#q", {"A", "B"}, {3, 0}},
        // Only a non-zero number registers: an empty answer may remove the others.
        {"registration no number",
         "A#ja#1#t#p#B##3#u#q#C#0.0#1#t#p#D#nan#1#t#p",
         {"A", "B", "C", "D"},
         {3, 3, 3, 3}},
        {"registration number", "A# 7#1#t#p#B#-1#3#u#q", {"A", "B"}, {0, 0}},
        {"empty", "", {}, {}},
    };
    for (const Case &c : cases) {
        const std::vector<ChannelListItem> rows = ChannelListRows(QString::fromUtf8(c.answer));
        QStringList got;
        std::vector<qint64> colours;
        for (const ChannelListItem &r : rows) {
            got << r.Name;
            colours.push_back(r.Colour);
            // The answer carries no category, so each row is expected in category 1.
            EXPECT_EQ(r.KatID, QStringLiteral("1")) << c.name;
        }
        EXPECT_EQ(got, c.names) << c.name;
        EXPECT_EQ(colours, c.colours) << c.name;
    }
}
