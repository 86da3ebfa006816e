// SPDX-License-Identifier: GPL-2.0-or-later
#include "protocol/ProtocolFixture.h"
#include "support/MainLoadedFixture.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "chat/WindowMode.h"
#include "core/platform/ProfileIni.h"
#include "tools/Channelliste.h"
#include "tools/nChannelliste.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

namespace {

QColor rgb(qint32 colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Pixels of the rectangle that differ from the colour.
int pixelsOtherThan(const QImage &image, const QRect &rect, const QColor &colour)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += image.pixelColor(x, y) != colour;
    return n;
}

void wheel(QWidget *target, int delta)
{
    const QPointF at(20, 40);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The middle of screen row r (0 = the first shown row).
QPoint rowPoint(const Channelliste &list, int r)
{
    return QPoint(30, (r + 1) * list.RowHeight() + 5 + list.RowHeight() / 2);
}

} // namespace

// The control on its own: drawing and input.
class ChannellisteControlTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        m_list = std::make_unique<Channelliste>(nullptr, &prog().session());
        m_list->resize(520, 260);
        m_list->REFRESHit();
        m_list->setCSortOrder(0);
    }

    void fill(int rows)
    {
        m_list->Clear();
        for (int i = 0; i < rows; ++i)
            m_list->Add(QStringLiteral("Raum%1").arg(i, 3, 10, QChar(u'0')), QString::number(i),
                        QStringLiteral("Thema"), QString(), 3, QStringLiteral("1"));
        m_list->GoAfterChange2();
    }
    QImage shot() { return m_list->grab().toImage(); }
    ChannelListModel &model() { return m_list->model(); }

    std::unique_ptr<Channelliste> m_list;
};

TEST_F(ChannellisteControlTest, DrawsRowsBandSelectionAndArrow)
{
    const QColor back = rgb(m_list->cBackColor());
    const QColor band = rgb(m_list->BandColour());
    fill(3);
    const int bandX = m_list->columnLeft(2) / 15 + 2;
    const QPoint below(bandX, m_list->height() - 3);
    QImage image = shot();
    EXPECT_EQ(image.pixelColor(below), band);
    EXPECT_EQ(image.pixelColor(bandX - 5, m_list->height() - 3), back);
    const QRect firstName(5, m_list->RowHeight() + 8, 60, m_list->RowHeight() - 4);
    EXPECT_GT(pixelsOtherThan(image, firstName, back), 10) << "the first name is drawn";
    const QRect fourthRow(5, 4 * m_list->RowHeight() + 8, 60, m_list->RowHeight() - 4);
    EXPECT_EQ(pixelsOtherThan(image, fourthRow, back), 0) << "nothing below the last row";
    // An empty list shows no band.
    m_list->Clear();
    EXPECT_EQ(shot().pixelColor(below), back);
    fill(3);

    // The selected row is filled, its text in the selection's colour.
    QTest::mouseClick(m_list.get(), Qt::LeftButton, {}, rowPoint(*m_list, 1));
    ASSERT_EQ(model().pSelected(), QStringLiteral("Raum001"));
    image = shot();
    const int selY = 2 * m_list->RowHeight() + 5 + m_list->RowHeight() / 2;
    EXPECT_EQ(image.pixelColor(m_list->columnLeft(2) / 15 - 4, selY), rgb(m_list->SelFillColour()));

    // The arrow sits at the right end of the sort column's box: down when ascending.
    const auto arrowPixels = [&](const QImage &img) {
        return pixelsOtherThan(img, QRect(m_list->arrowLeft(), 2, 9, 14),
                               img.pixelColor(m_list->arrowLeft() - 3, 1));
    };
    EXPECT_FALSE(m_list->arrowUp());
    EXPECT_EQ(m_list->arrowLeft(), (m_list->columnLeft(1) + m_list->columnWidth(1) - 135 - 55) / 15);
    EXPECT_GT(arrowPixels(image), 5);
    m_list->setCSortKey(2);
    m_list->setCSortOrder(1);
    EXPECT_TRUE(m_list->arrowUp());
    EXPECT_EQ(m_list->arrowLeft(), (m_list->columnLeft(2) + m_list->columnWidth(2) - 135 - 55) / 15);
    EXPECT_GT(arrowPixels(shot()), 5);
}

