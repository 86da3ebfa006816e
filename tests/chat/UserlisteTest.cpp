// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/ProgramFixture.h"

#include "chat/Userliste.h"
#include "core/protocol/Srv.h"
#include "options/aOptionen.h"

#include <QKeySequence>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

namespace {

// A "#"-list of n nick and flags pairs: u000#1#u001#1#...
QString pairs(int n, const QString &flags = QStringLiteral("3"))
{
    // The three-digit padding keeps name order equal to number order up to n = 1000, so after
    // sorting u000 stands at position 1 and u105 at position 106. Tests that compute a position
    // from a nick's number rely on this offset of one.
    QString list;
    for (int i = 0; i < n; ++i)
        list += QStringLiteral("u%1#").arg(i, 3, 10, QLatin1Char('0')) + flags + u'#';
    return list;
}

} // namespace

// Puts one shown list of exactly ten rows on the running program's session and drives it with
// synthetic mouse and wheel input. Rows and list positions both count from 1; they are the same
// number as long as the scroll bar stands at 1.
class UserlisteTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because the list's constructor takes the session of the program that
        // it sets up.
        ProgramFixture::SetUp();
        list = std::make_unique<Userliste>(nullptr, &program().session());
        // Ten whole rows fix the scrolling arithmetic used below: the highest first visible row is
        // the number of nicks minus 9, so 25 nicks give 16. A different height would change the
        // expected scroll values.
        list->resize(160, 10 * list->RowHeight());
        list->show();
        // A fatal failure here keeps the test body from running, so no test sends mouse input to a
        // list that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        ASSERT_EQ(list->VisibleRows(), 10);
    }
    void TearDown() override
    {
        // The list holds a pointer to the session, so it has to be gone before the base takes the
        // program down.
        list.reset();
        ProgramFixture::TearDown();
    }

    // The middle of the visible row r (1 = the top row).
    QPoint rowPoint(int r) const { return QPoint(40, (r - 1) * list->RowHeight() + list->RowHeight() / 2); }
    void click(int r, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        // Sends press and release at the same point, so a click leaves no drag open for the next
        // step. Tests that need the button held send the parts through mouse() instead.
        QTest::mouseClick(list.get(), button, mods, rowPoint(r));
    }
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = {})
    {
        // Building the event by hand lets a test name the held buttons apart from the button that
        // changed, as a drag needs: a move has no changed button but still has the left one held.
        // It also accepts points outside the list. sendEvent returns after the handler has run, so
        // a check may follow at once.
        QMouseEvent event(type, pos, list->mapToGlobal(pos), button, buttons, mods);
        QCoreApplication::sendEvent(list.get(), &event);
    }
    void wheel(int delta)
    {
        // Delta is the vertical angle in Qt's unit, where 120 is one notch of an ordinary wheel.
        // Negative values move towards the end of the list, positive ones towards its start.
        const QPointF pos(40, 20);
        QWheelEvent event(pos, list->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list.get(), &event);
    }
    // Looks the timer up by its object name, so renaming it in the widget makes this return null
    // and the drag tests crash at their first use of it.
    QTimer *autoScroll() const { return list->findChild<QTimer *>(QStringLiteral("Timer1")); }
    void fillLetters()
    {
        // Six nicks in ten rows leave rows 7 to 10 empty, which the tests that click or drag below
        // the last nick depend on. Four starting letters, with three nicks under b, serve the
        // type-ahead test.
        list->AddList(QStringLiteral("anna#bert#bob#carl#dora#bea#"), false); // anna bea bert bob carl dora
    }

    std::unique_ptr<Userliste> list;
};

// One input list and the order it must end up in, run through AddList with or without flags.
struct SortCase
{
    // Becomes the last part of the test's name, so GoogleTest accepts just letters, digits and
    // underscores here, and two cases must not share a name.
    const char *name;
    const char *list;
    // Tells AddList how to read the text: true takes the elements in twos as nick and flags, false
    // takes each element as a nick.
    bool withFlags;
    bool rankSort;
    // The result as GetList gives it: nicks without their flags, with a "#" behind each.
    const char *expected;
};

class UserlisteSortTest : public UserlisteTest, public ::testing::WithParamInterface<SortCase>
{
};

TEST_P(UserlisteSortTest, KeepsTheListInOrder)
{
    const SortCase &c = GetParam();
    // Has to be set before AddList, because the list is put in order while it is filled and the
    // test never calls Sort itself.
    list->RankSort = c.rankSort;
    list->AddList(QString::fromUtf8(c.list), c.withFlags);
    EXPECT_EQ(list->GetList(), QString::fromUtf8(c.expected));
}

