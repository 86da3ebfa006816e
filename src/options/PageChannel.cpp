// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/OptionsPages.h"

#include "common/MsgBox.h"
#include "core/Session.h"
#include "options/aOptionen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Lays out the channel page, with option boxes on the left and the word-match list on the right.
// The boxes edit the dialog's pending flags and mark the page as changed. The list shows the
// session's own WordMatch table, and its two buttons go through RemoveWordAt and AddMatch, which
// save at once.
PageChannel::PageChannel(aOptionen &owner) : OptionsPage(owner, QStringLiteral("Channel Einstellungen"), 4)
{
    auto *row = new QHBoxLayout;
    m_column->addLayout(row, 1);
    auto *boxes = new QVBoxLayout;
    row->addLayout(boxes, 1);
    optionBox(boxes, 5, "Login/Logoutmessage im Channel anzeigen");
    optionBox(boxes, 6, "Op/Deopmessages anzeigen");
    optionBox(boxes, 7, "Topic beim Login anzeigen");
    optionBox(boxes, 8, "Benutzer in der Ausgabe sensitive behandeln");
    optionBox(boxes, 9, "Channel-Buttons anzeigen");
    optionBox(boxes, 10, "Den eigenen Nick hervorheben");
    optionBox(boxes, 32, "Verwarnungen immer anzeigen");
    optionBox(boxes, 36, "Beim Info-Button das Profil aufrufen");
    boxes->addStretch(1);

    // The word-match list: words highlighted in the chat views.
    auto *words = new QVBoxLayout;
    row->addLayout(words);
    WordMatch = bindList(new QListWidget(this), owner.session().tables().WordMatch);
    // The list needs its parent before this call, since buddyLabel creates the label in the
    // field's parent widget.
    words->addWidget(buddyLabel(QStringLiteral("Wordmatch:"), WordMatch));
    words->addWidget(WordMatch, 1);
    auto *buttons = new QHBoxLayout;
    words->addLayout(buttons);
    Command1 = button(buttons, "&Entfernen");
    Command2 = button(buttons, "&Hinzufügen...");
    connect(Command1, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no row is selected, and RemoveWordAt ignores that.
        o.RemoveWordAt(WordMatch->currentRow());
        o.FillPages();
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        const MsgResult r = MsgBoxY(KindInput, Icon0, BarOkCancel, QStringLiteral("Wordmatch"),
                                    QStringLiteral("Gib ein Wort ein:"));
        // Cancel and an empty input both end here; a word that AddMatch refuses is reported by
        // AddMatch itself.
        if (!r.accepted || r.text.isEmpty())
            return;
        o.AddMatch(r.text);
        o.FillPages();
    });
}
