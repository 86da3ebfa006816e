// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// Event kinds a script section reacts to; index 0 of the table is never used.
enum TriggerKind {
    TriggerLogin = 1,
    TriggerJoin = 2,
    TriggerLeave = 3,
    TriggerBan = 4,
    TriggerDeban = 5,
    TriggerKick = 6,
    TriggerMute = 7,
    TriggerOp = 8,
    TriggerDeop = 9,
    TriggerWordmatch = 10,
    TriggerTrigger = 11,
    TriggerDemute = 12,
    TriggerWarn = 13,
    TriggerCompile = 14,
    TriggerUser = 15,
};

constexpr int kTriggerKindCount = 16;
constexpr int kMaxTriggerEntries = 100;
constexpr int kMaxSectionLines = 256;

// The section header of kinds 1..15 ("[login]" ...); "" outside.
QString TriggerHeader(int kind);

// One compiled line of a section. Operator -1: the condition holds when its pattern matches;
// 0: when it does not.
struct TriggerEntry
{
    QString ChannelPattern;
    int ChannelOperator = -1;
    QString AktivPattern;
    int AktivOperator = -1;
    QString PassivPattern;
    int PassivOperator = -1;
    QString Action;
};

// Entries 1..count of a kind are its section's stored lines in script order. The login kind
// keeps count 0 and uses entry 1 only, whose action is its whole section.
struct TriggerBlock
{
    std::array<TriggerEntry, kMaxTriggerEntries + 1> Entries;
    int Count = 0;
};

using TriggerTable = std::array<TriggerBlock, kTriggerKindCount>;

// The script compiler: turns a script text (lines ending in CR LF) into the trigger table and
// the word list of the [wordmatch] section. No widgets; the options dialog shows the errors.
class KovScript : public QObject
{
public:
    // Compiles every section; the previous triggers of every kind are replaced. A section with
    // an error keeps the entries stored before it; its error text goes to `SectionErrors`.
    void Compile(const QString &text);

    TriggerTable Table;
    // The passiv patterns of the [wordmatch] entries; the channel views look for them.
    QStringList WordMatchPatterns;
    // "Kovra-Script: " texts of the last compile, one per failed section.
    QStringList SectionErrors;

    // ---- runtime state ----
    // Nesting depth of running triggers (a console "trigger" statement fires triggers again), the
    // runs and statements of the outermost event, and whether their limit was reported.
    int Depth = 0;
    int NestedRuns = 0;
    int Statements = 0;
    bool LimitReported = false;
    // Whether this event already told the console that a variant went nowhere.
    bool VariantReported = false;
    // A script message box is waiting to be shown or on screen.
    bool BoxOpen = false;
    // Tests watch every event that reaches the runtime here.
    std::function<void(int kind, const QString &channel, const QString &aktiv, const QString &passiv,
                       int windowIndex)>
        Observer;

private:
    void ParseScriptSection(int kind, QString text);
    void ParseLine(int kind, int entry, const QString &line);
    void SetCondition(int kind, int entry, int condition, const QString &pattern,
                      const QString &operatorText);
    void RebuildWordList();
};
