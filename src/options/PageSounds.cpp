// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/OptionsPages.h"

#include "common/TrayAndSounds.h"
#include "core/Session.h"
#include "options/aOptionen.h"
#include "platform/FileDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The player plays wave files only.
const QString kSoundFilter = QStringLiteral("(*.wav) Audiodatei|*.wav");

// sounds.ini keeps a file of the program folder as "\sounds\join.wav"; the page shows it the way
// paths are written here, relative to the program folder: "sounds/join.wav".
QString shownSoundFile(const QString &stored)
{
    // Without the leading backslash the path is not in the program folder form and is shown as
    // stored; that covers the empty path too.
    if (!stored.startsWith(u'\\'))
        return stored;
    return stored.mid(1).replace(u'\\', u'/');
}

QString storedSoundFile(const QString &shown)
{
    // An empty text must stay empty, or it would become a lone backslash. A leading slash or
    // backslash marks a path that is absolute or already in stored form; "sounds/join.wav" becomes
    // "\sounds\join.wav".
    if (shown.isEmpty() || shown.startsWith(u'/') || shown.startsWith(u'\\'))
        return shown;
    return u'\\' + QString(shown).replace(u'/', u'\\');
}

} // namespace

// The boxes are connected by hand: a click on the switch, a finished file text or a picked file
// goes straight into the session's sound table through SaveSound, without waiting for Apply.
PageSounds::PageSounds(aOptionen &owner) : OptionsPage(owner, QStringLiteral("Soundeinstellungen"), -1)
{
    // A pick-only list: choosing an event never touches the Apply button.
    Combo3 = new QComboBox(this);
    Text1 = new QLineEdit(this);
    Check4 = new QCheckBox(QStringLiteral("Diesen Sound verwenden"), this);
    auto *grid = new QGridLayout;
    m_column->addLayout(grid);
    grid->addWidget(buddyLabel(QStringLiteral("Soundtype:"), Combo3), 0, 0);
    grid->addWidget(Combo3, 0, 1);
    grid->addWidget(buddyLabel(QStringLiteral("Soundfile:"), Text1), 1, 0);
    grid->addWidget(Text1, 1, 1);
    grid->addWidget(Check4, 2, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    m_column->addLayout(buttons);
    buttons->addStretch(1);
    QPushButton *browse = button(buttons, "&Durchsuchen...");
    QPushButton *test = button(buttons, "&Teste Sound");
    m_column->addStretch(1);
    m_column->addWidget(noticeLabel(
        o.session(),
        QStringLiteral("! Die Einstellungen werden sofort übernommen. Änderungen sorgfältig überdenken !"),
        this));

    // setCurrentIndex, setText and setChecked do not raise activated, textEdited or clicked, so a
    // fill neither saves nor starts another fill.
    onFill([this] {
        Combo3->clear();
        Combo3->addItems(o.Combo3);
        Combo3->setCurrentIndex(o.Combo3Index);
        Text1->setText(shownSoundFile(o.Text1));
        Check4->setChecked(o.Check4 != 0);
    });
    connect(Combo3, &QComboBox::activated, this, &PageSounds::Combo3_Click);
    connect(Check4, &QCheckBox::clicked, this, [this](bool on) {
        o.Check4 = on ? 1 : 0;
        o.SaveSound();
    });
    // Typing updates the member; SaveSound runs when editing ends, by Enter or loss of focus.
    connect(Text1, &QLineEdit::textEdited, this,
            [this](const QString &text) { o.Text1 = storedSoundFile(text); });
    connect(Text1, &QLineEdit::editingFinished, this, [this] { o.SaveSound(); });
    connect(browse, &QPushButton::clicked, this, &PageSounds::Browse);
    connect(test, &QPushButton::clicked, this, &PageSounds::TestSound);
}

// SelectSoundEvent loads the row's file and switch into the dialog's members, and the fill then
// shows them.
void PageSounds::Combo3_Click(int row)
{
    o.SelectSoundEvent(row);
    o.FillPages();
}

void PageSounds::Browse()
{
    // The dialog starts at the current file, in its folder.
    const QString current = o.Text1.isEmpty() ? QString() : SoundFilePath(o.session(), o.Text1);
    const FileDialogs::Answer answer =
        FileDialogs::openFile(this, {QStringLiteral("Sound wählen"), kSoundFilter, 1, current});
    if (!answer.accepted || answer.path.isEmpty())
        return;
    // A file of the program folder is kept relative to it, so the folder can move.
    QString file = answer.path;
    // The closing slash keeps a neighbour folder from matching: with "/opt/kovra/", the file
    // "/opt/kovra2/a.wav" stays absolute, while "/opt/kovra/sounds/a.wav" becomes "\sounds\a.wav".
    const QString folder = QDir(o.session().folder()).absolutePath() + u'/';
    if (file.startsWith(folder))
        file = u'\\' + file.mid(folder.size()).replace(u'/', u'\\');
    o.Text1 = file;
    Text1->setText(shownSoundFile(file));
    // Save first: TestSound plays the file held in the session's table, not the text on the page.
    o.SaveSound();
    TestSound();
}

void PageSounds::TestSound()
{
    // With no row selected or an empty list there is no event to play.
    if (o.Combo3Index < 0 || o.Combo3Index >= o.Combo3Events.size())
        return;
    Session &session = o.session();
    PlaySoundFile(session, session.tables().SoundTable[size_t(o.Combo3Events.at(o.Combo3Index))].File);
}
