// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/MainLoadedFixture.h"
#include "support/PageServer.h"

#include "chat/ChatColours.h"
#include "chat/ChatSlots.h"
#include "chat/TaskWindows.h"
#include "common/WebOpen.h"
#include "core/chat/TaskTable.h"
#include "core/protocol/Srv.h"
#include "platform/WebView.h"
#include "tools/nReader.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

namespace {

// Index into OptionFlags: when set, pages load in the program's own reader; when clear, the
// desktop gets the address.
constexpr int kFlagOwnReader = 26;

} // namespace

TEST(ReaderAddressTest, OnlyWebAndMailAddressesAreTaken)
{
    struct Case
    {
        const char *typed;
        nReader::Typed kind;
        // The address is given back for refused input too, so that a message can name it.
        const char *address;
    };
    const Case cases[] = {
        {"http://a.example/", nReader::Typed::Web, "http://a.example/"},
        {" https://a.example/x ", nReader::Typed::Web, "https://a.example/x"},
        {"www.a.example", nReader::Typed::Web, "http://www.a.example"},
        {"a.example/x", nReader::Typed::Web, "http://a.example/x"},
        {"a.example:8080", nReader::Typed::Web, "http://a.example:8080"},
        {"/etc/passwd", nReader::Typed::Refused, "http:///etc/passwd"},
        {"anna@example.org", nReader::Typed::Mail, "anna@example.org"},
        {"file:///etc/passwd", nReader::Typed::Refused, "file:///etc/passwd"},
        {"javascript:alert(1)", nReader::Typed::Refused, "javascript:alert(1)"},
        {"mailto:anna@example.org", nReader::Typed::Refused, "mailto:anna@example.org"},
        {"ftp://a.example/", nReader::Typed::Refused, "ftp://a.example/"},
        {"", nReader::Typed::Refused, ""},
    };
    for (const Case &c : cases) {
        QString address;
        EXPECT_EQ(nReader::classify(QString::fromUtf8(c.typed), &address), c.kind) << c.typed;
        EXPECT_EQ(address, QString::fromUtf8(c.address)) << c.typed;
    }
}

class ReaderPlaceholderTest : public ProgramFixture
{
};

TEST_F(ReaderPlaceholderTest, TheServersSessionIdStaysOneFieldOfTheAddress)
{
    // The id holds characters that would end or split the parameter, and also the text of another
    // placeholder. Encoded, "%buchid%" becomes "%25buchid%25", so it is not replaced by 7; only
    // the placeholder of the address itself is.
    prog().srv().account().setSessionId(QStringLiteral("a#b&c=%buchid% d"));
    prog().srv().account().setBuchid(7);
    EXPECT_EQ(nReader::FillPlaceholders(
                  session(), QStringLiteral("/ext/startseite.php?sid=%sessionid%&buchid=%buchid%")),
              QStringLiteral("/ext/startseite.php?sid=a%23b%26c%3D%25buchid%25+d&buchid=7"));
}