// In ByCharacterCode "_x" comes before "Anna", which holds if letters are compared in lower case:
// "_" is 95 and "a" is 97, while "A" would be 65. In PermanentOperatorsFirst the flags 25 (16 + 8
// + 1) and 9 (8 + 1) give ann and zed rank 1, so they lead in name order; bob with 5 is a
// temporary operator and still sorts among the others.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserlisteSortTest,
    ::testing::Values(SortCase{"IgnoresLetterCase", "b#a#C#", false, false, "a#b#C#"},
                      SortCase{"ByCharacterCode", "zoe#Anna#_x#9lives#", false, false, "9lives#_x#Anna#zoe#"},
                      SortCase{"LastElementNeedsItsHash", "b#a#c", false, false, "a#b#"},
                      SortCase{"EmptyElementsSkipped", "b##a#", false, false, "a#b#"},
                      SortCase{"RanksIgnoredByDefault", "zed#25#amy#1#bob#5#", true, false, "amy#bob#zed#"},
                      // With RankSort permanent operators come first; every other rank sorts by name.
                      SortCase{"PermanentOperatorsFirst", "zed#25#carl#0#bob#5#amy#1#ann#9#", true, true,
                               "ann#zed#amy#bob#carl#"}),
    [](const ::testing::TestParamInfo<SortCase> &info) { return std::string(info.param.name); });

// Flags as they arrive in text form, with the rank and the two switches the list must derive from
// them.
struct FlagCase
{
    const char *flags;
    // 0 is an ordinary active user, 1 a permanent operator, 2 an active temporary operator, 3 an
    // inactive user and 4 an inactive temporary operator.
    int rank;
    bool active;
    // Follows bit 1 alone, whatever the rank: with the bit clear the user counts as muted, so even
    // the permanent operator with flags 16 is muted.
    bool muted;
};

class UserlisteFlagTest : public UserlisteTest, public ::testing::WithParamInterface<FlagCase>
{
};

// An empty flags text still forms a pair here: "amy##" is the nick amy with empty flags, which
// counts as no bits, and the empty element is not skipped as it is in a list without flags.
TEST_P(UserlisteFlagTest, RankFromFlags)
{
    const FlagCase &c = GetParam();
    const QString flags = QString::fromUtf8(c.flags);
    // Both ways in: the channel's list and a single join.
    list->AddList(QStringLiteral("amy#") + flags + u'#', true);
    list->AddItem(QStringLiteral("bob#") + flags);
    // Stops before the loop if a nick is missing, since the loop reads positions 1 and 2.
    ASSERT_EQ(list->GetList(), QStringLiteral("amy#bob#"));
    for (int pos : {1, 2}) {
        const UserlisteEntry &e = list->entry(pos);
        EXPECT_EQ(e.Rank, c.rank) << "position " << pos;
        EXPECT_EQ(e.Active, c.active) << "position " << pos;
        EXPECT_EQ(e.Muted, c.muted) << "position " << pos;
    }
}

// Bit 0 is active, bit 1 may speak, bit 2 temporary operator, bits 3 and 4 permanent operator. For
// 23 = 16 + 4 + 2 + 1 both operator kinds are set and rank 1 wins. The case 9000 shows the upper
// limit at work: its own bits 0 and 1 are clear, so without the limit the user would come out
// inactive and muted.
INSTANTIATE_TEST_SUITE_P(Cases, UserlisteFlagTest,
                         ::testing::Values(FlagCase{"1", 0, true, true},     // active, may not speak
                                           FlagCase{"3", 0, true, false},    // active, may speak
                                           FlagCase{"0", 3, false, true},    // inactive
                                           FlagCase{"5", 2, true, true},     // temporary operator
                                           FlagCase{"7", 2, true, false},    //
                                           FlagCase{"4", 4, false, true},    // inactive temporary operator
                                           FlagCase{"6", 4, false, false},   //
                                           FlagCase{"11", 1, true, false},   // bit 3: permanent operator
                                           FlagCase{"16", 1, false, true},   // bit 4, even when inactive
                                           FlagCase{"23", 1, true, false},   // bits 4 and 2: permanent wins
                                           FlagCase{"8191", 1, true, false}, // every bit
                                           FlagCase{"9000", 1, true, false}, // above 8191: every bit
                                           FlagCase{"-1", 3, false, true},   // negative: no bits
                                           FlagCase{"abc", 3, false, true},  // no number: no bits
                                           FlagCase{"", 3, false, true}));

TEST_F(UserlisteTest, ChannelOf210UsersKeepsEveryUser)
{
    // 210 is the most the list can hold, so this fills it to the last place and then reads the
    // first, a middle and the last position.
    EXPECT_EQ(list->AddList(pairs(210), true), 210);
    EXPECT_EQ(list->Listcount(), 210);
    EXPECT_EQ(list->Item(1), QStringLiteral("u000"));
    EXPECT_EQ(list->Item(106), QStringLiteral("u105"));
    EXPECT_EQ(list->Item(210), QStringLiteral("u209"));
    EXPECT_EQ(list->GetItemID(QStringLiteral("u209")), 210);

    // The list is full: a join adds nothing.
    list->AddItem(QStringLiteral("aaa#3"));
    EXPECT_EQ(list->Listcount(), 210);
    // GetItemID answers -1 for a nick that is not in the list. By name aaa would sort to the
    // front, so a join that pushed another nick out would show here.
    EXPECT_EQ(list->GetItemID(QStringLiteral("aaa")), -1);
}

