// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/OptionsPages.h"

#include "core/Session.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The acceptance boxes, in the order of the "Dialoge annehmen" and "Module annehmen" menus.
const char *const kAcceptCaptions[4] = {"aus gleichem Channel", "von Freunden", "von Sonstigen",
                                        "Nur mit Bestätigung"};

} // namespace

// Lays out the dialog page: option boxes, two groups of acceptance boxes, and the reject list with
// its input line. The option boxes edit pending flags, and a click on an acceptance box also
// updates the main window's menus. The reject list shows the session's table directly; the button
// handlers change it through the dialog, refill the pages and then choose the row to select. Enter
// in the input line and Delete in the list lead to the same handlers as the buttons.
PageDialog::PageDialog(aOptionen &owner) : OptionsPage(owner, QStringLiteral("Dialog Einstellungen"), 4)
{
    auto *row = new QHBoxLayout;
    m_column->addLayout(row, 1);
    auto *boxes = new QVBoxLayout;
    row->addLayout(boxes, 1);
    optionBox(boxes, 11, "Nutzer vergleichen")
        ->setToolTip(QStringLiteral("Die IP-Adresse zweier Nutzer wird im Dialog verglichen und somit "
                                    "festgestellt, ob es sich evtl. um den gleichen Nutzer handelt."));
    optionBox(boxes, 12, "Login von Freunden anzeigen");
    optionBox(boxes, 13, "Dia-Buttons anzeigen");
    optionBox(boxes, 14, "Neues Fenster in den Vordergrund");
    optionBox(boxes, 25, "Away/Note Antworten verzögern (für Profis)");
    optionBox(boxes, 27, "Unsichtbare Nachrichten in Console anzeigen");

    auto *accept = new QHBoxLayout;
    boxes->addLayout(accept);
    for (const bool game : {false, true}) {
        QGroupBox *frame = group(accept, game ? "Spiele annehmen" : "Dialoge annehmen");
        auto *column = new QVBoxLayout(frame);
        for (int k = 0; k < 4; ++k) {
            // The first group covers indices 0 to 3 with flags 15 to 18, the second indices 4 to 7
            // with flags 19 to 22. "Von Freunden" for games is k = 1, so index 5 and flag 20.
            const int index = k + (game ? 4 : 0);
            // optionBox connects its own click handler first, and Qt calls handlers in connection
            // order, so the flag is already written when MirrorIntoMenus runs.
            QCheckBox *box = optionBox(column, 15 + index, kAcceptCaptions[k]);
            StatusE[size_t(index)] = box;
            // The menus show the same choices: every box is copied into them on each click.
            connect(box, &QCheckBox::clicked, this, [this] { MirrorIntoMenus(); });
        }
    }
    boxes->addStretch(1);

    QGroupBox *frame = group(row, "Match Reject (gilt nicht für Freunde)");
    auto *rejects = new QVBoxLayout(frame);
    Reject = bindList(new QListWidget(frame), o.session().tables().Reject);
    rejects->addWidget(Reject, 1);
    Reject->setAccessibleName(QStringLiteral("Match Reject"));
    rejectwort = new QLineEdit(frame);
    rejectwort->setAccessibleName(QStringLiteral("Neues Wort für Match Reject"));
    rejects->addWidget(rejectwort);
    auto *buttons = new QHBoxLayout;
    rejects->addLayout(buttons);
    Command6 = button(buttons, "Eintragen");
    Command7 = button(buttons, "Löschen");
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(rejectwort, &QLineEdit::returnPressed, this, [this] { Command6_Click(); });
    Reject->installEventFilter(this);
}

void PageDialog::MirrorIntoMenus()
{
    mainMdi().MirrorAcceptance();
}

void PageDialog::Command6_Click()
{
    // AddReject would ignore an empty word too, but returning here also keeps the selection from
    // jumping to the last row.
    if (rejectwort->text().isEmpty())
        return;
    o.AddReject(rejectwort->text());
    rejectwort->clear();
    o.FillPages();
    // New words are appended, so the last row is the one just added.
    Reject->setCurrentRow(Reject->count() - 1);
}

void PageDialog::Command7_Click()
{
    const int row = Reject->currentRow();
    if (row < 0)
        return;
    o.RemoveRejectAt(row);
    o.FillPages();
    // Keeps the selection in place for repeated deleting. With three rows, removing row 2 leaves
    // two, and qMin(2, 1) selects row 1; removing row 0 selects the word that moved up.
    if (Reject->count() > 0)
        Reject->setCurrentRow(qMin(row, Reject->count() - 1));
}

bool PageDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Delete is consumed even when no row is selected; other keys go on to the base class and so
    // to the list.
    if (watched == Reject && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        Command7_Click();
        return true;
    }
    return OptionsPage::eventFilter(watched, event);
}
