// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/LineFraming.h"

#include <QList>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// A framing that records what it hands out.
struct Recorder
{
    LineFraming framing;
    QList<QByteArray> lines;
    QList<QByteArray> replies;
    int overlong = 0;

    // The handlers capture this Recorder's address, so it has to stay where it was made. A copy
    // would go on writing into the first one.
    Recorder()
    {
        framing.onLine = [this](const QByteArray &l) { lines << l; };
        framing.onOverlong = [this] { ++overlong; };
        framing.onProxyReply = [this](const QByteArray &r) { replies << r; };
    }
};

} // namespace

TEST(LineFramingTest, ALineSplitOverReadsComesOutOnceWhole)
{
    Recorder r;
    r.framing.feed("csLobby#An");
    EXPECT_TRUE(r.lines.isEmpty());
    // One read ends the first line and begins the second. The empty read that follows must neither
    // end "sw" nor lose it.
    r.framing.feed("na#Hallo\nsw");
    r.framing.feed("");
    r.framing.feed("1#2\n");
    EXPECT_EQ(r.lines, (QList<QByteArray>{"csLobby#Anna#Hallo", "sw1#2"}));
}

TEST(LineFramingTest, TheCrBeforeTheLfStaysAndEmptyLinesComeOutForTheDispatcherToSkip)
{
    Recorder r;
    r.framing.feed("snA\r\n\n\nx\n");
    EXPECT_EQ(r.lines, (QList<QByteArray>{"snA\r", "", "", "x"}));
}

TEST(LineFramingTest, ALineOfMoreThanOneMiBWithoutLfIsDroppedOnceAndTheNextLineSurvives)
{
    Recorder r;
    const QByteArray chunk(64 * 1024, 'a');
    // 32 chunks of 64 KiB run far past the limit, yet the loss is reported once and pending()
    // stays bounded. "rest of it" still belongs to the dropped line, which ends at its LF.
    for (int i = 0; i < 32; ++i) // 2 MiB, no LF
        r.framing.feed(chunk);
    EXPECT_EQ(r.overlong, 1);
    EXPECT_TRUE(r.lines.isEmpty());
    EXPECT_LE(r.framing.pending().size(), LineFraming::kMaxLine);
    r.framing.feed("rest of it\nsnDanach\n");
    EXPECT_EQ(r.lines, (QList<QByteArray>{"snDanach"}));
    EXPECT_EQ(r.overlong, 1);
}

TEST(LineFramingTest, AnOverLongLineThatArrivesWithItsLfIsDroppedToo)
{
    Recorder r;
    // One byte over the limit, with the LF in the same read: the length has to be checked for
    // complete lines too, not just for waiting data.
    r.framing.feed(QByteArray(LineFraming::kMaxLine + 1, 'b') + "\nsnOk\n");
    EXPECT_EQ(r.overlong, 1);
    EXPECT_EQ(r.lines, (QList<QByteArray>{"snOk"}));
}

TEST(LineFramingTest, OneHundredThousandLinesInOneBurstComeOutInOrder)
{
    Recorder r;
    QByteArray burst;
    for (int i = 0; i < 100000; ++i)
        burst += "csLobby#Anna#" + QByteArray::number(i) + '\n';
    r.framing.feed(burst);
    ASSERT_EQ(r.lines.size(), 100000);
    EXPECT_EQ(r.lines.first(), "csLobby#Anna#0");
    EXPECT_EQ(r.lines.last(), "csLobby#Anna#99999");
    EXPECT_TRUE(r.framing.pending().isEmpty());
}

TEST(LineFramingTest, TheProxyReplyIsExactlyEightRawBytesWhateverTheyHold)
{
    Recorder r;
    r.framing.expectProxyReply();
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end. Two of the bytes are LFs, which must not be taken for line ends.
    const QByteArray reply("\x00\x5a\x0a\x0b\x0a\x00\x00\x05", 8);
    r.framing.feed(reply.left(5));
    EXPECT_TRUE(r.replies.isEmpty());
    // The last three reply bytes and a line come in one read, so framing must change to lines
    // right after the eighth byte.
    r.framing.feed(reply.mid(5) + "shXY\n");
    ASSERT_EQ(r.replies.size(), 1);
    EXPECT_EQ(r.replies.first(), reply);
    EXPECT_EQ(r.lines, (QList<QByteArray>{"shXY"}));
    EXPECT_FALSE(r.framing.proxyReplyPending());
}

TEST(LineFramingTest, DataArrivingWhileAHandlerRunsKeepsTheLineOrder)
{
    Recorder r;
    r.framing.onLine = [&r](const QByteArray &l) {
        r.lines << l;
        // As if the handler let the event loop run and the socket delivered more.
        if (l == "a")
            r.framing.feed("c\n");
    };
    // "b" is still waiting when the handler feeds "c". Handing out the inner data at once would
    // give a, c, b.
    r.framing.feed("a\nb\n");
    EXPECT_EQ(r.lines, (QList<QByteArray>{"a", "b", "c"}));
}

TEST(LineFramingTest, ClearingInsideAHandlerDropsTheRestOfTheOldConnection)
{
    Recorder r;
    r.framing.onLine = [&r](const QByteArray &l) {
        r.lines << l;
        if (l == "a")
            r.framing.clear();
    };
    // Both "b" and the unfinished "part" must go. If "part" were kept, the next read would give
    // "partnew".
    r.framing.feed("a\nb\npart");
    r.framing.feed("new\n");
    EXPECT_EQ(r.lines, (QList<QByteArray>{"a", "new"}));
}

TEST(LineFramingTest, RandomBytesNeverGiveALineWithAnLf)
{
    Recorder r;
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(4711);
    for (int round = 0; round < 2000; ++round) {
        QByteArray data(int(random.bounded(200)), Qt::Uninitialized);
        for (char &c : data)
            c = char(random.bounded(256));
        r.framing.feed(data);
    }
    for (const QByteArray &l : r.lines)
        ASSERT_FALSE(l.contains('\n'));
}
