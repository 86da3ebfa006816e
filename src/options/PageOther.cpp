// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/OptionsPages.h"

#include "options/aOptionen.h"
#include "tools/CommonDia.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the page of general switches and log settings. The check boxes come from optionBox, which
// gets a number and a caption; the log folder box is bound to the dialog's Text5, which
// TakeOptionFlags fills and SaveOptions writes to the session. The small button opens a folder
// chooser that works on the same dialog object.
PageOther::PageOther(aOptionen &owner) : OptionsPage(owner, QStringLiteral("Sonstige Einstellungen"), 4)
{
    optionBox(m_column, 0, "Taskleiste oben ausrichten");
    optionBox(m_column, 24, "Statusleiste Fett hervorheben");
    optionBox(m_column, 30, "Channelliste nicht automatisch laden");
    optionBox(m_column, 31, "Beim Minimieren verstecken");

    QGroupBox *frame = group(m_column, "Speichern vom Channel/Dialog-Text");
    auto *grid = new QGridLayout(frame);
    auto *logs = new QVBoxLayout;
    optionBox(logs, 28, "Log Dialog");
    optionBox(logs, 29, "Log Channel");
    grid->addLayout(logs, 0, 0, 1, 3);
    Text5 = bindText(new QLineEdit(frame), o.Text5);
    grid->addWidget(buddyLabel(QStringLiteral("Autologverzeichnis:"), Text5), 1, 0);
    grid->addWidget(Text5, 1, 1);
    Command5 = new QPushButton(QStringLiteral("..."), frame);
    // A push button in a dialog is auto-default, so Enter in the folder box could otherwise press
    // it.
    Command5->setAutoDefault(false);
    Command5->setAccessibleName(QStringLiteral("Autologverzeichnis wählen"));
    // Dots 12 pixels wide give a button 36 pixels wide.
    Command5->setFixedWidth(Command5->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    grid->addWidget(Command5, 1, 2);
    grid->setColumnStretch(1, 1);
    m_column->addStretch(1);

    connect(Command5, &QPushButton::clicked, this, [this] {
        // The chooser writes the picked folder into the page; it lives until it is closed.
        auto *chooser = new CommonDia(o);
        chooser->show();
    });
}
