// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/AccessibleTree.h"
#include "support/EndToEndFixture.h"

#include "chat/Userliste.h"
#include "platform/AccessibleItems.h"
#include "platform/RichText.h"
#include "tools/Channelliste.h"
#include "tools/nChannelliste.h"

#include <QAccessible>
#include <QFile>

namespace {

// What an assistive technology was told.
struct Heard
{
    QAccessible::Event type;
    // Only compared with other pointers, never followed, so an entry may outlive its object.
    QObject *object;
    int child;
    QString inserted;
    // Stays -1 for an event that is not a text insertion.
    int position;
};

// Global because the listener is a plain function that can capture nothing. It grows until a test
// or TearDown() clears it.
std::vector<Heard> g_heard;

// Copies the values out, as the event belongs to its sender. The cast is valid only behind the
// type check, since other events carry no inserted text.
void listen(QAccessibleEvent *event)
{
    Heard h{event->type(), event->object(), event->child(), QString(), -1};
    if (event->type() == QAccessible::TextInserted) {
        const auto *insert = static_cast<QAccessibleTextInsertEvent *>(event);
        h.inserted = insert->textInserted();
        h.position = insert->changePosition();
    }
    g_heard.push_back(h);
}

// True if one recorded event has both this type and this object. It tells nothing about how many
// there were or in which order, so clear g_heard before the step to be judged.
bool heard(QAccessible::Event type, QObject *object)
{
    return std::any_of(g_heard.begin(), g_heard.end(),
                       [&](const Heard &h) { return h.type == type && h.object == object; });
}

} // namespace

class AccessibilityTest : public EndToEndTest
{
protected:
    void TearDown() override
    {
        // The listener goes first, so that nothing is recorded while the base class takes the
        // program down.
        AccessibleItems::setListener(nullptr);
        g_heard.clear();
        EndToEndTest::TearDown();
    }

    // "Lobby" joined, Bea in it.
    void joinLobbyWithBea()
    {
        typeInConsole(QStringLiteral("join Lobby"));
        m_lobby = waitForChannel(QStringLiteral("Lobby"));
        ASSERT_NE(m_lobby, nullptr) << consoleText().toStdString();
        // The two nicks are Lotte and Tester. Waiting for them first makes the later count of
        // three prove that Bea's join has reached the window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return nicksOf(m_lobby).size() == 2; }, kWaitMs));
        m_bea = &person(QStringLiteral("Bea"));
        joins(*m_bea, QStringLiteral("Bea"), QStringLiteral("Lobby"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return nicksOf(m_lobby).size() == 3; }, kWaitMs));
    }

    // Searches down from the main window instead of asking for the channel's own interface, so a
    // result also proves that a screen reader can get there. It is null if no node stands for the
    // channel window.
    QAccessibleInterface *lobbyNode()
    {
        return a11y::find(QAccessible::queryAccessibleInterface(&main()),
                          [&](QAccessibleInterface *node) { return node->object() == m_lobby; });
    }

    QPointer<mChannel> m_lobby;
    WireClient *m_bea = nullptr;
};

// From the main window down: the nicks, the channel list's rows, the chat lines and the bars
// of the channel window, named as they are shown. With KOVRA_A11Y_DUMP set, the channel window's
// tree is written to that file.
TEST_F(AccessibilityTest, AScreenReaderFindsTheNicksTheChannelRowsAndTheLastLine)
{
    joinLobbyWithBea();
    m_bea->send(QStringLiteral("csLobby#Hallo zusammen"));
    ASSERT_TRUE(waitForLine(m_lobby->VexRTF(), QStringLiteral("Bea: Hallo zusammen")));
    // The channel list fills independently of the chat line, so its three rows are waited for
    // separately before they are compared.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return ChannelListWindow() && ChannelListWindow()->Channelliste()->model().Count() == 3; },
        kWaitMs));

    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(&main());
    QAccessibleInterface *lobby = lobbyNode();
    ASSERT_NE(lobby, nullptr);
    if (const QString path = qEnvironmentVariable("KOVRA_A11Y_DUMP"); !path.isEmpty()) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(a11y::dump(lobby->parent()).toUtf8());
    }

    QAccessibleInterface *nicks = a11y::find(lobby, QAccessible::List, QStringLiteral("Userliste"));
    EXPECT_EQ(str(a11y::childNames(nicks, QAccessible::ListItem)), "Bea|Lotte|Tester");

    QAccessibleInterface *chat = a11y::find(lobby, QAccessible::EditableText, QStringLiteral("Chattext"));
    // value() gives an empty string for an index out of range, so a chat without lines fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(a11y::textLines(chat).value(a11y::textLines(chat).size() - 1),
              QStringLiteral("Bea: Hallo zusammen"));
    EXPECT_TRUE(chat && chat->state().readOnly);
    // The line the user types into is named apart from the chat text.
    QAccessibleInterface *input = a11y::find(lobby, QAccessible::EditableText, QStringLiteral("Eingabe"));
    EXPECT_TRUE(input && !input->state().readOnly);

    QAccessibleInterface *rows = a11y::find(root, QAccessible::List, QStringLiteral("Channelliste"));
    // The expected names come from the model in its own order, so the rows must match it in order
    // as well as in content.
    const ChannelListModel &model = ChannelListWindow()->Channelliste()->model();
    QStringList shown;
    for (int i = 0; i < model.Count(); ++i)
        shown << model.row(i).Name;
    EXPECT_EQ(a11y::childNames(rows, QAccessible::ListItem), shown);
    EXPECT_EQ(shown.size(), 3);
    EXPECT_NE(a11y::find(root, QAccessible::List, QStringLiteral("Freunde im Channel")), nullptr);
    QAccessibleInterface *lobbyRow = a11y::child(rows, QStringLiteral("Lobby"));
    ASSERT_NE(lobbyRow, nullptr);
    EXPECT_EQ(lobbyRow->text(QAccessible::Description),
              QStringLiteral("User: ") + model.row(model.GetIndex(QStringLiteral("Lobby"))).Users +
                  QStringLiteral(", Topic: Willkommen bei Talkoria!"));

    QAccessibleInterface *tasks = a11y::find(root, QAccessible::PageTabList, QStringLiteral("Taskleiste"));
    EXPECT_TRUE(a11y::childNames(tasks, QAccessible::PageTab).contains(QStringLiteral("Lobby")));

    QAccessibleInterface *operators =
        a11y::find(lobby, QAccessible::ToolBar, QStringLiteral("Operator-Buttons"));
    // The names are joined with "|", so a missing, additional or moved button changes the text.
    EXPECT_EQ(str(a11y::childNames(operators, QAccessible::PushButton)),
              "Kickban|Banliste|Mute|DeMute|Kick|Verwarnen|Op|Deop|Ignore|Info");
    QAccessibleInterface *quick = a11y::find(lobby, QAccessible::ToolBar, QStringLiteral("Buttontexte"));
    EXPECT_EQ(a11y::childNames(quick, QAccessible::PushButton).value(0), QStringLiteral("Action"));
}