class ReaderTest : public MainLoadedFixture<>
{
protected:
    void SetUp() override
    {
        MainLoadedFixture::SetUp();
        // A fatal failure in the base class leaves only that function, so it has to be asked for
        // here before going on.
        if (HasFatalFailure())
            return;
        // Skipping during set-up also skips the test's body, so the tests of this class need not
        // ask for the engine themselves.
        if (!Web::engine())
            GTEST_SKIP() << "no web engine: " << Web::loadError().toStdString();
        ASSERT_TRUE(m_pages.start());
        m_pages.answer = PageServer::okPage("Seite");
    }
    // Looked up on each call, since closing ends the window; without an open reader the result is
    // null.
    nReader *reader() { return qobject_cast<nReader *>(prog().taskWindows().window(TaskReader, 1)); }
    // Both the task entry and the window are needed: a closed reader's object can still exist for
    // a moment after its task is gone.
    bool readerOpen() { return prog().tasks().ReaderTask > 0 && reader(); }
    // Waits until the page server was asked for the path.
    bool served(const QString &path)
    {
        // The wait keeps the event loop running, which the engine and the page server need, and
        // gives up after 30 seconds. The request line is spelled out to its end, so a longer path
        // with the same beginning does not count.
        return QTest::qWaitFor(
            [&] {
                return m_pages.requests.contains(QStringLiteral("GET ") + path + QStringLiteral(" HTTP/1.1"));
            },
            30000);
    }
    int row(const QString &title)
    {
        // Only the exact title counts, and of equal titles the first is taken; -1 means that there
        // is none.
        const QList<QListWidgetItem *> items = reader()->List1->findItems(title, Qt::MatchExactly);
        return items.isEmpty() ? -1 : reader()->List1->row(items.constFirst());
    }
    void click(const QString &title)
    {
        const int r = row(title);
        // A failed check leaves only this helper: the test is marked as failed but goes on after
        // the call.
        ASSERT_GE(r, 0) << title.toStdString();
        emit reader()->List1->itemClicked(reader()->List1->item(r));
    }

    PageServer m_pages;
};

TEST_F(ReaderTest, WithTheOwnReaderEveryPageLoadsInItAndNothingReachesTheDesktop)
{
    prog().tables().OptionFlags[kFlagOwnReader] = true;
    // Looks at the addresses the engine asked for, so it holds even when the page itself cannot be
    // reached.
    const auto requested = [&](const QString &part) {
        return QTest::qWaitFor([&] { return !m_webRequests.filter(part).isEmpty(); }, 30000);
    };
    // The blank is part of the test: inside the redirect's parameter it has to arrive as "+".
    OpenURL(program().session(), QStringLiteral("http://a.example/b c"));
    ASSERT_TRUE(readerOpen());
    EXPECT_TRUE(requested(QStringLiteral("/ext/redirect.php?url=http%3A%2F%2Fa.example%2Fb+c")))
        << m_webRequests.join(u'\n').toStdString();
    prog().srv().SendMail(QStringLiteral("anna"));
    EXPECT_TRUE(requested(QStringLiteral("/ext/sendmail.php?&sid=")));
    prog().srv().GetUserinfo(QStringLiteral("anna"));
    EXPECT_TRUE(requested(QStringLiteral("/ext/profil.php?&sid=")));
    // A loopback page really loads.
    reader()->Navigate(m_pages.url(QStringLiteral("/seite")));
    EXPECT_TRUE(served(QStringLiteral("/seite")));
    // Checked last, when all the ways of opening a page have been used.
    EXPECT_TRUE(m_opened.isEmpty()) << m_opened.join(u' ').toStdString();
}

TEST_F(ReaderTest, PagesAreAskedForInGerman)
{
    OpenBrowser(program().session());
    ASSERT_TRUE(readerOpen());
    reader()->Navigate(m_pages.url(QStringLiteral("/sprache")));
    ASSERT_TRUE(served(QStringLiteral("/sprache")));
    // Without a matching request value(0) gives an empty string, so the check below fails instead
    // of reading past the list.
    const QString head = m_pages.heads.filter(QStringLiteral("GET /sprache ")).value(0);
    // The line break in front ties the match to the start of a header line; case is ignored
    // because header names have none of their own.
    EXPECT_TRUE(head.contains(QStringLiteral("\r\nAccept-Language: de-DE,de"), Qt::CaseInsensitive))
        << head.toStdString();
}

TEST_F(ReaderTest, WithoutTheOwnReaderTheDesktopGetsTheAddressAndTheReaderStaysClosed)
{
    prog().tables().OptionFlags[kFlagOwnReader] = false;
    OpenURL(program().session(), QStringLiteral("http://a.example/"));
    EXPECT_EQ(m_opened.size(), 1);
    EXPECT_FALSE(readerOpen());
}

using ReaderIdleTest = MainLoadedFixture<>;

