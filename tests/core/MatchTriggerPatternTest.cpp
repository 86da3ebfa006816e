// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/SessionFixture.h"

#include "core/options/ScriptRuntime.h"
#include "core/protocol/Srv.h"

class MatchTriggerPatternTest : public SessionBase
{
};

TEST_F(MatchTriggerPatternTest, PatternTable)
{
    session().srv().account().setNickname(QStringLiteral("Tester"));
    struct Case
    {
        bool nick;
        const char *pattern;
        const char *value;
        int op;
        bool fails;
    };
    const Case cases[] = {
        {false, "", "egal", 0, false},         // no pattern, nothing tested
        {false, "*", "egal", -1, false},       // anything
        {false, "*", "egal", 0, true},         // negated "*" never holds
        {true, "/me", "tester", -1, false},    // the own nickname, lower-cased
        {false, "/me", "tester", -1, true},    // literal in a channel pattern
        {true, "anna", "anna", -1, false},     // equal
        {true, "anna", "joanna", -1, false},   // ends with it
        {true, "anna", "annabel", -1, true},   // only inside
        {true, "anna", "anna-anna", -1, true}, // found earlier first
        {true, "anna#", "annabel", -1, false}, // trailing "#": a substring test
        {true, "a#a", "xay", -1, true},        // the same part twice needs two occurrences
        {true, "a#a", "aya", -1, false},       {true, "x#y", "yx", -1, true}, // in order
        {true, "x#y", "x..y", -1, false},      {true, "#", "", -1, false},    // empty parts always match
        {true, "anna", "bob", 0, false},       {true, "anna", "anna", 0, true},
        {false, "Lobby", "lobby", -1, true}, // channel patterns keep their case
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.value);
        EXPECT_EQ(MatchTriggerPattern(session(), c.nick, QString::fromUtf8(c.pattern),
                                      QString::fromUtf8(c.value), c.op),
                  c.fails);
    }
}
