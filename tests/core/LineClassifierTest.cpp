// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/chat/LineClassifier.h"
#include "core/chat/Slots.h"
#include "core/chat/TaskTable.h"
#include "core/options/KovScript.h"

// What a received chat line is and what it sets off, with no window: the form and colour the
// window draws, the own-nick and word-match sounds, the [wordmatch] event.
class LineClassifierTest : public SessionBase
{
protected:
    // An ASSERT that fails in the base SetUp returns from that function alone. Without the check
    // the code below would go on with a session that may not be there.
    void SetUp() override
    {
        SessionBase::SetUp();
        if (HasFatalFailure())
            return;
        Srv &srv = session().srv();
        srv.account().setNickname(QStringLiteral("Tester"));
        // The friend list is one string with "#" around the nick.
        srv.people().setFriendList(QStringLiteral("#freund#"));
        SettingsTables &t = session().tables();
        t.OptionFlags[OptionOwnNickHighlighted] = true;
        // The empty last word must match nothing. If it did, the row "nichts" would play the
        // word-match sound instead of none.
        t.WordMatch = {QStringLiteral("pizza"), QStringLiteral("ärger"), QString()};
        t.LinkSuffixes = {QStringLiteral(".de"), QStringLiteral("http:")};
        // Sound numbers start at 1 and the table at 0, hence the - 1. That leaves 0 free as the
        // answer "no sound".
        t.SoundTable[SoundOwnNick - 1].Enabled = true;
        t.SoundTable[SoundWordMatch - 1].Enabled = true;
    }
    LineClassifier &lines() { return session().lineClassifier(); }
    // Classifies the line anew and then asks for its sound, so a setting changed between two calls
    // takes effect with the next call.
    int soundOf(const char *nick, const char *text)
    {
        return lines().soundFor(lines().channelLine(QString::fromUtf8(nick), QString::fromUtf8(text)));
    }
};