TEST_F(ChannellisteControlTest, ColumnWidthAndScrollRange)
{
    m_list->SetCWidth(100);
    EXPECT_EQ(m_list->columnWidth(1), 2000);
    m_list->SetCWidth(3000);
    EXPECT_EQ(m_list->columnWidth(1), 3000);
    EXPECT_EQ(m_list->columnLeft(2), 3015);
    // The topic column reaches the right edge.
    EXPECT_EQ(m_list->columnLeft(3) + m_list->columnWidth(3), m_list->width() * 15 - 15);

    fill(3);
    EXPECT_EQ(m_list->scrollBar()->maximum(), 0);
    wheel(m_list.get(), -120);
    EXPECT_EQ(m_list->scrollBar()->value(), 0);

    fill(100);
    const int visible = m_list->VisibleRows();
    ASSERT_GT(visible, 3);
    EXPECT_EQ(m_list->scrollBar()->maximum(), 99 - visible + 2);
}

TEST_F(ChannellisteControlTest, WheelMovesThreeRowsPerNotch)
{
    fill(100);
    QScrollBar *bar = m_list->scrollBar();
    // Touchpad deltas add up to a notch.
    wheel(m_list.get(), -40);
    wheel(m_list.get(), -40);
    EXPECT_EQ(bar->value(), 0);
    wheel(m_list.get(), -40);
    EXPECT_EQ(bar->value(), 3);
    wheel(m_list.get(), -240);
    EXPECT_EQ(bar->value(), 9);
    wheel(bar, 120); // over the scroll bar too
    EXPECT_EQ(bar->value(), 6);
    wheel(m_list.get(), 360);
    EXPECT_EQ(bar->value(), 0);
    bar->setValue(bar->maximum() - 1);
    wheel(m_list.get(), -120);
    EXPECT_EQ(bar->value(), bar->maximum());
    m_list->endt();
    wheel(m_list.get(), 120);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ChannellisteControlTest, MouseKeysAndCaptionsSelectAndSort)
{
    fill(5);
    QSignalSpy selected(m_list.get(), &Channelliste::ChannelSelected);
    QSignalSpy activated(m_list.get(), &Channelliste::ChannelActivated);
    QSignalSpy sorted(m_list.get(), &Channelliste::SortChanged);

    // Press and release both report the row, with users to fetch.
    QTest::mouseClick(m_list.get(), Qt::LeftButton, {}, rowPoint(*m_list, 2));
    ASSERT_EQ(selected.size(), 2);
    for (const QList<QVariant> &args : selected) {
        EXPECT_EQ(args.at(0).toString(), QStringLiteral("Raum002"));
        EXPECT_TRUE(args.at(4).toBool());
    }
    EXPECT_EQ(model().SelectedName, QStringLiteral("Raum002"));

    // Dragging with the left button shows rows without fetching.
    selected.clear();
    QTest::mousePress(m_list.get(), Qt::LeftButton, {}, rowPoint(*m_list, 0));
    QMouseEvent move(QEvent::MouseMove, rowPoint(*m_list, 3), m_list->mapToGlobal(rowPoint(*m_list, 3)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_list.get(), &move);
    QTest::mouseRelease(m_list.get(), Qt::LeftButton, {}, rowPoint(*m_list, 3));
    ASSERT_EQ(selected.size(), 3);
    EXPECT_EQ(selected[1].at(0).toString(), QStringLiteral("Raum003"));
    EXPECT_FALSE(selected[1].at(4).toBool());
    EXPECT_TRUE(selected[2].at(4).toBool());

    // Up from the fourth row, then the double click joins.
    selected.clear();
    QTest::keyClick(m_list.get(), Qt::Key_Up);
    EXPECT_EQ(selected.last().at(0).toString(), QStringLiteral("Raum002"));
    QTest::mouseClick(m_list.get(), Qt::LeftButton, {}, rowPoint(*m_list, 1));
    QTest::mouseDClick(m_list.get(), Qt::LeftButton, {}, rowPoint(*m_list, 1));
    ASSERT_FALSE(activated.isEmpty());
    EXPECT_EQ(activated.last().at(0).toString(), QStringLiteral("Raum001"));

    // Type-ahead and Enter.
    activated.clear();
    QTest::keyClicks(m_list.get(), QStringLiteral("raum004"));
    EXPECT_EQ(model().pSelected(), QStringLiteral("Raum004"));
    QTest::keyClick(m_list.get(), Qt::Key_Return);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0].at(0).toString(), QStringLiteral("Raum004"));

    // A click on the users caption sorts by users; a second one reverses the order.
    const QPoint usersCaption(m_list->columnLeft(2) / 15 + 10, 8);
    QTest::mouseClick(m_list.get(), Qt::LeftButton, {}, usersCaption);
    ASSERT_EQ(sorted.size(), 1);
    EXPECT_EQ(sorted[0].at(0).toInt(), 2);
    EXPECT_EQ(model().row(0).Users, QStringLiteral("000"));
    QTest::mouseClick(m_list.get(), Qt::LeftButton, {}, usersCaption);
    EXPECT_EQ(model().cSortOrder(), 1);
    EXPECT_EQ(model().row(0).Users, QStringLiteral("004"));
}

