// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/RichText.h"

#include "support/MarkerText.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using markertext::m;

using RichMarkup::Segment;

// What the screen shows of the view: the window's pixels as last flushed, not a fresh rendering.
QImage onScreen(RichText &view)
{
    QCoreApplication::processEvents();
    const QImage window = view.screen()->grabWindow(view.winId()).toImage();
    return window.copy(QRect(view.viewport()->mapTo(&view, QPoint()), view.viewport()->size()));
}

// The areas of the viewport painted.
class PaintRecorder : public QObject
{
public:
    QList<QRect> rects;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            rects.append(static_cast<QPaintEvent *>(event)->rect());
        return false;
    }
};

// Black for codes 0-10, then the given styles from code 11 on; black for every other code.
void setStylesFrom11(RichText &view, const QList<RichStyle> &from11)
{
    view.setStyles(QList<RichStyle>(11, RichStyle{Qt::black, false, false, false}) + from11,
                   {Qt::black, false, false, false});
}

} // namespace

TEST(RichTextTest, ParsesMarkerLines)
{
    struct Case
    {
        const char *name;
        QString line;
        QList<Segment> segments;
    };
    const Case cases[] = {
        {"one style", m("<11>hello"), {{11, "hello"}}},
        {"three styles", m("<11>a <13>b.de<11> c"), {{11, "a "}, {13, "b.de"}, {11, " c"}}},
        {"empty segment kept", m("<12><15>me: hi"), {{12, ""}, {15, "me: hi"}}},
        {"text before the first marker", m("pre<5>x"), {{RichMarkup::kNoCode, "pre"}, {5, "x"}}},
        {"no marker", QStringLiteral("plain"), {{RichMarkup::kNoCode, "plain"}}},
        {"digits that are no number", m("<1x>a"), {{0, "a"}}},
        {"too many digits", m("<12345678901>a"), {{0, "a"}}},
        {"empty code", m("<>a"), {{0, "a"}}},
        {"unpaired marker ends the line", m("<11>a") + QChar(1) + "7b", {{11, "a"}}},
        {"markup of other formats is text", m("<11>") + "\\par {b} <b>&amp;", {{11, "\\par {b} <b>&amp;"}}},
        {"empty line", QString(), {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RichMarkup::parse(c.line), c.segments) << c.name;
        RichText view;
        view.appendLine(c.line);
        EXPECT_EQ(view.line(0), RichMarkup::compose(RichMarkup::parse(c.line))) << c.name;
    }
}

TEST(RichTextTest, ComposeIsTheInverseOfParse)
{
    const QList<Segment> segments = {{12, ""}, {15, "me: "}, {13, "www.x.de"}, {15, " "}};
    EXPECT_EQ(RichMarkup::compose(segments), m("<12><15>me: <13>www.x.de<15> "));
    EXPECT_EQ(RichMarkup::parse(RichMarkup::compose(segments)), segments);
}

TEST(RichTextTest, ShownTextAndRuns)
{
    RichText view;
    view.appendLine(m("<11>bob: see <13>www.x.de<11> now"));
    EXPECT_EQ(view.plainLine(0), QStringLiteral("bob: see www.x.de now"));
    const QList<RichText::Run> runs = view.runs(0);
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[1].start, 9);
    EXPECT_EQ(runs[1].length, 8);
    EXPECT_EQ(runs[1].code, 13);
    // Hidden text in front of the first marker is kept in the model but not shown.
    view.appendLine(m("hidden<5>shown"));
    EXPECT_EQ(view.plainLine(1), QStringLiteral("shown"));
    EXPECT_EQ(view.line(1), m("hidden<5>shown"));
    EXPECT_EQ(view.plainText(QStringLiteral("\r\n")), QStringLiteral("bob: see www.x.de now\r\nshown"));
}

