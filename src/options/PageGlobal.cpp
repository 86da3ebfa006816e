// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/OptionsPages.h"

#include "common/MsgBox.h"
#include "core/Session.h"
#include "options/aOptionen.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

// Lays out the global page: option boxes on the left and the autocorrect pairs on the right. The
// pairs are shown from the session's table as joined lines, and the two input boxes hold a word
// and its replacement. Adding and removing go through the dialog, which saves at once, and the
// page refills afterwards. Clicking a pair copies it into the boxes without removing it.
PageGlobal::PageGlobal(aOptionen &owner) : OptionsPage(owner, QStringLiteral("Globale Einstellungen"), 4)
{
    auto *row = new QHBoxLayout;
    m_column->addLayout(row, 1);
    auto *boxes = new QVBoxLayout;
    row->addLayout(boxes, 1);
    optionBox(boxes, 1, "Fenster beim Verbinden schließen");
    optionBox(boxes, 2, "Beim Trennen wiederverbinden");
    optionBox(boxes, 3, "Autoaway nach 6 Minuten");
    optionBox(boxes, 4, "Autokorrektur");
    optionBox(boxes, 23, "Die Serverzeit verwenden");
    optionBox(boxes, 26, "Minibrowser als Standard verwenden");
    boxes->addStretch(1);

    // The autocorrect pairs, applied to the own input while "Autokorrektur" is on.
    QGroupBox *frame = group(row, "Autokorrektur");
    auto *pairs = new QVBoxLayout(frame);
    List2 = bindList(new QListWidget(frame), owner.session().tables().Autocorrect);
    pairs->addWidget(List2, 1);
    auto *boxesRow = new QHBoxLayout;
    pairs->addLayout(boxesRow);
    Text3 = new QLineEdit(frame);
    Text4 = new QLineEdit(frame);
    List2->setAccessibleName(QStringLiteral("Autokorrektur"));
    for (const auto &[box, text] :
         {std::pair{Text3, QStringLiteral("Wort")}, std::pair{Text4, QStringLiteral("Ersetzung")}}) {
        box->setPlaceholderText(text);
        box->setAccessibleName(text);
    }
    boxesRow->addWidget(Text3);
    boxesRow->addWidget(Text4);
    auto *buttons = new QHBoxLayout;
    pairs->addLayout(buttons);
    Command3 = button(buttons, "&Entfernen");
    Command4 = button(buttons, "&Hinzufügen");
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(List2, &QListWidget::itemClicked, this, [this] { List2_Click(); });
    // The filter on both boxes catches Enter before the line edit or the dialog can act on it.
    Text3->installEventFilter(this);
    Text4->installEventFilter(this);
}

void PageGlobal::Command4_Click()
{
    const QString word = Text3->text().trimmed();
    const QString replacement = Text4->text().trimmed();
    // The trimmed text is written back, so the boxes show just what would be stored.
    Text3->setText(word);
    Text4->setText(replacement);
    // Needed here because AddCorrection returns an empty string for a skipped pair as well, and
    // the boxes would then be cleared as if it had been added.
    if (word.isEmpty() || replacement.isEmpty())
        return;
    const QString refused = o.AddCorrection(word, replacement);
    if (!refused.isEmpty()) {
        MsgBoxY(KindMessage, Icon1, BarOk, QStringLiteral("Fehler!"), refused);
        // The boxes keep their text after a refusal, so the word can be corrected.
        return;
    }
    Text3->clear();
    Text4->clear();
    Text3->setFocus();
    o.FillPages();
    List2->setCurrentRow(List2->count() - 1);
}

void PageGlobal::Command3_Click()
{
    const int index = List2->currentRow();
    o.RemoveCorrectionAt(index);
    o.FillPages();
    // Selects the pair above the removed one: with four pairs and index 2 removed, qMin(1, 2)
    // gives row 1. For index 0 the refill itself keeps row 0 if a pair is left. setCurrentRow does
    // not emit itemClicked, so the input boxes stay as they are.
    if (index > 0 && List2->count() > 0)
        List2->setCurrentRow(qMin(index - 1, List2->count() - 1));
}

void PageGlobal::List2_Click()
{
    const QString line = List2->currentItem() ? List2->currentItem()->text() : QString();
    // The first separator ends the word, so later ones stay part of the replacement. A line
    // without a separator leaves both boxes unchanged.
    const qsizetype at = line.indexOf(kAutocorrectSeparator);
    if (at < 0)
        return;
    Text3->setText(line.left(at));
    Text4->setText(line.mid(at + kAutocorrectSeparator.size()));
}

bool PageGlobal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. The filter is installed
        // on Text3 and Text4 only, so the else branch means Text4.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the word box moves on to the replacement; in the replacement it adds the pair.
            if (watched == Text3)
                Text4->setFocus();
            else
                Command4_Click();
            return true;
        }
    }
    return OptionsPage::eventFilter(watched, event);
}