TEST_F(ChannellisteControlTest, NavigationKeysMoveTheSelectionAndKeepItInSight)
{
    fill(100); // Raum000..Raum099, ascending
    const QColor fill = rgb(m_list->SelFillColour());
    // Rows of pixels in the name column's right end that show the selection's fill.
    const auto shownRows = [&] {
        const QImage image = shot();
        int n = 0;
        for (int y = Channelliste::kHeaderHeight; y < image.height(); ++y)
            n += image.pixelColor(m_list->columnLeft(2) / 15 - 4, y) == fill;
        return n;
    };
    const int whole = m_list->RowHeight() - 2; // inside the outline
    QTest::mouseClick(m_list.get(), Qt::LeftButton, {}, rowPoint(*m_list, 0));
    ASSERT_EQ(model().pSelected(), QStringLiteral("Raum000"));

    struct Step
    {
        Qt::Key key;
        int times;
        const char *selected; // nullptr: only somewhere further down or up
    };
    const Step steps[] = {
        {Qt::Key_Down, m_list->VisibleRows() + 3, nullptr},
        {Qt::Key_End, 1, "Raum099"},
        {Qt::Key_PageUp, 1, nullptr},
        {Qt::Key_Home, 1, "Raum000"},
        {Qt::Key_Up, 1, "Raum000"}, // stays at the top
        {Qt::Key_PageDown, 2, nullptr},
    };
    QString before = model().pSelected();
    for (const Step &step : steps) {
        for (int i = 0; i < step.times; ++i)
            QTest::keyClick(m_list.get(), step.key);
        if (step.selected)
            EXPECT_EQ(model().pSelected(), QString::fromUtf8(step.selected)) << step.key;
        else
            EXPECT_NE(model().pSelected(), before) << step.key;
        EXPECT_EQ(shownRows(), whole) << step.key << " " << model().pSelected().toStdString();
        before = model().pSelected();
    }

    // The wheel takes the selection out of sight; Up brings it back.
    wheel(m_list.get(), -1200);
    ASSERT_EQ(shownRows(), 0);
    QTest::keyClick(m_list.get(), Qt::Key_Up);
    EXPECT_EQ(shownRows(), whole);
}

// The Menu key and Shift+F10 ask for the popup below the selected row; with no row nothing opens.
TEST_F(ChannellisteControlTest, MenuKeysAskForThePopupBelowTheSelectedRow)
{
    QSignalSpy popup(m_list.get(), &Channelliste::popupRequested);
    QTest::keyClick(m_list.get(), Qt::Key_Menu);
    EXPECT_EQ(popup.size(), 0);

    fill(5);
    QTest::mouseClick(m_list.get(), Qt::LeftButton, {}, rowPoint(*m_list, 2));
    const QPoint below = m_list->mapToGlobal(QPoint(m_list->RowHeight(), m_list->rowRect(2).bottom()));
    QTest::keyClick(m_list.get(), Qt::Key_Menu);
    QTest::keyClick(m_list.get(), Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(m_list.get(), Qt::Key_F10);
    ASSERT_EQ(popup.size(), 2);
    EXPECT_EQ(popup[0].at(0).toPoint(), below);
    EXPECT_EQ(popup[1].at(0).toPoint(), below);
    EXPECT_EQ(model().pSelected(), QStringLiteral("Raum002"));
}

TEST_F(ChannellisteControlTest, KeysOnAnEmptyListReportAnEmptyChannel)
{
    QSignalSpy selected(m_list.get(), &Channelliste::ChannelSelected);
    QTest::keyClick(m_list.get(), Qt::Key_Down);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].at(0).toString(), QString());
    EXPECT_EQ(model().SelIndex, 0);
}

// The window with the program around it, talking to a scripted server.
class ChannelListWindowTest : public MainLoadedFixture<ProtocolFixture>
{
protected:
    void SetUp() override
    {
        MainLoadedFixture<ProtocolFixture>::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(connectLoggedIn());
    }

