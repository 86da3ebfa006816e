// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/QtPrinters.h"

#include "core/options/KovScript.h"

#include <gtest/gtest.h>

namespace {

// Scripts are written with "\n" here; the script format ends lines in CR LF.
QString crlf(const char *script)
{
    // The bytes are read as UTF-8, and every line feed gets a CR in front of it. A script that
    // already holds "\r\n" would come out as "\r\r\n", so tests that write the CR themselves pass
    // their text straight to Compile.
    return QString::fromUtf8(script).replace(u'\n', QLatin1String("\r\n"));
}

// Every stored entry as "kind.entry c=pattern/op a=... p=... | action"; line feeds show as "\n".
QStringList dump(const KovScript &script)
{
    QStringList out;
    // Kind 0 is left out, so the number before the dot is the table index itself: "2.1" is entry 1
    // of Table[2], the [join] block.
    for (int kind = 1; kind < kTriggerKindCount; ++kind) {
        const TriggerBlock &block = script.Table[size_t(kind)];
        // The login block is read at entry 1 whatever its Count says, and an empty action there
        // means there was no [login] section. The other kinds rely on Count. Entries count from 1,
        // so entry 0 is not looked at.
        const int last = kind == TriggerLogin ? 1 : block.Count;
        for (int j = 1; j <= last; ++j) {
            const TriggerEntry &e = block.Entries[size_t(j)];
            if (kind == TriggerLogin && e.Action.isEmpty())
                continue;
            QString line = QString::number(kind) + u'.' + QString::number(j);
            // Conditions print in the fixed order c, a, p, not in the order of the script. The
            // operator is -1 for a plain condition and 0 for a negated one: aktiv("a") !=
            // passiv("b") gives "a=a/-1 p=b/0".
            const auto condition = [&line](const char *name, const QString &pattern, int op) {
                if (!pattern.isEmpty())
                    line += u' ' + QLatin1String(name) + u'=' + pattern + u'/' + QString::number(op);
            };
            condition("c", e.ChannelPattern, e.ChannelOperator);
            condition("a", e.AktivPattern, e.AktivOperator);
            condition("p", e.PassivPattern, e.PassivOperator);
            line += QStringLiteral(" | ") + e.Action;
            // replace() changes the line in place. Escaping shows a CR or LF that stayed inside an
            // action, which would otherwise be hard to tell from a line end in a failure message.
            out << line.replace(QLatin1String("\r"), QLatin1String("\\r"))
                       .replace(u'\n', QLatin1String("\\n"));
        }
    }
    return out;
}

} // namespace

