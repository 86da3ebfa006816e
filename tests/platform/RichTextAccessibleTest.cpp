// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/RichTextAccessible.h"

#include "platform/AccessibleItems.h"
#include "support/QtPrinters.h"

#include <QAccessible>

#include <gtest/gtest.h>

namespace {

// The text as a screen reader keeps it, changed only by what it is told.
QString g_heard;

void listen(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::TextInserted) {
        const auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
        g_heard.insert(e->changePosition(), e->textInserted());
    } else if (event->type() == QAccessible::TextRemoved) {
        const auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
        ASSERT_EQ(g_heard.mid(e->changePosition(), e->textRemoved().size()), e->textRemoved());
        g_heard.remove(e->changePosition(), e->textRemoved().size());
    } else if (event->type() == QAccessible::TextUpdated) {
        g_heard = static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted();
    }
}

class RichTextAccessibleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_heard.clear();
        AccessibleItems::setListener(listen);
    }
    void TearDown() override { AccessibleItems::setListener(nullptr); }
};

} // namespace

// Lines that come while older ones go: the reader's copy of the text stays the view's text, and
// the text interface counts and cuts it the same way. The view is shown nowhere: no layout needed.
TEST_F(RichTextAccessibleTest, AReaderFollowsLinesThatComeAndGo)
{
    for (const int kept : {1, 3}) {
        SCOPED_TRACE(kept);
        g_heard.clear();
        RichText view;
        view.setMaxLines(kept);
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&view)->textInterface();
        ASSERT_NE(text, nullptr);
        const QStringList lines = {QStringLiteral("eins"), QStringLiteral("zwei"), QString(),
                                   QStringLiteral("vier, länger"), QStringLiteral("fünf")};
        for (const QString &line : lines) {
            RichTextAccessible::append(&view, RichMarkup::marker(11) + line);
            EXPECT_EQ(g_heard, view.plainText());
            EXPECT_EQ(text->characterCount(), view.plainText().size());
            EXPECT_EQ(text->text(0, text->characterCount()), view.plainText());
        }
        EXPECT_EQ(view.lineCount(), kept);
    }
}

// The selection of the view as offsets into the text, both ways.
TEST_F(RichTextAccessibleTest, TheSelectionIsReadAndSetAsOffsets)
{
    RichText view;
    view.setLines(
        {RichMarkup::marker(11) + QStringLiteral("Hallo"), RichMarkup::marker(11) + QStringLiteral("Welt")});
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&view)->textInterface();
    EXPECT_EQ(text->selectionCount(), 0);
    text->setSelection(0, 3, 8);
    EXPECT_EQ(view.selectedText(), QStringLiteral("lo\nWe"));
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(3, 8));
    view.selectInLine(1, 1, 3);
    text->selection(0, &start, &end);
    EXPECT_EQ(text->text(start, end), QStringLiteral("elt"));
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
}
