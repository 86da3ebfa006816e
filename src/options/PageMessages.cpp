// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/OptionsPages.h"

#include "options/aOptionen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Builds a page of seven message rows, where row i uses index i in the labels, the widgets and the
// dialog's members, so the label order must match the stored order. A fill copies the suggestions
// and the pending text into the boxes. Typing or picking writes the text back to Pending and calls
// changed(); RefreshPersonals later carries it into the session's table.
const char *const kRowLabels[7] = {
    "Channelbegrüßung:",
    "Userbegrüßung:",
    "Oprechte erhalten:",
    "Keine Module:",
    "Away Nachricht:",
    "Dialog rejected:",
    "Chatter im Channel verwarnen:",
};

} // namespace

PageMessages::PageMessages(aOptionen &owner) : OptionsPage(owner, QStringLiteral("Messages"), 3)
{
    auto *grid = new QGridLayout;
    m_column->addLayout(grid);
    for (int i = 0; i < 7; ++i) {
        PerCheck[size_t(i)] = bindCheck(new QCheckBox(this), o.PerCheck[size_t(i)]);
        QComboBox *box = Personals[size_t(i)] = new QComboBox(this);
        box->setEditable(true);
        // Without this, pressing Enter would add the typed text to the suggestions.
        box->setInsertPolicy(QComboBox::NoInsert);
        const QString caption = QString::fromUtf8(kRowLabels[i]);
        grid->addWidget(buddyLabel(caption, box), 2 * i, 0, 1, 2);
        // The box before the text switches the message on; it is named after its row.
        PerCheck[size_t(i)]->setAccessibleName(caption.chopped(1) + QStringLiteral(" verwenden"));
        grid->addWidget(PerCheck[size_t(i)], 2 * i + 1, 0);
        grid->addWidget(box, 2 * i + 1, 1);
        onFill([this, box, i] {
            box->clear();
            for (const QString &text : std::as_const(o.PersonalsItems[size_t(i)])) {
                if (!text.isEmpty())
                    box->addItem(text);
            }
            // Set last: the first item added to an empty editable box also puts itself into the
            // edit field.
            box->setEditText(o.Pending.PersonalsTable[size_t(i)].Text);
        });
        const auto take = [this, box, i] {
            o.Pending.PersonalsTable[size_t(i)].Text = box->currentText();
            changed();
        };
        // Both signals come from the user alone, so a fill does not count as a change.
        connect(box->lineEdit(), &QLineEdit::textEdited, this, take);
        connect(box, &QComboBox::activated, this, take);
    }
    grid->setColumnStretch(1, 1);
    m_column->addStretch(1);
}
