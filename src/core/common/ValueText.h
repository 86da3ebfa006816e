// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// A line written by the user or a script whose placeholders stand for values from outside
// (nicks, chat lines, channel names). The line carries a mark where each value goes; the
// interpreters pick the command word and expand macros on the line with its marks, and fill the
// values in last, in one pass. So a value never picks a command, a macro or a statement.
class ValueText
{
public:
    ValueText() = default;

    // Marks every occurrence of placeholder i of `placeholders` in `text`, in one pass from the
    // left, and keeps value i for it. Marks already in the text are taken out first.
    static QString mark(const QString &text, const QStringList &placeholders, const QStringList &values,
                        ValueText &out);

    // Keeps `value` and gives the mark that stands for it; "" (the value left out) when every
    // mark is taken, which the few placeholders and macros of one line never reach.
    QString add(const QString &value);
    // The text with every mark replaced by its value; a text without values comes back as it is.
    QString fill(const QString &marked) const;
    // True when `text` holds a mark.
    bool hasMark(const QString &text) const;
    bool isEmpty() const { return m_values.isEmpty(); }

private:
    QStringList m_values;
};

// Text from outside (server, files, D-Bus, clipboard, web pages, host lookups) as it enters:
// without the noncharacters that stand for values, so it can never pose as one.
QString OutsideText(QString text);