TEST_F(LineClassifierTest, ChannelLinesTakeTheirFormColourAndSound)
{
    struct Row
    {
        const char *name;
        const char *nick;
        const char *text;
        // The line as the window draws it, without a time stamp, since that option is off here.
        // "/me winkt" from anna becomes "anna winkt", and an echo gets "[>>] " in front and its
        // author behind.
        const char *shown;
        int colour;
        ChatLineKind kind;
        bool own;
        // Stays false for the own lines although they take the friend colour: the colour alone
        // does not tell a friend from the user.
        bool isFriend;
        int sound;
    };
    const ChatLineKind say = ChatLineKind::Say;
    const ChatLineKind action = ChatLineKind::Action;
    const Row rows[] = {
        {"plain", "anna", "hallo zusammen", "anna: hallo zusammen", ColourNormal, say, false, false, 0},
        {"a friend", "freund", "hallo", "freund: hallo", ColourFriend, say, false, true, 0},
        {"the own line, in the friend colour", "TESTER", "hallo", "TESTER: hallo", ColourFriend, say, true,
         false, 0},
        {"the own line plays nothing", "Tester", "Tester mag pizza", "Tester: Tester mag pizza", ColourFriend,
         say, true, false, 0},
        {"own action", "Tester", "/me lacht", "Tester lacht", ColourAction, action, true, false, 0},
        {"an action in any case", "anna", "/ME winkt Tester", "anna winkt Tester", ColourAction, action,
         false, false, SoundOwnNick},
        {"a bare /me stays", "anna", "/me", "anna /me", ColourAction, action, false, false, 0},
        {"a friend's action is an action", "freund", "/me winkt", "freund winkt", ColourAction, action, false,
         false, 0},
        {"echo with its author, /me as the nick", "anna", "/echo sagt /me hallo",
         "[>>] sagt anna hallo (by anna)", ColourAction, ChatLineKind::Echo, false, false, 0},
        {"a bare echo stays", "anna", "/echo", "[>>] /echo (by anna)", ColourAction, ChatLineKind::Echo,
         false, false, 0},
        {"own nick as a word", "anna", "hallo Tester!", "anna: hallo Tester!", ColourNormal, say, false,
         false, SoundOwnNick},
        {"own nick inside another word", "anna", "hallo Testerin", "anna: hallo Testerin", ColourNormal, say,
         false, false, SoundOwnNick},
        {"own nick in another case", "anna", "hallo TESTER", "anna: hallo TESTER", ColourNormal, say, false,
         false, SoundOwnNick},
        {"the start of the nick part is not searched", "Testerchen", "hi", "Testerchen: hi", ColourNormal,
         say, false, false, 0},
        {"a listed word", "anna", "ich mag Pizza", "anna: ich mag Pizza", ColourNormal, say, false, false,
         SoundWordMatch},
        {"a listed word beyond ASCII", "anna", "so ein ÄRGER", "anna: so ein ÄRGER", ColourNormal, say, false,
         false, SoundWordMatch},
        {"a listed word inside a link", "anna", "schau www.pizza.de", "anna: schau www.pizza.de",
         ColourNormal, say, false, false, 0},
        {"the own nick inside a link only", "anna", "schau www.tester.de", "anna: schau www.tester.de",
         ColourNormal, say, false, false, SoundWordMatch},
        {"own nick beside a link", "anna", "www.pizza.de Tester", "anna: www.pizza.de Tester", ColourNormal,
         say, false, false, SoundOwnNick},
        {"none", "anna", "nichts", "anna: nichts", ColourNormal, say, false, false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ChatLine line = lines().channelLine(QString::fromUtf8(row.nick), QString::fromUtf8(row.text));
        // Nick and text stay as they were received, "/me" included. The rewriting goes into shown
        // alone, so code that needs the raw line can still read it.
        EXPECT_EQ(line.nick, QString::fromUtf8(row.nick));
        EXPECT_EQ(line.text, QString::fromUtf8(row.text));
        EXPECT_EQ(line.shown, QString::fromUtf8(row.shown));
        EXPECT_EQ(line.colour, row.colour);
        EXPECT_EQ(line.kind, row.kind);
        EXPECT_EQ(line.own, row.own);
        EXPECT_EQ(line.isFriend, row.isFriend);
        // The sound is worked out from the finished ChatLine. The own lines must give 0 here even
        // when they hold the own nick and a listed word, as "Tester mag pizza" does.
        EXPECT_EQ(lines().soundFor(line), row.sound);
    }
}

// The view searches a channel line for highlight words only where the session saw one, so a
// line the session passed over must truly hold none, links and the own lines included.
TEST_F(LineClassifierTest, ChannelLinesTellTheViewWhetherAWordStandsInThem)
{
    const struct
    {
        const char *nick;
        const char *text;
        bool mayHighlight;
    } rows[] = {
        {"anna", "hallo zusammen", false},    {"anna", "hallo TESTER", true},
        {"anna", "schau www.pizza.de", true}, {"Tester", "Tester mag pizza", true},
        {"anna", "/me winkt", false},         {"Testerchen", "hi", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        const ChatLine line = lines().channelLine(QString::fromUtf8(row.nick), QString::fromUtf8(row.text));
        EXPECT_EQ(line.mayHighlight, row.mayHighlight);
    }
}

TEST_F(LineClassifierTest, SoundsFollowTheOptionsAndTheLists)
{
    // Without its own sound, the own nick plays the word-match sound.
    session().tables().SoundTable[SoundOwnNick - 1].Enabled = false;
    EXPECT_EQ(soundOf("anna", "hallo Tester"), SoundWordMatch);
    // Must be switched on again, or the last own-nick check below would get the word-match sound.
    session().tables().SoundTable[SoundOwnNick - 1].Enabled = true;

    // The own nick is looked for only with its option; the list's words still are.
    session().tables().OptionFlags[OptionOwnNickHighlighted] = false;
    // The own-nick sound is still enabled here. The option alone stops the search for the nick, so
    // the line gives no sound at all instead of falling back to the word-match one.
    EXPECT_EQ(soundOf("anna", "hallo Tester"), 0);
    EXPECT_EQ(soundOf("anna", "hallo Tester, pizza?"), SoundWordMatch);
    session().tables().OptionFlags[OptionOwnNickHighlighted] = true;

    // A changed list, a changed nick: the next line is searched with them.
    session().tables().WordMatch = {QStringLiteral("kaffee")};
    // The table is written directly and nobody tells the classifier, so it has to notice the new
    // list by itself when the next line comes.
    EXPECT_EQ(soundOf("anna", "pizza"), 0);
    EXPECT_EQ(soundOf("anna", "kaffee"), SoundWordMatch);
    session().srv().account().setNickname(QStringLiteral("Neu"));
    // The old nick must be forgotten as well as the new one found. A search that kept its words
    // from the earlier lines would still play a sound here.
    EXPECT_EQ(soundOf("anna", "hallo Tester"), 0);
    EXPECT_EQ(soundOf("anna", "hallo neu"), SoundOwnNick);

    // Links are found from a fixed column of the line as the view shows it, time stamp included:
    // with it, a short word with a suffix early in the line is a link, and no highlight.
    session().tables().WordMatch = {QStringLiteral("y.de")};
    // In "abc: y.de" the word starts at column 5, too early to be taken for a link although it
    // ends in the suffix ".de". The time stamp moves the same word to the right, past the column
    // where links begin, and the sound is gone.
    EXPECT_EQ(soundOf("abc", "y.de"), SoundWordMatch);
    session().consoleState().TimeStamp = true;
    EXPECT_EQ(soundOf("abc", "y.de"), 0);
}

TEST_F(LineClassifierTest, DialogLinesTakeTheirFormAndColour)
{
    struct Row
    {
        const char *name;
        const char *nick;
        const char *text;
        const char *shown;
        int colour;
        ChatLineKind kind;
    };
    // Dialogs have rules of their own. "/me" counts in lower case alone and ".me" does the same,
    // while "/ECHO" works in capitals and names no author. Extra blanks after the command go. The
    // reply colour goes before the action colour: "/me Note bin weg" is an action in
    // ColourDiaReply, but a lone "note" is no reply.
    const Row rows[] = {
        {"partner", "anna", "hallo du", "anna: hallo du", ColourDiaPartner, ChatLineKind::Say},
        {"own, in any case", "TESTER", "hallo", "TESTER: hallo", ColourDiaOwn, ChatLineKind::Say},
        {"partner action", "anna", "/me   winkt", "anna winkt", ColourDiaPartnerAction, ChatLineKind::Action},
        {"dot action", "anna", ".me winkt", "anna winkt", ColourDiaPartnerAction, ChatLineKind::Action},
        {"own action", "Tester", "/me lacht", "Tester lacht", ColourDiaOwnAction, ChatLineKind::Action},
        {"upper case is no action", "anna", "/ME winkt", "anna: /ME winkt", ColourDiaPartner,
         ChatLineKind::Say},
        {"echo without author", "anna", "/ECHO  sagt /me hallo", "[>>] sagt anna hallo",
         ColourDiaPartnerAction, ChatLineKind::Echo},
        {"away reply", "anna", "AWAY: seit 1 std.", "anna: AWAY: seit 1 std.", ColourDiaReply,
         ChatLineKind::Say},
        {"note reply as action", "anna", "/me Note bin weg", "anna Note bin weg", ColourDiaReply,
         ChatLineKind::Action},
        {"one word keeps its colour", "anna", "note", "anna: note", ColourDiaPartner, ChatLineKind::Say},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ChatLine line = lines().dialogLine(QString::fromUtf8(row.nick), QString::fromUtf8(row.text));
        EXPECT_EQ(line.shown, QString::fromUtf8(row.shown));
        EXPECT_EQ(line.colour, row.colour);
        EXPECT_EQ(line.kind, row.kind);
        // Dialogs play no highlight sound.
        EXPECT_FALSE(line.ownNick || line.wordMatch);
    }
}

// A channel line from the server, with no window: one [wordmatch] event before the line is
// drawn, one sound; the own lines set off neither.
class LineClassifierSessionTest : public LoggedInSession
{
protected:
    void SetUp() override
    {
        LoggedInSession::SetUp();
        if (HasFatalFailure())
            return;
        // The server's line carries the channel's name and no slot number, so slot 2 needs the
        // name "Lobby" to be found. The same 2 is expected back as the window number of the event.
        ChatSlot &s = session().chatSlots().ChannelSlot[2];
        s.Busy = true;
        s.Name = QStringLiteral("Lobby");
        session().tasks().AddTaskEntry(1, 1, s.Name, TaskChannel, 2);
        session().tables().OptionFlags[OptionOwnNickHighlighted] = true;
        // A word that stands twice in the first test line, to show that the sound does not repeat
        // with it.
        session().tables().WordMatch = {QStringLiteral("und")};
        session().tables().SoundTable[SoundOwnNick - 1].Enabled = true;
        // Both patterns go into the script's word list, and the first test line holds both words,
        // "pizza" even twice. That line must still give a single event.
        session().kovScript().Compile(QStringLiteral("[wordmatch]\r\nif passiv(\"pizza\") then cout nie\r\n"
                                                     "if passiv(\"kaffee\") then cout /aktiv: /passiv\r\n"));
        // The observer hears of other trigger kinds too, so they are filtered out first. It
        // captures the fixture and must not be called after the fixture is gone.
        session().kovScript().Observer = [this](int kind, const QString &channel, const QString &aktiv,
                                                const QString &passiv, int window) {
            if (kind != TriggerWordmatch)
                return;
            // The window number is stored as text so that one event can be compared as one list of
            // strings.
            m_fired << QStringList{channel, aktiv, passiv, QString::number(window)};
            // Notes whether a channelText call had been made by the time of the event. The order
            // of the two cannot be read from the lists afterwards, because events and window calls
            // are kept apart.
            m_drawnAtEvent << !callsWith(QStringLiteral("channelText")).isEmpty();
        };
    }
    // Compares the start alone, since a recorded call has its arguments behind the name, as in
    // "playSound 10". The result keeps the order of the calls.
    QStringList callsWith(const QString &start) const
    {
        QStringList found;
        for (const QString &c : m_ui->calls)
            if (c.startsWith(start))
                found << c;
        return found;
    }
    QList<QStringList> m_fired;
    QList<bool> m_drawnAtEvent;
};

TEST_F(LineClassifierSessionTest, AChannelLineFiresTheEventAndTheSoundOnce)
{
    receive(QStringLiteral("csLobby#bob#pizza und pizza und kaffee\n"));
    // The line is handled while the event loop runs, so the test waits for it to be drawn. The
    // ASSERT stops here on a timeout, and m_fired[0] below is reached with exactly one event in
    // the list.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !callsWith(QStringLiteral("channelText")).isEmpty(); }));
    ASSERT_EQ(m_fired.size(), 1);
    EXPECT_EQ(m_fired[0], (QStringList{"Lobby", "bob", "pizza und pizza und kaffee", "2"}));
    EXPECT_EQ(callsWith(QStringLiteral("playSound")), QStringList{QStringLiteral("playSound 10")});
    // The event comes before the line is drawn, as a script's own lines do.
    EXPECT_EQ(m_drawnAtEvent, QList<bool>{false});

    // The own lines, said or acted, fire nothing and play nothing.
    m_ui->calls.clear();
    receive(QStringLiteral("csLobby#Tester#pizza und kaffee\ncsLobby#Tester#/me isst pizza: und kaffee\n"));
    // Waits for both own lines. With a wait for the first one, the checks that nothing fired could
    // run before the second had been handled.
    ASSERT_TRUE(QTest::qWaitFor([this] { return callsWith(QStringLiteral("channelText")).size() == 2; }));
    EXPECT_EQ(m_fired.size(), 1);
    EXPECT_TRUE(callsWith(QStringLiteral("playSound")).isEmpty());

    // The own nick in someone else's line plays its sound once, however often it stands there.
    receive(QStringLiteral("csLobby#bob#Tester? tester!\n"));
    // Three since the calls were cleared: the two own lines and this one.
    ASSERT_TRUE(QTest::qWaitFor([this] { return callsWith(QStringLiteral("channelText")).size() == 3; }));
    // The list holds this one sound although the nick stands twice in the line, in two spellings.
    EXPECT_EQ(callsWith(QStringLiteral("playSound")), QStringList{QStringLiteral("playSound 11")});
}
