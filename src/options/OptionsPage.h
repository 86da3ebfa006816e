// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class aOptionen;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Session;
class QVBoxLayout;

// The text with every character removed that is not a decimal digit.
QString DigitsOnly(const QString &text);

// A label beside `field`, in the same parent: it names the field for screen readers and hands
// its mnemonic on to it.
QLabel *buddyLabel(const QString &text, QWidget *field);

// A notice line of a page; a click on it opens the community's terms page.
QLabel *noticeLabel(Session &session, const QString &text, QWidget *parent);

// One page of the options dialog. The dialog's members named after the controls hold the page's
// state; the page only shows them. fill() puts the members into the widgets (the dialog sets
// FillingPage meanwhile, so nothing is marked); every edit writes its member at once and marks
// the page's change flag with SetChanged. The bind helpers do both halves for one control.
class OptionsPage : public QWidget
{
public:
    // `changeIndex` is the page's PageChanged flag; -1 for a page that stores its edits itself.
    OptionsPage(aOptionen &owner, const QString &header, int changeIndex);

    // The widgets take the members' values.
    void fill();

protected:
    // Marks the page changed.
    void changed();
    // A check box for the option flag `flag` (in the dialog's pending copy of the flags).
    QCheckBox *optionBox(QBoxLayout *layout, int flag, const char *caption);
    // A check box over an int member holding 0, 1 or 2 (grey).
    QCheckBox *bindCheck(QCheckBox *box, int &value);
    // A check box over a flag: checked or not.
    QCheckBox *bindCheck(QCheckBox *box, bool &value);
    // A line edit over a text member.
    QLineEdit *bindText(QLineEdit *box, QString &value);
    // A list box over a list member; refilled keeping the selected row.
    QListWidget *bindList(QListWidget *box, const QStringList &items);
    // Extra filling of a page (combo boxes whose rows depend on others).
    void onFill(std::function<void()> filler) { m_fillers.push_back(std::move(filler)); }
    // A framed group on the page.
    QGroupBox *group(QBoxLayout *layout, const char *title);
    QLabel *label(QBoxLayout *layout, const char *text);
    QPushButton *button(QBoxLayout *layout, const char *caption);

    aOptionen &o;
    QVBoxLayout *m_column = nullptr; // below the header

private:
    int m_changeIndex;
    std::vector<std::function<void()>> m_fillers;
};