// The engine is large: an idle client, even one that opened addresses on the desktop, never
// carries it.
TEST_F(ReaderIdleTest, TheEngineIsLoadedOnlyWithTheFirstPage)
{
    // Another test may have loaded the engine into this process already, and then nothing could be
    // learnt here.
    if (Web::isLoaded())
        GTEST_SKIP() << "an earlier test in this process loaded the engine (ctest runs each alone)";
    prog().tables().OptionFlags[kFlagOwnReader] = false;
    OpenURL(program().session(), QStringLiteral("http://a.example/"));
    EXPECT_FALSE(Web::isLoaded());
}

TEST_F(ReaderTest, TheAddressBoxRefusesOtherSchemesAndHandsMailOn)
{
    OpenBrowser(program().session());
    ASSERT_TRUE(readerOpen());
    // Goes the way of a user, with text in the box and then Return, so the box's own handling is
    // tested and not only the classification.
    const auto enter = [&](const QString &text) {
        reader()->Link->setText(text);
        QTest::keyClick(reader()->Link, Qt::Key_Return);
    };
    enter(QStringLiteral("javascript:alert(1)"));
    enter(QStringLiteral("file:///etc/passwd"));
    EXPECT_TRUE(consoleText().contains(
        QStringLiteral("Nur http- und https-Adressen werden geöffnet: javascript:alert(1)")));
    EXPECT_TRUE(consoleText().contains(
        QStringLiteral("Nur http- und https-Adressen werden geöffnet: file:///etc/passwd")));
    enter(QStringLiteral("anna@example.org"));
    // The count also shows that the two refused addresses did not reach the desktop.
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened.constFirst().startsWith(QStringLiteral("mailto:anna@example.org")));
    enter(m_pages.url(QStringLiteral("/getippt")));
    EXPECT_TRUE(served(QStringLiteral("/getippt")));
    // Asked only after a later page has been served, so a request for the refused file would have
    // had time to appear.
    EXPECT_TRUE(m_webRequests.filter(QStringLiteral("file:")).isEmpty());
}

TEST_F(ReaderTest, AddingAFavouriteAsksTwiceAndCancelStoresNothing)
{
    OpenBrowser(program().session());
    ASSERT_TRUE(readerOpen());
    const int lines = reader()->List1->count();
    // The first question is cancelled, so the second must not be asked: one box in all and no new
    // line.
    answerNext({BtnCancel, false, {}});
    click(QStringLiteral("Hinzufügen..."));
    EXPECT_EQ(reader()->List1->count(), lines);
    EXPECT_EQ(m_boxes.size(), 1u);
    // "1" is a title like any other.
    answerText(QStringLiteral("1"));
    // Both answers are laid ready before the click, in the order of the questions: first the
    // title, then the address.
    answerText(m_pages.url(QStringLiteral("/eins")));
    click(QStringLiteral("Hinzufügen..."));
    ASSERT_EQ(reader()->List1->count(), lines + 1);
    // A new favourite goes to the end, so its index is the number of lines there were before.
    EXPECT_EQ(reader()->List1->item(lines)->text(), QStringLiteral("1"));
    click(QStringLiteral("1"));
    EXPECT_TRUE(served(QStringLiteral("/eins")));
}

TEST_F(ReaderTest, AFavouriteWithoutSchemeOpensLikeATypedAddress)
{
    const QString page = m_pages.url(QStringLiteral("/ohne"));
    // Makes sure that the seven characters cut off below really are the scheme.
    ASSERT_TRUE(page.startsWith(QStringLiteral("http://")));
    // Stored before the reader opens, without the scheme and past the reader's own question, so
    // the scheme has to be added when the line is clicked.
    Favourites(prog().tables().BookmarkTable, prog().paths().TextbasePfad)
        .AddLink(QStringLiteral("ohne"), page.mid(int(qstrlen("http://"))));
    OpenBrowser(program().session());
    ASSERT_TRUE(readerOpen());
    click(QStringLiteral("ohne"));
    EXPECT_TRUE(served(QStringLiteral("/ohne")));
    EXPECT_FALSE(consoleText().contains(QStringLiteral("Nur http- und https-Adressen")));
}

