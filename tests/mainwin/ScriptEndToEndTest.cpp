// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/EndToEndFixture.h"

#include "core/options/KovScript.h"

namespace {

// The next line of the person that starts with prefix, "" when none comes.
QString nextLine(WireClient &c, const QString &prefix)
{
    while (const std::optional<QString> line = c.next()) {
        if (line->startsWith(prefix))
            return *line;
    }
    return QString();
}

const char *const kScript =
    "[login]\n"
    "cout Eingeloggt als /aktiv\n"
    "console join Treff\n"
    "[join]\n"
    "// Bea bekommt einen Gruß\n"
    "if channel(\"Treff\") aktiv(\"bea\") then send Hallo /aktiv, willkommen in /channel!\"; "
    "write /aktiv ist da\n"
    "[wordmatch]\n"
    "if passiv(\"Kaffee\") then send /aktiv will Kaffee\"; cout Kaffee in /channel: /passiv\n"
    "[user]\n"
    "if passiv(\"dia\") then cout Neuer Dialog mit /aktiv\"; dialog Hallo /aktiv\n";

} // namespace

// Scripts running on the real events of the local chat server.
class ScriptEndToEndTest : public EndToEndTest
{
protected:
    // Channel administrator in Treff: a server operator makes us one.
    void becomeAdministratorIn(const QString &channel)
    {
        WireClient &admin = person(QStringLiteral("Admin"), QStringLiteral("geheim"));
        joins(admin, QStringLiteral("Admin"), channel);
        admin.send(QStringLiteral("cp") + channel + QStringLiteral("#Tester"));
        const int slot = program().session().ChannelIndexOf(channel);
        ASSERT_GE(slot, 0);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return prog().chatSlots().ChannelSlot[size_t(slot)].OwnLevel == 1; }, kWaitMs));
    }
    // The console lines from the one that starts with `first` on.
    QStringList consoleFrom(const QString &first)
    {
        QStringList lines = consoleText().split(QStringLiteral("\r\n"));
        const qsizetype at = lines.indexOf(first);
        return at < 0 ? QStringList() : lines.mid(at);
    }
};

// The user's own script, typed on the page and applied before the login.
class OwnScriptEndToEndTest : public ScriptEndToEndTest
{
protected:
    void beforeLogIn() override
    {
        int row = 13;
        options().SetFrame(row);
        options().Text2->setPlainText(QString::fromUtf8(kScript));
        options().OButton_Click(2);
        ASSERT_EQ(prog().kovScript().WordMatchPatterns, QStringList{QStringLiteral("Kaffee")});
    }
};

TEST_F(OwnScriptEndToEndTest, TheSectionsFireOnTheServersEvents)
{
    // [login], after the login is accepted: its placeholders stay, and it may join.
    QPointer<mChannel> treff = waitForChannel(QStringLiteral("Treff"));
    ASSERT_NE(treff, nullptr) << consoleText().toStdString();
    const QStringList login = consoleFrom(QStringLiteral("...Login bestätigt und akzeptiert"));
    ASSERT_GE(login.size(), 4) << consoleText().toStdString();
    EXPECT_EQ(login.mid(1, 3),
              (QStringList{"[Script] Eingeloggt als /aktiv", "[Script] join Treff", "Join Channel Treff"}));
    becomeAdministratorIn(QStringLiteral("Treff"));
    ASSERT_FALSE(HasFatalFailure());

    // [join]: Bea is greeted on the wire and announced in the window.
    WireClient &bea = person(QStringLiteral("Bea"));
    joins(bea, QStringLiteral("Bea"), QStringLiteral("Treff"));
    EXPECT_EQ(nextLine(bea, QStringLiteral("csTreff#")),
              QStringLiteral("csTreff#Tester#Hallo Bea, willkommen in Treff!"));
    EXPECT_TRUE(waitForLine(treff->VexRTF(), QStringLiteral("(Script) Bea ist da")))
        << str(shownIn(treff->VexRTF()));

    // [wordmatch]: one event for Bea's line; our own answer, with the word in it, fires nothing.
    bea.send(QStringLiteral("csTreff#Ich koche Kaffee"));
    EXPECT_TRUE(bea.expect(QStringLiteral("csTreff#Bea#Ich koche Kaffee")));
    EXPECT_TRUE(bea.expect(QStringLiteral("csTreff#Tester#Bea will Kaffee")));
    EXPECT_TRUE(waitForLine(treff->VexRTF(), QStringLiteral("Tester: Bea will Kaffee")));
    EXPECT_TRUE(consoleText().contains(QStringLiteral("\r\n[Script] Kaffee in Treff: Ich koche Kaffee\r\n")));
    EXPECT_EQ(consoleText().count(QStringLiteral("[Script] Kaffee in")), 1);

    // [user] "dia": a dialog the user opens greets its partner.
    typeInto(treff->Text1(), QStringLiteral("/dia Bea"));
    EXPECT_EQ(nextLine(bea, QStringLiteral("us")), QStringLiteral("usTester#Hallo Bea"));
    EXPECT_TRUE(consoleText().contains(QStringLiteral("\r\n[Script] Neuer Dialog mit Bea\r\n")));
    const int dialog = prog().tasks().FindTaskByName(QStringLiteral("Bea"), TaskDialog);
    ASSERT_GE(dialog, 0);
    EXPECT_TRUE(waitForLine(DialogWindow(dialog)->VexRTF(), QStringLiteral("Tester: Hallo Bea")));
    EXPECT_TRUE(bea.expectNothingPending());
}

TEST_F(ScriptEndToEndTest, TheShippedScriptFiresAsWritten)
{
    EXPECT_TRUE(consoleText().contains(QStringLiteral("\r\n[Script] Angemeldet. Viel Spaß im Chat!\r\n")))
        << consoleText().toStdString();
    typeInConsole(QStringLiteral("join Treff"));
    QPointer<mChannel> treff = waitForChannel(QStringLiteral("Treff"));
    ASSERT_NE(treff, nullptr);
    becomeAdministratorIn(QStringLiteral("Treff"));
    ASSERT_FALSE(HasFatalFailure());

    // Another user's join: the greeting is a comment line, so nothing goes out.
    WireClient &bea = person(QStringLiteral("Bea"));
    joins(bea, QStringLiteral("Bea"), QStringLiteral("Treff"));
    // Our own join, where we are administrator, welcomes us in the window.
    typeInConsole(QStringLiteral("trigger join Treff,Tester"));
    EXPECT_TRUE(waitForLine(treff->VexRTF(), QStringLiteral("(Script) Willkommen in Treff!")))
        << str(shownIn(treff->VexRTF()));

    typeInto(treff->Text1(), QStringLiteral("/dia Bea"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return consoleText().contains(QStringLiteral("\r\n[Script] Neuer Dialog mit Bea\r\n")); },
        kWaitMs));
    EXPECT_TRUE(bea.expectNothingPending());
}
