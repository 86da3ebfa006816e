// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/OptionsPages.h"

#include "common/ToolWindowKeys.h"
#include "options/aOptionen.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Shows one quick-text category at a time: a kind, an editable category name and eight name and
// content pairs. The eight rows are bound to the dialog's nName and nInhalt, which are reused for
// whichever category is selected. Selecting, adding and removing are left to the dialog, which
// stores the boxes and changes its members; FillPages then brings the result back into the
// widgets.
PageButtonTexts::PageButtonTexts(aOptionen &owner) : OptionsPage(owner, QStringLiteral("Buttontexte"), 0)
{
    Combo1 = new QComboBox(this);
    Combo1->addItems({QStringLiteral("Channel"), QStringLiteral("Dialog")});
    Combo2 = new QComboBox(this);
    Combo2->setEditable(true);
    // Enter in the name field must not create a row of its own; the rows come from o.Combo2 alone.
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setAccessibleName(QStringLiteral("Fenster"));
    nameField(Combo2, QStringLiteral("Kategorie"));
    auto *top = new QHBoxLayout;
    m_column->addLayout(top);
    top->addWidget(Combo1);
    top->addWidget(Combo2, 1);
    Add = button(top, "&Hinzufügen");
    Remove = button(top, "&Entfernen");

    auto *grid = new QGridLayout;
    m_column->addLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Inhalt"), this), 0, 2);
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(new QLabel(QString::number(i + 1), this), i + 1, 0);
        nName[size_t(i)] = bindText(new QLineEdit(this), o.nName[size_t(i)]);
        nInhalt[size_t(i)] = bindText(new QLineEdit(this), o.nInhalt[size_t(i)]);
        nName[size_t(i)]->setAccessibleName(QStringLiteral("Name %1").arg(i + 1));
        nInhalt[size_t(i)]->setAccessibleName(QStringLiteral("Inhalt %1").arg(i + 1));
        grid->addWidget(nName[size_t(i)], i + 1, 1);
        grid->addWidget(nInhalt[size_t(i)], i + 1, 2);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 3);
    m_column->addStretch(1);

    onFill([this] {
        Combo1->setCurrentIndex(o.Combo1Index);
        Combo2->clear();
        Combo2->addItems(o.Combo2);
        Combo2->setCurrentIndex(o.Combo2Index);
        // Set last, because clear() and setCurrentIndex() replace the text in the edit field,
        // while Combo2Text may hold a typed name that is not yet in the list.
        Combo2->setEditText(o.Combo2Text);
    });
    // Switching kind or category keeps the edits of the boxes shown so far.
    connect(Combo1, &QComboBox::activated, this, [this](int kind) {
        o.SelectKind(kind);
        o.FillPages();
    });
    // The activated signal reports user choices only, so the filler's setCurrentIndex does not end
    // up here. Combo2Text still holds the name typed for the previous category when SelectCategory
    // stores it.
    connect(Combo2, &QComboBox::activated, this, [this](int index) {
        o.SelectCategory(index);
        o.FillPages();
    });
    connect(Combo2->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        o.Combo2Text = text;
        changed();
    });
    connect(Add, &QPushButton::clicked, this, [this] {
        o.AddCategory();
        o.FillPages();
    });
    connect(Remove, &QPushButton::clicked, this, [this] {
        o.RemoveCategory();
        o.FillPages();
    });
}