    nChannelliste &window()
    {
        nChannelliste *w = ChannelListWindow();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    Channelliste &list() { return *window().Channelliste(); }
    // Lines sent from now on, up to a marker.
    QStringList sent() { return linesUntil(QStringLiteral("st")); }

    static constexpr const char *kAnswer = "sd3#Lobby#1#5#Willkommen#http://lobby.example/"
                                           "#Quiz#0#2#Fragen#javascript:alert(1)#Treff#0#0#Leer#\n";
};

TEST_F(ChannelListWindowTest, OneUsersRequestPerClickOrChangeOfSelection)
{
    prog().tables().SortKeyS = 1;
    receive(QString::fromLatin1(kAnswer));
    ASSERT_EQ(list().model().Count(), 3);
    EXPECT_EQ(sent(), QStringList());

    // A click on the selected channel asks again: its users may have changed since.
    QTest::mouseClick(&list(), Qt::LeftButton, {}, rowPoint(list(), 0));
    QTest::mouseClick(&list(), Qt::LeftButton, {}, rowPoint(list(), 0));
    EXPECT_EQ(window().Channelname()->currentText(), QStringLiteral("Lobby"));
    EXPECT_EQ(window().Topic()->toPlainText(), QStringLiteral("Willkommen"));
    QTest::keyClick(&list(), Qt::Key_Down);
    QTest::keyClick(&list(), Qt::Key_Down);
    QTest::keyClick(&list(), Qt::Key_Down); // already the last row
    EXPECT_EQ(sent(), (QStringList{"cuLobby", "cuLobby", "cuQuiz", "cuTreff"}));

    // The next list keeps the keyboard's selection and refreshes its users; no channel, no request.
    receive(QString::fromLatin1(kAnswer));
    EXPECT_EQ(sent(), QStringList{"cuTreff"});
    EXPECT_EQ(list().pSelected(), QStringLiteral("Treff"));
    EXPECT_EQ(window().Channelname()->currentText(), QStringLiteral("Treff"));
    list().model().SelIndex = 0;
    list().model().SelectedName.clear();
    receive(QStringLiteral("sd0\n"));
    list().Clear();
    QTest::keyClick(&list(), Qt::Key_Down);
    EXPECT_EQ(window().Channelname()->currentText(), QString());
    EXPECT_EQ(sent(), QStringList());
}

TEST_F(ChannelListWindowTest, TheUsersAnswerFillsTheListsAndTheCount)
{
    srv().people().setFriendList(QStringLiteral("#Anna#"));
    receive(QString::fromLatin1(kAnswer));
    receive(QStringLiteral("cuLobby#Anna#1#Bert#1#Cleo & Co#1#\n"));
    EXPECT_EQ(window().Userliste()->Listcount(), 3);
    EXPECT_EQ(list().model().row(list().model().GetIndex(QStringLiteral("Lobby"))).Users,
              QStringLiteral("003"));
    EXPECT_EQ(window().Label1()->text(), QStringLiteral("Lobby"));
    EXPECT_EQ(window().FriendsHere(), QStringLiteral("Anna#"));
    // A friend added since shows at once.
    srv().people().setFriendList(QStringLiteral("#Anna#Bert#"));
    receive(QStringLiteral("cuLobby#Anna#1#Bert#1#\n"));
    EXPECT_EQ(window().FriendsHere(), QStringLiteral("Anna#Bert#"));
    EXPECT_EQ(window().Friendlist()->Listcount(), 2);
    EXPECT_EQ(window().Friendlist()->entry(2).Rank, 1);
    // A friend going online redraws the friends.
    srv().people().setFriendList(QStringLiteral("#Anna#Bert#Dora#"));
    receive(QStringLiteral("ba#Dora#\n"));
    EXPECT_EQ(window().Friendlist()->Listcount(), 3);

    // An empty list: an unregistered channel leaves the list, a registered one shows 0.
    receive(QStringLiteral("cuQuiz#\n"));
    EXPECT_EQ(list().model().GetIndex(QStringLiteral("Quiz")), -1);
    receive(QStringLiteral("cuLobby\n"));
    EXPECT_EQ(list().model().row(list().model().GetIndex(QStringLiteral("Lobby"))).Users,
              QStringLiteral("000"));
    EXPECT_EQ(window().Label1()->textFormat(), Qt::PlainText);

    // A registration field that is no number does not make a channel registered.
    receive(QStringLiteral("sd1#Neu#ja#1#Thema#p#\n"));
    ASSERT_EQ(list().model().GetIndex(QStringLiteral("Neu")), 0);
    receive(QStringLiteral("cuNeu#\n"));
    EXPECT_EQ(list().model().GetIndex(QStringLiteral("Neu")), -1);
}

TEST_F(ChannelListWindowTest, JoinDetailAndVisit)
{
    receive(QString::fromLatin1(kAnswer));
    // A double click starts with a click that selects the row.
    QTest::mouseClick(&list(), Qt::LeftButton, {},
                      rowPoint(list(), list().model().GetIndex(QStringLiteral("Quiz"))));
    QTest::mouseDClick(&list(), Qt::LeftButton, {},
                       rowPoint(list(), list().model().GetIndex(QStringLiteral("Quiz"))));
    window().Channelname()->setEditText(QStringLiteral("Neu"));
    QTest::keyClick(window().Channelname()->lineEdit(), Qt::Key_Return);
    window().Channelname()->setEditText(QStringLiteral("Treff"));
    window().Join()->click();
    EXPECT_EQ(sent().filter(QStringLiteral("cj")), (QStringList{"cjQuiz", "cjNeu", "cjTreff"}));

    // The session id and the channel are encoded into the page address.
    srv().account().setSessionId(QStringLiteral("a&b#c"));
    window().Channelname()->setEditText(QStringLiteral("R&B"));
    QSignalSpy pages(&program().widgetUi().events(), &SessionEvents::browserRequested);
    window().Operator()->click();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].at(0).toString().endsWith(
        QStringLiteral("/ext/channeladmin.php?sid=a%26b%23c&channel=R%26B")))
        << pages[0].at(0).toString().toStdString();

    // Only web pages and mail addresses are opened.
    struct Page
    {
        const char *address;
        bool opened;
    };
    for (const Page &page :
         {Page{"http://lobby.example/", true}, Page{"javascript:alert(1)", false}, Page{"", false},
          Page{"file:///etc/passwd", false}, Page{"wir@talkoria.example", true}}) {
        m_opened.clear();
        list().pSetItemX(QStringLiteral("Lobby"), QStringLiteral("-1"), QStringLiteral("-1"),
                         QString::fromLatin1(page.address), -1, QStringLiteral("-1"));
        QTest::mouseClick(&list(), Qt::LeftButton, {},
                          rowPoint(list(), list().model().GetIndex(QStringLiteral("Lobby"))));
        window().Visit()->click();
        EXPECT_EQ(m_opened.size(), page.opened ? 1 : 0) << page.address;
    }
}