TEST_F(UserlisteTest, AddListCountsTheUsersTaken)
{
    struct Case
    {
        int users;
        int taken;
    };
    // The same list is filled again on each pass, so matching counts also prove that AddList
    // replaces the old content and does not append to it. With 250 users offered, 210 are taken
    // and the other 40 are dropped.
    for (const Case c :
         {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{106, 106}, Case{150, 150}, Case{250, 210}}) {
        EXPECT_EQ(list->AddList(pairs(c.users), true), c.taken) << c.users << " users";
        EXPECT_EQ(list->Listcount(), c.taken) << c.users << " users";
    }
    // Without flags the three elements are three nicks; read as pairs, "a" would have been taken
    // for the flags of "b".
    EXPECT_EQ(list->AddList(QStringLiteral("b#a#C#"), false), 3);
}

TEST_F(UserlisteTest, AddItemCutsTheFlagsOff)
{
    // A named string and not a temporary, because AddItem writes the bare nick back into the
    // caller's variable.
    QString item = QStringLiteral("Zed#5");
    list->AddItem(item);
    EXPECT_EQ(item, QStringLiteral("Zed"));
    // A join without "#" counts as an ordinary user: rank 0, active, free to speak. That differs
    // from a join with empty flags, "bob#", which ends up inactive and muted.
    list->AddItem(QStringLiteral("amy"));
    EXPECT_EQ(list->GetList(), QStringLiteral("amy#Zed#"));
    EXPECT_EQ(list->entry(1).Rank, 0);
    EXPECT_TRUE(list->entry(1).Active);
    EXPECT_FALSE(list->entry(1).Muted);
    // Zed moved to position 2 when amy joined and took its flags along: 5 = 4 + 1, an active
    // temporary operator.
    EXPECT_EQ(list->entry(2).Rank, 2);
}

TEST_F(UserlisteTest, KillItemIsCaseSensitiveWhileLookupsAreNot)
{
    list->AddList(QStringLiteral("Amy#3#bob#3#"), true);
    // KillItem compares the exact spelling, so this leaves Amy in place, while GetItemID and
    // ReItem below find her under other spellings.
    list->KillItem(QStringLiteral("amy"));
    EXPECT_EQ(list->GetList(), QStringLiteral("Amy#bob#"));
    EXPECT_EQ(list->GetItemID(QStringLiteral("AMY")), 1);
    list->ReItem(QStringLiteral("aMy"), 2);
    EXPECT_EQ(list->entry(1).Rank, 2);
    list->KillItem(QStringLiteral("Amy"));
    EXPECT_EQ(list->GetList(), QStringLiteral("bob#"));
    // Removing a nick that is not there changes nothing.
    list->KillItem(QStringLiteral("nobody"));
    EXPECT_EQ(list->GetList(), QStringLiteral("bob#"));
}

TEST_F(UserlisteTest, ReItemSetsLevelsAndMutes)
{
    // Starting flags, the code handed to ReItem, and the state expected after it.
    struct Case
    {
        const char *flags;
        // Codes 0, 1 and 2 set the level and leave the mute alone; -1 and -2 set and lift the mute
        // and leave the rank alone. The resulting rank also depends on activity: code 0 gives 0
        // or, when inactive, 3; code 2 gives 2 or 4; code 1 gives 1 either way.
        int code;
        int rank;
        bool muted;
    };
    const Case cases[] = {
        {"3", 2, 2, false}, {"3", 1, 1, false},  {"11", 0, 0, false}, // active
        {"0", 0, 3, true},  {"0", 2, 4, true},   {"0", 1, 1, true},   // inactive
        {"3", -1, 0, true}, {"1", -2, 0, false},                      // mute, unmute
    };
    for (const Case &c : cases) {
        // Filling the list afresh resets rank and mute, so no case inherits the result of the one
        // before.
        list->AddList(QStringLiteral("amy#") + QLatin1String(c.flags) + u'#', true);
        list->ReItem(QStringLiteral("AMY"), c.code);
        EXPECT_EQ(list->entry(1).Rank, c.rank) << c.flags << " code " << c.code;
        EXPECT_EQ(list->entry(1).Muted, c.muted) << c.flags << " code " << c.code;
    }
}

TEST_F(UserlisteTest, OperatorsAreRanksOneTwoAndFour)
{
    // amy user, bob temp op, carl inactive, dora perm op, eve inactive temp op
    list->AddList(QStringLiteral("amy#3#bob#7#carl#2#dora#11#eve#6#"), true);
    // The answer is in list order, and eve counts as an operator although she is inactive: flags 6
    // = 4 + 2 have bit 2 set and bit 0 clear, which is rank 4.
    EXPECT_EQ(list->GetOperator(), QStringLiteral("bob#dora#eve#"));
    EXPECT_FALSE(list->isOperator(QStringLiteral("amy")));
    EXPECT_TRUE(list->isOperator(QStringLiteral("BOB")));
    EXPECT_FALSE(list->isOperator(QStringLiteral("carl")));
    EXPECT_TRUE(list->isOperator(QStringLiteral("eve")));
    EXPECT_FALSE(list->isOperator(QStringLiteral("nobody")));
    // Takes the ranks away, so no operator remains.
    list->ClearMatrix();
    EXPECT_EQ(list->GetOperator(), QString());
}