// Lines are kept in 8 bits while they fit and in 16 otherwise; a line given as segments is kept
// as its marker form would be.
TEST(RichTextTest, KeepsEveryCharacterWhetherGivenMarkedOrAsSegments)
{
    const QString giant = QString(8000, u'x') + QStringLiteral("€");
    const QList<QList<Segment>> cases = {
        {{11, "Grüße, ÿ ä ß"}},
        {{11, "price: "}, {13, "5 €"}, {11, " 日本 😀"}},
        {{RichMarkup::kNoCode, "€ hidden "}, {5, "shown"}, {RichMarkup::kNoCode, " more"}, {6, ""}},
        {{RichMarkup::kNoCode, "pre"}, {RichMarkup::kNoCode, "fix"}},
        {{1234567890, "big code"}, {-5, "negative"}, {-123456789, "long negative"}},
        {{11, "a marker "}, {12, QStringLiteral("in\x01") + "13" + QChar(1) + "side"}},
        {{11, giant}},
        {},
    };
    RichText bySegments;
    RichText byMarkers;
    for (const QList<Segment> &segments : cases) {
        bySegments.appendLine(segments);
        byMarkers.appendLine(RichMarkup::compose(segments));
    }
    ASSERT_EQ(bySegments.lineCount(), int(cases.size()));
    for (int i = 0; i < int(cases.size()); ++i) {
        const QList<Segment> parsed = RichMarkup::parse(RichMarkup::compose(cases[i]));
        QString unmarked;
        for (const Segment &s : parsed)
            unmarked += s.text;
        for (const RichText *view : {&bySegments, &byMarkers}) {
            EXPECT_EQ(view->line(i), RichMarkup::compose(parsed)) << i;
            EXPECT_EQ(view->unmarkedLine(i), unmarked) << i;
        }
    }
    EXPECT_EQ(bySegments.plainLine(1), QStringLiteral("price: 5 € 日本 😀"));
    EXPECT_EQ(bySegments.unmarkedLine(2), QStringLiteral("€ hidden shown more"));
    EXPECT_EQ(bySegments.plainLine(6), giant);
}

TEST(RichTextTest, StylesOutsideTheTableUseTheFallback)
{
    RichText view;
    view.setStyles({{Qt::red, true, false, false}}, {Qt::blue, false, true, false});
    EXPECT_EQ(view.style(0).colour, QColor(Qt::red));
    EXPECT_TRUE(view.style(0).bold);
    EXPECT_EQ(view.style(1).colour, QColor(Qt::blue));
    EXPECT_EQ(view.style(-1).colour, QColor(Qt::blue));
    EXPECT_TRUE(view.style(99999).italic);
}

TEST(RichTextTest, KeepsOnlyTheNewestLines)
{
    RichText view;
    EXPECT_EQ(view.maxLines(), 20000);
    for (int i = 0; i < 20005; ++i)
        view.appendLine(m("<11>") + QString::number(i));
    EXPECT_EQ(view.lineCount(), 20000);
    EXPECT_EQ(view.plainLine(0), QStringLiteral("5"));
    EXPECT_EQ(view.plainLine(19999), QStringLiteral("20004"));

    view.setMaxLines(3);
    EXPECT_EQ(view.lineCount(), 3);
    EXPECT_EQ(view.plainLine(0), QStringLiteral("20002"));
    view.setLines({m("<1>a"), m("<1>b"), m("<1>c"), m("<1>d")});
    EXPECT_EQ(view.lineCount(), 3);
    EXPECT_EQ(view.plainLine(0), QStringLiteral("b"));
}