TEST(KovScriptTest, CompilerEdgeCases)
{
    struct Case
    {
        const char *name;
        const char *script;
        QStringList entries;
        // The expected number of SectionErrors. An error costs the rest of its own section, while
        // a later section still compiles, as the row with 3.1 after a broken [join] shows.
        int errors;
    };
    // Two characters are dropped behind a header, normally its CR LF. With "[join]abc" they are
    // "ab", so "c" becomes the first action. With "[join] " they are the blank and the CR, so the
    // LF stays at the front of the action. Joined sections get no line break between them, hence
    // "cout acout b".
    const Case cases[] = {
        {"comment and blank line between two if-lines",
         "[join]\nif aktiv(\"anna\") then cout a\n\n// c\n' c\nif aktiv(\"bob\") then cout b\n",
         {"2.1 a=anna/-1 | then cout a", "2.2 a=bob/-1 | then cout b"},
         0},
        {"capital header", "[JOIN]\ncout x\n", {"2.1 | cout x"}, 0},
        {"one character behind the header", "[join] \ncout x\n", {"2.1 | \\ncout x"}, 0},
        {"three characters behind the header", "[join]abc\ncout x\n", {"2.1 | c", "2.2 | cout x"}, 0},
        {"a header anywhere, occurrences joined",
         "// x\n[join]\ncout a\n[leave]\ncout l\n[join]\ncout b\n",
         {"2.1 | cout acout b", "3.1 | cout l"},
         1},
        {"header as the last thing", "cout x\n[join]", {}, 0},
        {"continued line", "[join]\ncout a_\nb\n", {"2.1 | cout ab"}, 0},
        {"login is one action",
         "[login]\nif x\n// c\ncout a\n[join]\ncout j\n",
         {"1.1 | if x\\r\\n// c\\r\\ncout a", "2.1 | cout j"},
         0},
        {"no login section, no login action", "[join]\ncout j\n", {"2.1 | cout j"}, 0},
        {"not before the first condition; and not; != and =!",
         "[join]\nif not aktiv(\"a\") passiv(\"b\") then cout x\n"
         "if aktiv(\"a\") and not passiv(\"b\") then cout y\n"
         "if aktiv(\"a\") != passiv(\"b\") =! channel(\"c\") then cout z\n"
         "IF Channel(\"Lobby\") NICHT Aktiv(\"X\") then cout w\n",
         {"2.1 a=a/0 p=b/-1 | then cout x", "2.2 a=a/-1 p=b/-1 | then cout y",
          "2.3 c=c/0 a=a/-1 p=b/0 | then cout z", "2.4 c=Lobby/-1 a=X/0 | then cout w"},
         0},
        {"an if-line ending right after \")\" ends its section",
         "[join]\ncout a\nif aktiv(\"x\")\ncout b\n[leave]\ncout l\n",
         {"2.1 | cout a", "3.1 | cout l"},
         1},
        {"a pattern cut short ends its section", "[join]\nif aktiv(\") then cout x\n", {}, 1},
        {"an empty pattern is no condition",
         "[join]\nif aktiv(\"\") then cout x\n",
         {"2.1 | then cout x"},
         0},
        {"no condition: two characters go", "[join]\nif cout x\n", {"2.1 | ut x"}, 0},
        {"indented if-line and comment are plain lines",
         "[join]\n if aktiv(\"x\") then cout y\n // c\n",
         {"2.1 |  if aktiv(\"x\") then cout y", "2.2 |  // c"},
         0},
        // Lower-casing "İ" makes it two characters; positions are taken from the text itself.
        {"headers found in the text as typed", "// İİİ\n[Join]\ncout x\n", {"2.1 | cout x"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row, so that no entry or error of one script can show up in the
        // result of the next.
        KovScript script;
        script.Compile(crlf(c.script));
        EXPECT_EQ(dump(script), c.entries);
        EXPECT_EQ(script.SectionErrors.size(), c.errors);
        // as_const keeps the range-for from detaching the list.
        for (const QString &error : std::as_const(script.SectionErrors))
            EXPECT_TRUE(error.startsWith(QStringLiteral("Kovra-Script: "))) << error.toStdString();
    }
}

TEST(KovScriptTest, ASecondSectionOfAKindIsReportedWithItsLine)
{
    KovScript script;
    script.Compile(QStringLiteral("[join]\r\ncout a\r\n[leave]\r\ncout l\r\n// x\r\n[JOIN]\r\ncout b\r\n"
                                  "[leave]\r\ncout m\r\n"));
    EXPECT_EQ(
        script.SectionErrors,
        (QStringList{QStringLiteral("Kovra-Script: Der Abschnitt [join] steht in Zeile 6 ein weiteres Mal; "
                                    "seine Zeilen werden an den ersten angehängt."),
                     QStringLiteral("Kovra-Script: Der Abschnitt [leave] steht in Zeile 8 ein weiteres Mal; "
                                    "seine Zeilen werden an den ersten angehängt.")}));
    // The sections are still joined as before.
    EXPECT_EQ(script.Table[TriggerJoin].Entries[1].Action, QStringLiteral("cout acout b"));
}

TEST(KovScriptTest, SectionLimits)
{
    // The 101st stored line is an error; entries 1..100 stay.
    QString text = QStringLiteral("[join]\r\n");
    for (int i = 1; i <= 101; ++i)
        text += QStringLiteral("cout ") + QString::number(i) + QStringLiteral("\r\n");
    // One object serves the three compiles below, so they also show that Compile starts afresh
    // with its entries and errors.
    KovScript script;
    script.Compile(text);
    EXPECT_EQ(script.Table[TriggerJoin].Count, 100);
    EXPECT_EQ(script.Table[TriggerJoin].Entries[100].Action, QStringLiteral("cout 100"));
    EXPECT_EQ(script.SectionErrors,
              QStringList{QStringLiteral("Kovra-Script: Index außerhalb des gültigen Bereichs")});

    // More than 256 lines fail at once, blank lines counted.
    text = QStringLiteral("[leave]\r\ncout 1\r\n") + QString(QStringLiteral("\r\n")).repeated(256);
    // Without the header these are 1 + 256 = 257 lines. The section is refused as a whole, so
    // "cout 1" is not stored either. The text with 255 blank lines has exactly 256 and passes.
    script.Compile(text);
    EXPECT_EQ(script.Table[TriggerLeave].Count, 0);
    // The compile before left an error too. If the list were not emptied first, there would be two
    // here.
    EXPECT_EQ(script.SectionErrors.size(), 1);
    text = QStringLiteral("[leave]\r\ncout 1\r\n") + QString(QStringLiteral("\r\n")).repeated(255);
    script.Compile(text);
    EXPECT_EQ(script.Table[TriggerLeave].Count, 1);
    EXPECT_TRUE(script.SectionErrors.isEmpty());
}

TEST(KovScriptTest, WordListHoldsThePassivPatternsOfWordmatch)
{
    KovScript script;
    script.Compile(crlf("[wordmatch]\nif passiv(\"pizza\") then cout p\nif aktiv(\"x\") then cout y\n"
                        "if passiv(\"Kaffee#\") then cout k\n"));
    // The patterns stand in script order and exactly as written, with capitals and the trailing
    // "#". The aktiv pattern "x" is not taken.
    EXPECT_EQ(script.WordMatchPatterns, (QStringList{"pizza", "Kaffee#"}));
    // Every compile replaces the list; without the section it is empty.
    script.Compile(crlf("[join]\nif passiv(\"pizza\") then cout p\n"));
    EXPECT_TRUE(script.WordMatchPatterns.isEmpty());
}