TEST_F(UserlisteTest, IgnoredUsersAreMarkedMuted)
{
    // The ignore list wraps each name in "³" and separates names with "#". "Eve" is spelled with a
    // capital on purpose: it must match the nick eve.
    prog().srv().people().setIgnoreList(QStringLiteral("#³bob³##³Eve³#"));
    list->AddList(QStringLiteral("amy#bob#carl#dora#eve#"), false);
    // Resets the ranks but keeps the nicks; the five positions checked below are still those that
    // AddList filled.
    list->ClearMatrix();
    // Friends present: amy plainly, carl with "[" (rank 2).
    list->ReList(QStringLiteral("amy#[carl#"));
    struct Expect
    {
        int rank;
        bool muted;
    };
    // In list order, amy to eve, hence the index pos - 1. Being ignored shows up in Muted and
    // leaves the rank at 0.
    const Expect expected[] = {{1, false}, {0, true}, {2, false}, {0, false}, {0, true}};
    for (int pos = 1; pos <= 5; ++pos) {
        EXPECT_EQ(list->entry(pos).Rank, expected[pos - 1].rank) << list->Item(pos).toStdString();
        EXPECT_EQ(list->entry(pos).Muted, expected[pos - 1].muted) << list->Item(pos).toStdString();
    }

    // With RankSort the present friends of rank 1 come first.
    list->RankSort = true;
    // The result looks like plain name order, since amy is first by name as well. The next step,
    // with dora, is the one that shows the rank at work.
    list->Sort();
    EXPECT_EQ(list->GetList(), QStringLiteral("amy#bob#carl#dora#eve#"));
    // ReList adds to the ranks given before: amy keeps her rank 1 and therefore stays ahead of
    // dora. If it cleared them first, dora would lead the list.
    list->ReList(QStringLiteral("dora#"));
    list->Sort();
    EXPECT_EQ(list->GetList(), QStringLiteral("amy#dora#bob#carl#eve#"));
}

TEST_F(UserlisteTest, LookupsByName)
{
    list->AddList(QStringLiteral("Bert#anna#bob#"), false);
    // The sorted list is anna, Bert, bob, so "B" stops at the first nick that begins with it,
    // regardless of case; "bo" passes over Bert.
    EXPECT_EQ(list->NickComplete(QStringLiteral("B")), QStringLiteral("Bert"));
    EXPECT_EQ(list->NickComplete(QStringLiteral("bo")), QStringLiteral("bob"));
    EXPECT_EQ(list->NickComplete(QStringLiteral("x")), QString());
    EXPECT_EQ(list->Item(1), QStringLiteral("anna"));
    // A position behind the last nick gives an empty string.
    EXPECT_EQ(list->Item(4), QString());
    EXPECT_EQ(list->GetItemID(QStringLiteral("bert")), 2);

    list->setAway(QStringLiteral("BOB"), 1);
    EXPECT_EQ(list->entry(3).Away, 1);
    // Exchanges two positions without sorting afterwards, so the list may be out of order after
    // it.
    list->SwapVV(1, 3);
    EXPECT_EQ(list->GetList(), QStringLiteral("bob#Bert#anna#"));
}

TEST_F(UserlisteTest, EmptyListDisablesTheScrollBar)
{
    list->AddList(QString(), true);
    EXPECT_FALSE(list->scrollBar()->isEnabled());
    // The scroll bar's value is the number of the first visible row and starts at 1, so even an
    // empty list stands at 1 and not at 0.
    EXPECT_EQ(list->scrollBar()->value(), 1);
    EXPECT_EQ(list->scrollBar()->maximum(), 1);

    list->AddList(pairs(25), true);
    EXPECT_TRUE(list->scrollBar()->isEnabled());
    // 25 nicks in 10 rows: 25 - 10 + 1 = 16.
    EXPECT_EQ(list->scrollBar()->maximum(), 16); // first visible row of the last page
}

TEST_F(UserlisteTest, ClickMarksOnlyTheClickedNick)
{
    QSignalSpy target(list.get(), &Userliste::popupTargetChanged);
    fillLetters();
    click(2);
    EXPECT_EQ(list->GetMark(), QStringLiteral("bea#"));
    click(4);
    EXPECT_EQ(list->GetMark(), QStringLiteral("bob#"));
    // last() may not be called on an empty spy, so the check has to end the test if no signal
    // came.
    ASSERT_FALSE(target.isEmpty());
    EXPECT_EQ(target.last().at(0).toString(), QStringLiteral("bob#"));
    // Without Ctrl a click always leaves its nick as the only mark.
    click(1, Qt::LeftButton, Qt::ControlModifier);
    // At this point anna and bob are both marked. Clicking bob, who already has a mark, must still
    // take anna's away.
    click(4);
    EXPECT_EQ(list->GetMark(), QStringLiteral("bob#"));
}