// A line longer than a view can usefully show keeps its start and the mark, in the style of the
// text it cuts; what is kept of all lines stays within the view's bytes, the newest line always.
TEST(RichTextTest, LongLinesAreCutAndTheBytesCapped)
{
    const QString mark = QStringLiteral(" \u2026 [gekürzt]");
    RichText view;
    EXPECT_EQ(view.maxBytes(), 8 * 1024 * 1024);
    view.appendLine(m("pre<11>bob: <12>") + QString(10000, u'x') + m("<13>lost"));
    EXPECT_EQ(view.plainLine(0), QStringLiteral("bob: ") + QString(8187, u'x') + mark);
    EXPECT_EQ(view.unmarkedLine(0), QStringLiteral("pre") + view.plainLine(0));
    const QList<RichText::Run> runs = view.runs(0);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[1].code, 12);
    EXPECT_EQ(runs[1].length, 8187 + mark.size());
    // Exactly as long as shown: nothing cut.
    view.appendLine(m("<11>") + QString(8192, u'y'));
    EXPECT_EQ(view.plainLine(1), QString(8192, u'y'));

    view.clear();
    view.setMaxBytes(100 * 1024);
    for (int i = 0; i < 200; ++i)
        view.appendLine(m("<11>") + QString::number(i) + QString(3000, u'z'));
    EXPECT_LE(view.keptBytes(), 100 * 1024);
    EXPECT_GT(view.keptBytes(), 90 * 1024);
    EXPECT_TRUE(view.plainLine(view.lineCount() - 1).startsWith(QStringLiteral("199")));
    EXPECT_TRUE(view.plainLine(0).startsWith(QString::number(200 - view.lineCount())));
    // A single line above the cap is kept alone.
    view.setMaxBytes(1000);
    EXPECT_EQ(view.lineCount(), 1);
    view.clear();
    EXPECT_EQ(view.keptBytes(), 0);
}

TEST(RichTextTest, FollowsTheNewestLineUnlessHeld)
{
    RichText view;
    view.resize(300, 120);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (int i = 0; i < 50; ++i)
        view.appendLine(m("<11>line ") + QString::number(i));
    view.flush();
    const int top = view.firstVisibleLine();
    EXPECT_GT(top, 30);
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());

    view.setFollowing(false);
    view.verticalScrollBar()->setValue(10);
    for (int i = 0; i < 20; ++i)
        view.appendLine(m("<11>more"));
    EXPECT_EQ(view.firstVisibleLine(), 10);

    // Dropping old lines keeps the reader on the same line.
    view.setMaxLines(65);
    EXPECT_EQ(view.firstVisibleLine(), 5);
    EXPECT_EQ(view.plainLine(5), QStringLiteral("line 10"));

    view.setFollowing(true);
    view.scrollToEnd();
    view.appendLine(m("<11>newest"));
    view.flush();
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
}

// The test is the clock: each flush() is the frame the timer would bring.
TEST(RichTextTest, AFloodIsPaintedAtAboutTwelveFramesASecondAndTheLastLinesWhenItEnds)
{
    RichText view;
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QScrollBar *bar = view.verticalScrollBar();
    int n = 0;
    const auto append = [&](int count) {
        for (int i = 0; i < count; ++i)
            view.appendLine(m("<11>line ") + QString::number(n++));
    };
    const auto newestInSight = [&] {
        return bar->value() == bar->maximum() &&
               view.firstVisibleLine() + view.height() / QFontMetrics(view.font()).height() >= n - 1;
    };

    // A trickle: each line comes with the next screen frame.
    for (int round = 0; round < 3; ++round) {
        append(1);
        ASSERT_TRUE(view.framePending());
        EXPECT_LE(view.frameWaitMs(), 17);
        view.flush();
    }

    // A flood: after a frame that brought several screens, frames come at most 12.5 times a
    // second, and lines between them are not shown yet.
    append(200);
    view.flush();
    ASSERT_TRUE(newestInSight());
    const int shownMax = bar->maximum();
    append(200);
    ASSERT_TRUE(view.framePending());
    EXPECT_GE(view.frameWaitMs(), 80);
    EXPECT_EQ(bar->maximum(), shownMax);
    view.flush();
    EXPECT_GE(view.frameWaitMs(), 80);

    // The first quiet moment: the frame still due shows the last lines, and a line after it
    // comes with the next screen frame again.
    append(3);
    view.flush();
    EXPECT_TRUE(newestInSight());
    EXPECT_EQ(view.plainLine(view.lineCount() - 1), QStringLiteral("line ") + QString::number(n - 1));
    append(1);
    EXPECT_LE(view.frameWaitMs(), 17);
}