// A listening screen reader hears of a new line with its place in the text, of a marked nick
// and of a nick that goes or comes.
TEST_F(AccessibilityTest, AScreenReaderHearsOfNewLinesNicksAndTheSelection)
{
    joinLobbyWithBea();
    RichText *surface = m_lobby->VexRTF()->surface();
    Userliste *users = m_lobby->Userliste();
    // Set only after the joins, so the first insertion found below belongs to Bea's line.
    AccessibleItems::setListener(listen);
    m_bea->send(QStringLiteral("csLobby#Jetzt schon"));
    ASSERT_TRUE(waitForLine(m_lobby->VexRTF(), QStringLiteral("Bea: Jetzt schon")));
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(surface)->textInterface();
    // The line break comes before the new line, not after it. The addition is thus 17 characters
    // long, and in a text that now has 100 it must be reported at position 83.
    const QString added = QStringLiteral("\nBea: Jetzt schon");
    const auto insert = std::find_if(g_heard.begin(), g_heard.end(), [&](const Heard &h) {
        return h.type == QAccessible::TextInserted && h.object == surface;
    });
    ASSERT_NE(insert, g_heard.end());
    EXPECT_EQ(insert->inserted, added);
    EXPECT_EQ(insert->position, text->characterCount() - int(added.size()));
    EXPECT_EQ(text->text(insert->position, text->characterCount()), added);

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(users);
    QAccessibleInterface *lotte = a11y::child(list, QStringLiteral("Lotte"));
    ASSERT_NE(lotte, nullptr);
    EXPECT_FALSE(lotte->state().selected);
    // rect() is in screen coordinates while mouseClick() expects those of the widget, so the
    // widget's place on the screen is taken off.
    QTest::mouseClick(users, Qt::LeftButton, {}, lotte->rect().center() - users->mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(lotte->state().selected);
    EXPECT_FALSE(a11y::child(list, QStringLiteral("Bea"))->state().selected);
    EXPECT_TRUE(heard(QAccessible::SelectionWithin, users));

    // Index 2 exists only while three nicks are listed. The id is kept for the later check because
    // the interface behind the pointer may be gone by then.
    QAccessibleInterface *third = list->child(2);
    const QAccessible::Id thirdId = QAccessible::uniqueId(third);
    // Clears the events so far, so that the reorder looked for next can only come from Bea
    // leaving.
    g_heard.clear();
    m_bea->send(QStringLiteral("cJLobby"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nicksOf(m_lobby).size() == 2; }, kWaitMs));
    EXPECT_TRUE(heard(QAccessible::ObjectReorder, users));
    EXPECT_EQ(str(a11y::childNames(list, QAccessible::ListItem)), "Lotte|Tester");
    // The item for the place that went is no longer handed out.
    EXPECT_EQ(QAccessible::accessibleInterface(thirdId), nullptr);

    g_heard.clear();
    WireClient &carl = person(QStringLiteral("Carl"));
    joins(carl, QStringLiteral("Carl"), QStringLiteral("Lobby"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nicksOf(m_lobby).size() == 3; }, kWaitMs));
    EXPECT_TRUE(heard(QAccessible::ObjectReorder, users));
    // The new nick is expected at its place in the alphabet, not at the end of the list.
    EXPECT_EQ(str(a11y::childNames(list, QAccessible::ListItem)), "Carl|Lotte|Tester");
}