TEST_F(UserlisteTest, CtrlClickAddsAndRemovesOneNick)
{
    fillLetters();
    click(1);
    click(3, Qt::LeftButton, Qt::ControlModifier);
    click(5, Qt::LeftButton, Qt::ControlModifier);
    // GetMark lists the nicks in list order, not in the order of the clicks, with "#" behind each.
    EXPECT_EQ(list->GetMark(), QStringLiteral("anna#bert#carl#"));
    click(3, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(list->GetMark(), QStringLiteral("anna#carl#"));
    // Shift with Ctrl is no Ctrl click.
    click(2, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(list->GetMark(), QStringLiteral("bea#"));
    // The list remembers the Shift state of the last click, although that click marked its nick
    // like a plain one.
    EXPECT_TRUE(list->ShiftDown);
}

TEST_F(UserlisteTest, RightClickOnUnmarkedNickMarksItAndAsksForTheMenu)
{
    QSignalSpy menu(list.get(), &Userliste::contextMenuRequested);
    QSignalSpy target(list.get(), &Userliste::popupTargetChanged);
    fillLetters();
    click(1);
    click(3, Qt::RightButton);
    EXPECT_EQ(list->GetMark(), QStringLiteral("bert#"));
    // The press and release of one right click together make one request.
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    // The position is in the list's own coordinates, so whoever opens the menu has to map it to
    // the screen.
    EXPECT_EQ(menu.at(0).at(1).toPoint(), rowPoint(3));
    EXPECT_EQ(target.last().at(0).toString(), QStringLiteral("bert#"));
}

TEST_F(UserlisteTest, RightClickOnAMarkedNickKeepsEveryMark)
{
    QSignalSpy menu(list.get(), &Userliste::contextMenuRequested);
    QSignalSpy target(list.get(), &Userliste::popupTargetChanged);
    fillLetters();
    click(1);
    click(4, Qt::LeftButton, Qt::ControlModifier);
    // Drops the signals of the two left clicks, so first() below is what the right click sent.
    target.clear();
    click(4, Qt::RightButton);
    EXPECT_EQ(list->GetMark(), QStringLiteral("anna#bob#"));
    ASSERT_EQ(menu.size(), 1);
    ASSERT_FALSE(target.isEmpty());
    // The first signal of the right click must already name both nicks; a look at the last one
    // alone would miss an announcement with a wrong set before it.
    EXPECT_EQ(target.first().at(0).toString(), QStringLiteral("anna#bob#"));
}

TEST_F(UserlisteTest, ClickBelowTheLastNickMarksNothing)
{
    QSignalSpy menu(list.get(), &Userliste::contextMenuRequested);
    fillLetters();
    click(2);
    // Row 8 is empty because there are six nicks. The click still counts as one without Ctrl, so
    // bea loses her mark.
    click(8);
    EXPECT_EQ(list->GetMark(), QString());
    click(9, Qt::RightButton);
    EXPECT_EQ(menu.size(), 0);
    click(8, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(list->GetMark(), QString());

    // Nicks that join later take the rows that were clicked, never a mark.
    list->AddItem(QStringLiteral("zack#3"));
    list->AddItem(QStringLiteral("zora#3"));
    list->AddItem(QStringLiteral("zyx#3"));
    EXPECT_EQ(list->Item(8), QStringLiteral("zora"));
    EXPECT_EQ(list->GetMark(), QString());
}

TEST_F(UserlisteTest, DragMarksTheRangeFromTheAnchor)
{
    fillLetters();
    // The press on row 4 makes bob the anchor; the moves that follow mark from there to the row
    // under the mouse.
    mouse(QEvent::MouseButtonPress, rowPoint(4), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, rowPoint(2), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(list->GetMark(), QStringLiteral("bea#bert#bob#"));
    // The range is worked out anew from the anchor: bea and bert lose their marks, and row 9 is
    // cut back to the last nick, leaving positions 4 to 6.
    mouse(QEvent::MouseMove, rowPoint(9), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(list->GetMark(), QStringLiteral("bob#carl#dora#"));
    mouse(QEvent::MouseButtonRelease, rowPoint(9), Qt::LeftButton, Qt::NoButton);

    // With single selection the mark follows the mouse instead of growing to a range, so the drag
    // from row 1 to row 3 leaves bert alone.
    list->SingleSelect = true;
    mouse(QEvent::MouseButtonPress, rowPoint(1), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, rowPoint(3), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(list->GetMark(), QStringLiteral("bert#"));
    mouse(QEvent::MouseButtonRelease, rowPoint(3), Qt::LeftButton, Qt::NoButton);

    // A move without a press on the list marks nothing.
    mouse(QEvent::MouseMove, rowPoint(5), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(list->GetMark(), QStringLiteral("bert#"));
}

TEST_F(UserlisteTest, DragBelowTheListScrollsDown)
{
    list->AddList(pairs(40), true);
    mouse(QEvent::MouseButtonPress, rowPoint(2), Qt::LeftButton, Qt::LeftButton);
    // Two pixels inside the lower edge already start the scrolling, at the slow interval of 60 ms.
    // Leaving the list shortens it to 20 ms.
    mouse(QEvent::MouseMove, QPoint(40, list->height() - 2), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(autoScroll()->isActive());
    EXPECT_EQ(autoScroll()->interval(), 60);
    mouse(QEvent::MouseMove, QPoint(40, list->height() + 10), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(autoScroll()->interval(), 20);

    // Waiting runs the event loop, without which the timer would never fire. The scroll position
    // starts at 1, so reaching 3 takes real scrolling; 5000 is the limit in milliseconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->scrollBar()->value() >= 3; }, 5000));
    // The release stops the timer, so the scroll position read next can no longer move while the
    // marks are compared with it.
    mouse(QEvent::MouseButtonRelease, QPoint(40, list->height() + 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(autoScroll()->isActive());
    // Every nick from the anchor to the lower edge is marked.
    const int last = list->scrollBar()->value() + list->VisibleRows() - 1;
    // With the first visible row at 3, last is 3 + 10 - 1 = 12 and positions 2 to 12 must be
    // marked. The anchor has then scrolled out of view and still keeps its mark.
    for (int pos = 1; pos <= list->Listcount(); ++pos)
        EXPECT_EQ(list->entry(pos).Marked, pos >= 2 && pos <= last) << pos;
}

TEST_F(UserlisteTest, DoubleClickAndSpaceActivate)
{
    QSignalSpy activated(list.get(), &Userliste::activated);
    fillLetters();
    QTest::mouseDClick(list.get(), Qt::LeftButton, {}, rowPoint(2));
    EXPECT_EQ(activated.size(), 1);
    QTest::keyClick(list.get(), Qt::Key_Space);
    EXPECT_EQ(activated.size(), 2);

    // A quick second right click is no activation but another menu request.
    QSignalSpy menu(list.get(), &Userliste::contextMenuRequested);
    // Sent directly, as Qt delivers a second quick press as a double-click event and not as
    // another press. The list has to treat it by its button.
    mouse(QEvent::MouseButtonDblClick, rowPoint(3), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(menu.size(), 1);
    EXPECT_EQ(activated.size(), 2);
    EXPECT_EQ(list->GetMark(), QStringLiteral("bert#"));
}

// Enter does what the double click does; the Menu key and Shift+F10 ask for the menu below the
// row the keyboard is on.
TEST_F(UserlisteTest, EnterActivatesAndTheMenuKeysAskForTheMenuBelowTheRow)
{
    // A key with its modifiers and which of the two signals it must raise. F10 counts with Shift
    // alone; by itself or with Ctrl it raises neither.
    struct KeyCase
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool activates;
        bool menu;
    };
    const KeyCase cases[] = {
        {Qt::Key_Return, {}, true, false}, {Qt::Key_Enter, Qt::KeypadModifier, true, false},
        {Qt::Key_Menu, {}, false, true},   {Qt::Key_F10, Qt::ShiftModifier, false, true},
        {Qt::Key_F10, {}, false, false},   {Qt::Key_F10, Qt::ControlModifier, false, false},
    };
    fillLetters();
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString());
        // Puts the keyboard back on row 2 for each key, which the expected menu height and the
        // final mark both rely on.
        click(2);
        // The spies are made after the click and anew on each pass, so their counts belong to this
        // key alone.
        QSignalSpy activated(list.get(), &Userliste::activated);
        QSignalSpy menu(list.get(), &Userliste::contextMenuRequested);
        QTest::keyClick(list.get(), c.key, c.mods);
        EXPECT_EQ(activated.size(), c.activates ? 1 : 0);
        ASSERT_EQ(menu.size(), c.menu ? 1 : 0);
        if (c.menu) {
            // A request from the keyboard reports the right button too, so a receiver needs no
            // separate case for it.
            EXPECT_EQ(menu.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
            // The lower edge of row 2 in the list's coordinates, so the menu does not cover the
            // nick it belongs to.
            EXPECT_EQ(menu.at(0).at(1).toPoint().y(), 2 * list->RowHeight());
        }
        EXPECT_EQ(list->GetMark(), QStringLiteral("bea#"));
    }
}

// As with the right button: a marked row keeps every mark, an unmarked one becomes the only mark.
TEST_F(UserlisteTest, MenuKeyOnAnUnmarkedRowMarksItAlone)
{
    QSignalSpy target(list.get(), &Userliste::popupTargetChanged);
    fillLetters();
    click(1);
    click(3, Qt::LeftButton, Qt::ControlModifier);
    // The keyboard is on bert, the row clicked last, who is marked, so both marks stay.
    QTest::keyClick(list.get(), Qt::Key_Menu);
    EXPECT_EQ(list->GetMark(), QStringLiteral("anna#bert#"));
    click(3, Qt::LeftButton, Qt::ControlModifier); // the keyboard stays on the unmarked "bert"
    QTest::keyClick(list.get(), Qt::Key_Menu);
    EXPECT_EQ(list->GetMark(), QStringLiteral("bert#"));
    EXPECT_EQ(target.last().at(0).toString(), QStringLiteral("bert#"));

    // An empty list opens no menu.
    list->Clear();
    // Made after Clear, so what it counts can come from the key press alone.
    QSignalSpy menu(list.get(), &Userliste::contextMenuRequested);
    QTest::keyClick(list.get(), Qt::Key_Menu);
    EXPECT_EQ(menu.size(), 0);
}

TEST_F(UserlisteTest, ArrowKeysMoveTheMark)
{
    fillLetters();
    click(2);
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(list->GetMark(), QStringLiteral("bert#"));
    // With Ctrl the step adds the next nick to the marks; the plain Up after it returns to a
    // single mark.
    QTest::keyClick(list.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(list->GetMark(), QStringLiteral("bert#bob#"));
    QTest::keyClick(list.get(), Qt::Key_Up);
    EXPECT_EQ(list->GetMark(), QStringLiteral("bert#"));

    // The mark stops at the ends of the list.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(list.get(), Qt::Key_Down);
    // From row 3 the first three steps reach row 6 and the other five have no effect. That one Up
    // then lands on carl shows the position itself stops at the end and is not counted past it.
    EXPECT_EQ(list->GetMark(), QStringLiteral("dora#"));
    QTest::keyClick(list.get(), Qt::Key_Up);
    EXPECT_EQ(list->GetMark(), QStringLiteral("carl#"));
}

TEST_F(UserlisteTest, TypingALetterStepsThroughItsNicks)
{
    fillLetters();
    // A further press moves on to the next nick with the same letter and wraps round after the
    // last one.
    const char *const expected[] = {"bea#", "bert#", "bob#", "bea#"};
    for (const char *mark : expected) {
        QTest::keyClick(list.get(), Qt::Key_B);
        EXPECT_EQ(list->GetMark(), QLatin1String(mark));
    }
    QTest::keyClick(list.get(), Qt::Key_X);
    // No nick starts with x, so the key leaves the mark where it is.
    EXPECT_EQ(list->GetMark(), QStringLiteral("bea#"));
    // Ctrl adds the nick found to the marks instead of replacing them.
    QTest::keyClick(list.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(list->GetMark(), QStringLiteral("bea#dora#"));
}

TEST_F(UserlisteTest, TypeAheadScrollsTheNickIntoView)
{
    list->AddList(QStringLiteral("a1#a2#a3#a4#a5#a6#a7#a8#a9#b1#b2#b3#b4#b5#zed#"), false);
    QTest::keyClick(list.get(), Qt::Key_Z);
    EXPECT_EQ(list->GetMark(), QStringLiteral("zed#"));
    // The list scrolls no further than needed: 15 - 10 + 1 = 6.
    EXPECT_EQ(list->scrollBar()->value(), 6); // zed (15) in the last visible row
    QTest::keyClick(list.get(), Qt::Key_A);
    EXPECT_EQ(list->scrollBar()->value(), 1);
}

TEST_F(UserlisteTest, WheelMovesThreeRowsAndStopsAtTheEnds)
{
    // One notch is three rows. Downwards that gives 1, 4, 7, 10 and then 11, cut from 13; upwards
    // 8, 5, 2 and then 1.
    list->AddList(pairs(20), true); // first visible row 1..11
    wheel(-120);
    EXPECT_EQ(list->scrollBar()->value(), 4);
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(list->scrollBar()->value(), 10);
    wheel(-120);
    EXPECT_EQ(list->scrollBar()->value(), 11);
    wheel(120);
    EXPECT_EQ(list->scrollBar()->value(), 8);
    for (int i = 0; i < 3; ++i)
        wheel(120);
    EXPECT_EQ(list->scrollBar()->value(), 1);

    // Finer wheels add up to a notch.
    wheel(-60);
    EXPECT_EQ(list->scrollBar()->value(), 1);
    wheel(-60);
    EXPECT_EQ(list->scrollBar()->value(), 4);

    // After endt the wheel no longer moves the list.
    list->endt();
    wheel(-120);
    EXPECT_EQ(list->scrollBar()->value(), 4);
}

TEST_F(UserlisteTest, SelectItemMarksAndShowsTheNick)
{
    QSignalSpy target(list.get(), &Userliste::popupTargetChanged);
    list->AddList(pairs(30), true);
    // Gives u000 a mark first, so the check below also shows that SelectItem takes old marks away.
    click(1);
    list->SelectItem(QStringLiteral("u024"));
    EXPECT_EQ(list->GetMark(), QStringLiteral("u024#"));
    // u024 is at position 25 and comes into view as the last row: 25 - 10 + 1 = 16.
    EXPECT_EQ(list->scrollBar()->value(), 16);
    EXPECT_EQ(target.last().at(0).toString(), QStringLiteral("u024#"));
    list->SelectItem(QStringLiteral("u003"));
    // u003 is at position 4, above the visible rows, so it comes in as the top row.
    EXPECT_EQ(list->scrollBar()->value(), 4);

    // Exact spelling only.
    list->SelectItem(QStringLiteral("U010"));
    // A nick that is not found leaves the previous mark in place.
    EXPECT_EQ(list->GetMark(), QStringLiteral("u003#"));
}

TEST_F(UserlisteTest, DrawsMarksAndOperatorDots)
{
    UserlisteLook look = UserlisteLook::standard();
    look.Background = 0x00FFFFFF;
    // The look keeps colours with red in the lowest byte and blue in the highest, so 0xFF alone is
    // pure red.
    look.MarkedBar = 0x000000FF; // red
    list->setLook(look);
    list->AddList(QStringLiteral("amy#11#bob#3#"), true);
    click(2);

    const QImage image = list->grab().toImage();
    const int rh = list->RowHeight();
    // Near the right edge but left of the scroll bar, where the short nicks do not reach, so the
    // pixel shows the bar or the background and no text.
    const int x = list->width() - list->scrollBar()->width() - 3;
    const auto rowMiddle = [rh](int r) { return 1 + (r - 1) * rh + 2 + rh / 2; };
    EXPECT_EQ(image.pixelColor(x, rowMiddle(2)), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(x, rowMiddle(1)), QColor(Qt::white));

    // The operator's dot has its highlight; the ordinary user has none.
    const int py1 = int(1 + rh / 1.8);
    // Flags 11 make amy a permanent operator, so her row has a dot; the same spot in bob's row is
    // compared below.
    EXPECT_EQ(image.pixelColor(4, py1), QColor(250, 250, 250));
    const int py2 = int(1 + rh + rh / 1.8);
    EXPECT_NE(image.pixelColor(4, py2), QColor(250, 250, 250));

    look.Points = false;
    list->setLook(look);
    // The look's Points switch sets ShowPoints, and the spot that held the highlight falls back to
    // the background.
    EXPECT_FALSE(list->ShowPoints);
    EXPECT_EQ(list->grab().toImage().pixelColor(4, py1), QColor(Qt::white));
}

TEST_F(UserlisteTest, RefreshTakesTheSwitchesAndColoursOfTheDesign)
{
    // Before the options exist the list starts with the standard design.
    EXPECT_TRUE(list->ShowPoints);
    EXPECT_FALSE(list->SingleSelect);
    EXPECT_EQ(list->BackFarbe(), 0x00EFEFEF);

    aOptionen &o = prog().options();
    // Once applied, these switches turn the dots off and single selection on, the reverse of what
    // the list starts with, so both changes can be seen.
    o.Check1 = {0, 1, 0};
    o.LayfrmBackColor[0] = 0x00102030;
    o.Style[1].ForeColor = 0x00C86432; // RGB(50, 100, 200)
    // Nothing reaches the list before the design is applied.
    list->REFRESHit();
    EXPECT_TRUE(list->ShowPoints);
    o.ApplyDesign();
    list->REFRESHit();
    EXPECT_FALSE(list->ShowPoints);
    EXPECT_TRUE(list->SingleSelect);
    EXPECT_EQ(list->BackFarbe(), 0x00102030);
    // Darker: each part less 80, at least 0; lighter: each part plus 110, at most 255.
    EXPECT_EQ(list->look().RankDotShades[0], 0x00781400);
    // The base colour has blue 200, green 100 and red 50. Darker gives 120, 20 and 0 (50 - 80 cut
    // off), which is 0x781400; lighter gives 255 (310 cut off), 210 and 160, which is 0xFFD2A0.
    EXPECT_EQ(list->look().RankDotShades[3], 0x00FFD2A0);
}

TEST_F(UserlisteTest, DragAboveTheListScrollsUp)
{
    list->AddList(pairs(40), true);
    // Row 5 now shows position 20 + 5 - 1 = 24, which is u023; this is the 24 in the last check.
    list->scrollBar()->setValue(20);
    mouse(QEvent::MouseButtonPress, rowPoint(5), Qt::LeftButton, Qt::LeftButton); // u023
    mouse(QEvent::MouseMove, QPoint(40, -3), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(autoScroll()->isActive());
    // Above the upper edge the fast interval applies, as it does below the lower one.
    EXPECT_EQ(autoScroll()->interval(), 20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->scrollBar()->value() <= 18; }, 5000));
    mouse(QEvent::MouseButtonRelease, QPoint(40, -3), Qt::LeftButton, Qt::NoButton);
    // Every nick from the upper edge to the anchor is marked.
    const int first = list->scrollBar()->value();
    // If scrolling stopped with the first row at 18, positions 18 to 24 must be marked and no
    // others.
    for (int pos = 1; pos <= list->Listcount(); ++pos)
        EXPECT_EQ(list->entry(pos).Marked, pos >= first && pos <= 24) << pos;
}