TEST(RichTextTest, WordsAndSelection)
{
    RichText view;
    view.resize(400, 200);
    view.appendLine(m("<11>hello <13>world.de<11> foo"));
    view.appendLine(m("<11>second line"));
    view.flush();

    const QFontMetrics fm(view.viewFont());
    const QPoint onWorld(2 + fm.horizontalAdvance(QStringLiteral("hello wor")), fm.height() / 2);
    const RichText::Pos pos = view.posAt(onWorld);
    EXPECT_EQ(pos.line, 0);
    int start = 0;
    int length = 0;
    EXPECT_EQ(view.wordAt(pos, &start, &length), QStringLiteral("world.de"));
    EXPECT_EQ(start, 6);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(view.wordAt(RichText::Pos{0, 5}), QStringLiteral(" "));
    EXPECT_EQ(view.wordAt(RichText::Pos{1, 3}), QStringLiteral("second"));
    EXPECT_EQ(view.posAt(QPoint(5, 190)).line, 1);

    view.selectInLine(0, start, length);
    EXPECT_EQ(view.selectedText(), QStringLiteral("world.de"));
    view.setSelection(RichText::Pos{1, 6}, RichText::Pos{0, 12});
    EXPECT_EQ(view.selectedText(), QStringLiteral("de foo\nsecond"));
    EXPECT_EQ(view.selectionLength(), 13);
    view.clearSelection();
    EXPECT_EQ(view.selectedText(), QString());
    view.selectAll();
    EXPECT_EQ(view.selectedText(QStringLiteral("|")), QStringLiteral("hello world.de foo|second line"));
}

TEST(RichTextTest, MouseSelectsAndReportsClicks)
{
    RichText view;
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.appendLine(m("<11>alpha beta gamma"));
    view.flush();
    QSignalSpy pressed(&view, &RichText::mousePressed);
    QSignalSpy clicked(&view, &RichText::clicked);
    QSignalSpy doubled(&view, &RichText::doubleClicked);

    const QFontMetrics fm(view.viewFont());
    const int y = fm.height() / 2;
    const QPoint onBeta(2 + fm.horizontalAdvance(QStringLiteral("alpha be")), y);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, onBeta);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(view.selectedText(), QString());

    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, onBeta);
    EXPECT_EQ(doubled.count(), 1);
    EXPECT_EQ(view.selectedText(), QStringLiteral("beta"));

    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(2, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(2 + fm.horizontalAdvance(QStringLiteral("alpha")), y),
                     QPointF(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {},
                        QPoint(2 + fm.horizontalAdvance(QStringLiteral("alpha")), y));
    EXPECT_EQ(view.selectedText(), QStringLiteral("alpha"));
}

