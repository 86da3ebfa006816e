// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "options/OptionsPage.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The pages of the options dialog, one file each (PageChannel.cpp, ...). Controls keep the
// names the dialog's members have.

// "Channel": channel options and the word-match list.
class PageChannel : public OptionsPage
{
public:
    explicit PageChannel(aOptionen &owner);
    QListWidget *WordMatch = nullptr;
    QPushButton *Command1 = nullptr; // remove
    QPushButton *Command2 = nullptr; // add
};

// "Dialog": dialog options, which dialogs to accept, and the reject list.
class PageDialog : public OptionsPage
{
public:
    explicit PageDialog(aOptionen &owner);
    void Command6_Click();
    void Command7_Click();
    std::array<QCheckBox *, 8> StatusE{};
    QListWidget *Reject = nullptr;
    QLineEdit *rejectwort = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MirrorIntoMenus();
};

// "Globales": connection and input options, and the autocorrect pairs.
class PageGlobal : public OptionsPage
{
public:
    explicit PageGlobal(aOptionen &owner);
    void Command3_Click();
    void Command4_Click();
    void List2_Click();
    QListWidget *List2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text4 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// "Sonstiges": frame options and the automatic logs.
class PageOther : public OptionsPage
{
public:
    explicit PageOther(aOptionen &owner);
    QLineEdit *Text5 = nullptr;
    QPushButton *Command5 = nullptr;
};

// "Proxyserver": the SOCKS4 proxy.
class PageProxy : public OptionsPage
{
public:
    explicit PageProxy(aOptionen &owner);
    std::array<QCheckBox *, 2> cProxy{};
    QLineEdit *txtProxyHost = nullptr;
    QLineEdit *txtProxyPort = nullptr;
    QLineEdit *txtProxyID = nullptr;

private:
    // A number box keeps its digits only; a value above 65535 is shown as refused.
    QLineEdit *numberBox(QString &value, QLabel *refusal);
};

// "Sounds": one sound file per event, stored at once.
class PageSounds : public OptionsPage
{
public:
    explicit PageSounds(aOptionen &owner);
    void Combo3_Click(int row);
    void Browse();
    void TestSound();
    QComboBox *Combo3 = nullptr;
    QLineEdit *Text1 = nullptr;
    QCheckBox *Check4 = nullptr;
};

// "Messages": the seven personal texts.
class PageMessages : public OptionsPage
{
public:
    explicit PageMessages(aOptionen &owner);
    std::array<QCheckBox *, 7> PerCheck{};
    std::array<QComboBox *, 7> Personals{};
};

// "Buttontexte": quick-text categories of channel and dialog windows.
class PageButtonTexts : public OptionsPage
{
public:
    explicit PageButtonTexts(aOptionen &owner);
    QComboBox *Combo1 = nullptr;
    QComboBox *Combo2 = nullptr;
    std::array<QLineEdit *, 8> nName{};
    std::array<QLineEdit *, 8> nInhalt{};
    QPushButton *Add = nullptr;    // com1(1)
    QPushButton *Remove = nullptr; // com1(2)
};