// The name box may hold "room#password": the password goes into the join line alone, never into
// the users request after a login or the admin page's address. Enter and keypad Enter join.
TEST_F(ChannelListWindowTest, ARoomPasswordInTheNameBoxGoesOnlyIntoTheJoinLine)
{
    receive(QString::fromLatin1(kAnswer));
    sent();
    window().Channelname()->setEditText(QStringLiteral("Geheim#pw123"));
    srv().account().setSessionId(QStringLiteral("S1"));
    QSignalSpy pages(&program().widgetUi().events(), &SessionEvents::browserRequested);
    window().Operator()->click();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(
        pages[0].at(0).toString().endsWith(QStringLiteral("/ext/channeladmin.php?sid=S1&channel=Geheim")))
        << pages[0].at(0).toString().toStdString();

    srv().PostLoginRequests();
    EXPECT_EQ(sent().filter(QStringLiteral("cu")), QStringList{QStringLiteral("cuGeheim")});

    // The keys go where the user's keyboard sends them: to the box, which has the focus.
    QComboBox *box = window().Channelname();
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(sent().filter(QStringLiteral("cj")),
              (QStringList{QStringLiteral("cjGeheim#pw123"), QStringLiteral("cjGeheim#pw123")}));
}

TEST_F(ChannelListWindowTest, TheSortChoiceIsStoredAndUsedWhenTheWindowOpensAgain)
{
    receive(QString::fromLatin1(kAnswer));
    const QPoint usersCaption(list().columnLeft(2) / 15 + 10, 8);
    QTest::mouseClick(&list(), Qt::LeftButton, {}, usersCaption);
    QTest::mouseClick(&list(), Qt::LeftButton, {}, usersCaption);
    const QString &file = prog().paths().OptionsPfad;
    EXPECT_EQ(ProfileIni::read(file, QStringLiteral("Optionen"), QStringLiteral("SortKeyS")),
              QStringLiteral("2"));
    // No order was stored, so the first click sorts ascending and the second reverses it.
    EXPECT_EQ(ProfileIni::read(file, QStringLiteral("Optionen"), QStringLiteral("SortOrderS")),
              QStringLiteral("1"));

    CloseChildWindow(&window());
    QApplication::processEvents();
    EXPECT_EQ(ChannelListWindow(), nullptr);
    main().LoadOptionen();
    receive(QString::fromLatin1(kAnswer));
    EXPECT_EQ(list().cSortKey(), 2);
    EXPECT_EQ(list().cSortOrder(), 1);
    EXPECT_EQ(list().model().row(0).Users, QStringLiteral("005"));
}