// New lines at the end move what is on screen and paint only the strip they need; the result
// looks exactly like a full repaint, after scrolling, a selection and a resize as well.
TEST(RichTextTest, PaintingOnlyTheNewLinesLooksLikeAFullRepaint)
{
    RichText view;
    setStylesFrom11(view, {{Qt::darkGreen, false, false, false},
                           {Qt::red, true, false, false},
                           {Qt::blue, false, false, true}});
    view.resize(320, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    PaintRecorder painted;
    view.viewport()->installEventFilter(&painted);
    int n = 0;
    const auto append = [&](int count) {
        for (int i = 0; i < count; ++i, ++n)
            view.appendLine(m("<11>bob: line ") + QString::number(n) + m(" <13>www.x.de<11> and <12>bold") +
                            (n % 4 ? QString() : QStringLiteral(" words that wrap ").repeated(4)));
        view.flush();
    };
    append(40);
    onScreen(view);

    const struct
    {
        const char *name;
        std::function<void()> change;
    } steps[] = {
        {"appended", [] {}},
        {"selected",
         [&] {
             view.setSelection(RichText::Pos{n - 3, 4}, RichText::Pos{n - 1, 9});
         }},
        {"scrolled away and back",
         [&] {
             view.verticalScrollBar()->setValue(3);
             onScreen(view);
             view.scrollToEnd();
         }},
        {"resized", [&] { view.resize(360, 230); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        onScreen(view);
        painted.rects.clear();
        append(3);
        const QImage incremental = onScreen(view);
        ASSERT_FALSE(painted.rects.isEmpty());
        for (const QRect &r : painted.rects)
            EXPECT_LT(r.height(), view.viewport()->height() / 2);
        view.viewport()->update();
        EXPECT_TRUE(incremental == onScreen(view));
    }
}

// A line shown whole in one plain style is drawn without formats; it must look exactly like the
// same line drawn from formats (here split into two runs of that style), selection included.
TEST(RichTextTest, LinesInOnePlainStyleLookAsIfDrawnFromFormats)
{
    const auto show = [&](RichText &view, const QStringList &lines) {
        setStylesFrom11(view, {{Qt::darkGreen, false, false, false},
                               {Qt::red, true, false, false},
                               {Qt::blue, false, false, false}});
        view.resize(320, 200);
        view.show();
        for (const QString &l : lines)
            view.appendLine(l);
        view.setSelection(RichText::Pos{1, 3}, RichText::Pos{2, 6});
        view.flush();
        return QTest::qWaitForWindowExposed(&view);
    };
    RichText plain;
    RichText formatted;
    ASSERT_TRUE(show(
        plain, {m("<11>bob: schwarz"),
                m("<11><13>ann: blau und lang genug zum Umbruch ") + QStringLiteral("im schmalen Fenster"),
                m("<12>carl: rot und fett"), m("<11>dora: wieder schwarz")}));
    ASSERT_TRUE(show(formatted, {m("<11>bob: <11>schwarz"),
                                 m("<13>ann: <13>blau und lang genug zum Umbruch ") +
                                     QStringLiteral("im schmalen Fenster"),
                                 m("<12>carl: rot und fett"), m("<11>dora: <11>wieder schwarz")}));
    const QImage a = onScreen(plain);
    EXPECT_TRUE(a == onScreen(formatted));
    // The blue line did not take the colour of the line before it.
    bool blue = false;
    for (int y = 0; y < a.height() && !blue; ++y)
        for (int x = 0; x < a.width() && !blue; ++x)
            blue = a.pixelColor(x, y) == QColor(Qt::blue);
    EXPECT_TRUE(blue);
}

// The mark of a cut line lies outside every format: it keeps the view's own colour, whatever the
// line painted before it.
TEST(RichTextTest, TheMarkOfACutLineDoesNotTakeTheColourOfTheLineAbove)
{
    RichText view;
    setStylesFrom11(view, {{Qt::darkGreen, false, false, false},
                           {Qt::red, true, false, false},
                           {Qt::blue, false, false, false}});
    QFont small = view.viewFont();
    small.setPixelSize(6);
    view.setViewFont(small);
    view.resize(1000, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.appendLine(m("<13>ann: ganz blau"));
    view.appendLine(m("<11>bob: <12>") + QString(9000, u'x'));
    view.flush();
    const QImage shown = onScreen(view);
    // Below the blue line only the cut line and its mark are drawn.
    int blue = 0;
    for (int y = QFontMetrics(small).height() + 1; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            blue += c.blue() > 150 && c.red() < 100 && c.green() < 100;
        }
    EXPECT_EQ(blue, 0);
}