TEST_F(ReaderTest, SeparatorsDoNothingAndDeleteTakesTheClickedLink)
{
    Favourites(prog().tables().BookmarkTable, prog().paths().TextbasePfad)
        .AddLink(QStringLiteral("a"), m_pages.url(QStringLiteral("/a")));
    Favourites(prog().tables().BookmarkTable, prog().paths().TextbasePfad)
        .AddLink(QStringLiteral("b"), m_pages.url(QStringLiteral("/b")));
    OpenBrowser(program().session());
    ASSERT_TRUE(readerOpen());
    const QString before = reader()->Link->text();
    click(QStringLiteral("----------------------"));
    // The separator is a line of the list like the others and can be clicked, but it must not
    // change the address.
    EXPECT_EQ(reader()->Link->text(), before);
    // The menu's first entry deletes the current row. The row is set directly, so the page behind
    // "a" is not opened by the way.
    reader()->List1->setCurrentRow(row(QStringLiteral("a")));
    reader()->PopRead->actions().constFirst()->trigger();
    EXPECT_EQ(row(QStringLiteral("a")), -1);
    EXPECT_GE(row(QStringLiteral("b")), 0);
    // A built-in page is never deleted.
    reader()->List1->setCurrentRow(0);
    // Row 0 is the built-in start page; the call has to leave it in place.
    reader()->FavoriteDel();
    EXPECT_EQ(reader()->List1->item(0)->text(), QStringLiteral("Startseite"));
}

TEST_F(ReaderTest, ClosingUnregistersAndTheToolbarButtonOpensItAgain)
{
    OpenBrowser(program().session());
    ASSERT_TRUE(readerOpen());
    EXPECT_EQ(ReaderWindow(), reader());
    reader()->close();
    // Lets the event loop run once for work that the close has only posted.
    QTest::qWait(0);
    EXPECT_EQ(prog().tasks().ReaderTask, 0);
    // The entry in the task table must go as well as the count; -1 means not found.
    EXPECT_EQ(prog().tasks().FindTaskByIndex(TaskReader, 1), -1);
    // Closed, it is no longer the open reader, also while the window object is still there.
    EXPECT_EQ(ReaderWindow(), nullptr);
    OpenBrowser(program().session());
    EXPECT_TRUE(readerOpen());
    EXPECT_EQ(ReaderWindow(), reader());
}

// The favourites' colours follow the applied design, not the design editor's working copy.
TEST_F(ReaderTest, TheFavouritesTakeTheAppliedDesign)
{
    OpenBrowser(program().session());
    ASSERT_TRUE(readerOpen());
    // Reads the palette anew on each call, so one expression serves before and after the change.
    const auto base = [&] { return reader()->List1->palette().color(QPalette::Base); };
    const QColor applied = ColourFromLong(prog().tables().Design.ViewLayout[0].BackColor);
    // The starting point must be right first; otherwise an unchanged colour further down would
    // mean nothing.
    ASSERT_EQ(base(), applied);
    // The lowest byte is red: 0x00123456 gives red 0x56, green 0x34 and blue 0x12. If that happens
    // to be the applied colour already, the other value is taken, so the picked colour differs in
    // any case.
    const qint32 picked = applied == QColor(0x56, 0x34, 0x12) ? 0x00654321 : 0x00123456;
    options().LayfrmBackColor[0] = picked;
    // Makes the reader read its colours again while the picked one exists only in the editor's
    // working copy.
    reader()->NeueWerte();
    EXPECT_EQ(base(), applied) << "a colour picked but not applied";
    // Applying has to reach the open reader by itself; NeueWerte is not called a second time here.
    options().ApplyDesign();
    EXPECT_EQ(base(), ColourFromLong(picked));
}