TEST_F(ChannelListWindowTest, CategoryMenuAndConsoleReset)
{
    receive(QString::fromLatin1(kAnswer));
    QMenu *menu = ChannelListPopup(session());
    ASSERT_NE(menu, nullptr);
    QList<QAction *> entries;
    for (QAction *a : menu->actions())
        if (a->isCheckable())
            entries << a;
    ASSERT_EQ(entries.size(), 14);
    QAction *invert = entries[0];
    const auto kat = [&](int i) { return entries[i + 1]; };
    const auto hidden = [&] { return list().model().HiddenCategories(); };

    kat(2)->trigger();
    kat(7)->trigger();
    EXPECT_EQ(hidden(), QStringLiteral("2#7#"));
    kat(7)->trigger();
    EXPECT_EQ(hidden(), QStringLiteral("2#"));
    kat(2)->trigger();
    EXPECT_EQ(hidden(), QStringLiteral(" "));

    invert->trigger();
    kat(7)->trigger();
    EXPECT_TRUE(kat(7)->isChecked());
    EXPECT_FALSE(kat(1)->isChecked());
    EXPECT_EQ(list().model().Count(), 0); // every channel of this server is in category 1
    invert->trigger();
    EXPECT_TRUE(kat(1)->isChecked());
    EXPECT_EQ(hidden(), QStringLiteral(" "));
    EXPECT_EQ(list().model().Count(), 3);

    console().Verarbeite(QStringLiteral("reset 1#"));
    EXPECT_EQ(list().model().Count(), 0);
}

TEST_F(ChannelListWindowTest, ResizeKeepsTheFixedPartsAndFollowsTheHeight)
{
    receive(QString::fromLatin1(kAnswer));
    nChannelliste &w = window();
    using P = nChannelliste::Part;
    const auto sum = [&] {
        return w.box(P::PartTopic).left + w.box(P::PartOperator).width + w.box(P::PartVisit).width +
               w.box(P::PartFriends).width + w.box(P::PartName).width;
    };
    w.resize(760, 640);
    w.FormResize(1);
    const int listWidth = w.box(P::PartList).width;
    const int usersHeight = w.box(P::PartUsers).height;
    // Narrower than the buttons and the pane need (here 60 twips), the vertical layout follows as
    // before; the right-hand pane keeps to the right edge, whole, and the list gives way.
    const int topicWidth = w.box(P::PartTopic).width;
    for (const int narrower : {60, 3000}) {
        SCOPED_TRACE(narrower);
        w.resize((sum() - narrower) / 15, 500);
        w.FormResize(1);
        for (const P part : {P::PartUsers, P::PartFriends, P::PartMsg1, P::PartMsg2})
            EXPECT_EQ(w.box(part).left + w.box(part).width, w.width() * 15) << int(part);
        EXPECT_EQ(w.box(P::PartList).width, w.box(P::PartMsg1).left + 10);
        EXPECT_LT(w.box(P::PartList).width, listWidth);
        EXPECT_LE(w.box(P::PartTopic).left + w.box(P::PartTopic).width, w.box(P::PartFriends).left);
        EXPECT_LE(w.box(P::PartTopic).width, topicWidth);
        EXPECT_NE(w.box(P::PartUsers).height, usersHeight);
    }
    EXPECT_EQ(w.box(P::PartName).top, 500 * 15 - 30 - w.box(P::PartTopic).height);
    // Too low for the user list: it keeps its height, the friends follow it.
    const int kept = w.box(P::PartUsers).height;
    w.resize(760, 150);
    w.FormResize(1);
    EXPECT_EQ(w.box(P::PartUsers).height, kept);
    EXPECT_EQ(w.box(P::PartMsg2).top, w.box(P::PartUsers).top + kept - 50);
}
