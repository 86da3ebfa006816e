// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/CommonDia.h"

#include "common/MsgBox.h"
#include "common/SystemServices.h"
#include "options/aOptionen.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace {

// Lets the user browse to a folder and hands the choice to the options' Text5 field. The start
// folder, the drive box, an activated list entry and a newly made folder all go through
// changeFolder(), which updates m_folder, the list, the path field and the drive box together.
// Command3_Click() is the one place that writes to the options, so closing the dialog any other
// way leaves them as they were.
const QString kParent = QStringLiteral("..");

} // namespace

CommonDia::CommonDia(aOptionen &owner) : QDialog(&owner), m_options(owner)
{
    setWindowTitle(QStringLiteral("Verzeichnis-Wahl"));
    // close() also schedules the dialog's deletion, so it has to be created with new and no
    // pointer to it may be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    Drive1 = new QComboBox(this);
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && Drive1->findText(volume.rootPath()) < 0)
            Drive1->addItem(volume.rootPath());
    }
    // The folder the list shows, in full: the list itself names only what lies inside it.
    Pfad = new QLineEdit(this);
    Pfad->setObjectName(QStringLiteral("Pfad"));
    Pfad->setReadOnly(true);
    Dir1 = new QListWidget(this);
    Drive1->setAccessibleName(QStringLiteral("Laufwerk"));
    Pfad->setAccessibleName(QStringLiteral("Verzeichnis"));
    Dir1->setAccessibleName(QStringLiteral("Ordner"));
    Command3 = new QPushButton(QStringLiteral("&Auswählen"), this);
    Command2 = new QPushButton(QStringLiteral("&Erstellen"), this);
    Command1 = new QPushButton(QStringLiteral("&Abbrechen"), this);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {Command3, Command2, Command1}) {
        // Push buttons in a QDialog are auto-default, and Enter would press one of them; Enter in
        // the list has to open the entry instead.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Drive1);
    layout->addWidget(Pfad);
    layout->addWidget(Dir1, 1);
    layout->addLayout(buttons);
    resize(340, 380);

    // The list starts in the folder the field names, else in the home folder.
    if (!changeFolder(owner.Text5))
        changeFolder(QDir::homePath());

    // activated fires only on a user's choice, so the setCurrentIndex() in changeFolder() does not
    // lead back into Drive1_Change().
    connect(Drive1, &QComboBox::activated, this, &CommonDia::Drive1_Change);
    connect(Dir1, &QListWidget::itemActivated, this, [this] { changeFolder(chosenFolder()); });
    connect(Command3, &QPushButton::clicked, this, &CommonDia::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &CommonDia::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);
}

bool CommonDia::changeFolder(const QString &folder)
{
    const QDir dir(folder);
    // QDir takes an empty path as the working directory, hence the separate test. All checks come
    // before the first change, so a refused folder leaves the display intact.
    if (folder.isEmpty() || !dir.exists() || !dir.isReadable())
        return false;
    m_folder = QDir::cleanPath(dir.absolutePath());
    Dir1->clear();
    if (!dir.isRoot())
        Dir1->addItem(kParent);
    Dir1->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    Pfad->setText(QDir::toNativeSeparators(m_folder));
    Pfad->setCursorPosition(int(Pfad->text().size()));
    Pfad->setToolTip(Pfad->text());
    // The drive box names the drive the folder lies on.
    const QString root = QStorageInfo(m_folder).rootPath();
    // A drive mounted after the box was filled is added here; an empty root matches no entry and
    // leaves the box without a selection.
    if (!root.isEmpty() && Drive1->findText(root) < 0)
        Drive1->addItem(root);
    Drive1->setCurrentIndex(Drive1->findText(root));
    return true;
}

QString CommonDia::chosenFolder() const
{
    // The highlighted entry, when there is one; else the folder the list shows.
    const QListWidgetItem *item = Dir1->currentItem();
    // A list can have a current item that is not highlighted, so the current item alone does not
    // prove a choice.
    if (!item || !item->isSelected())
        return m_folder;
    const QString name = item->text();
    // In "/home/a" the entry ".." gives "/home/a/..", cleaned to "/home"; the entry "b" gives
    // "/home/a/b".
    return QDir::cleanPath(name == kParent ? QDir(m_folder).absoluteFilePath(kParent)
                                           : QDir(m_folder).filePath(name));
}

void CommonDia::Drive1_Change()
{
    // A drive that cannot be read leaves the list as it was.
    changeFolder(Drive1->currentText());
}

void CommonDia::Command3_Click()
{
    QString folder = chosenFolder();
    // The root folder already ends in a slash and must not become "//".
    if (!folder.endsWith(u'/'))
        folder += u'/';
    m_options.Text5 = folder;
    m_options.SetChanged(4);
    m_options.FillPages();
    close();
}

void CommonDia::Command2_Click()
{
    const MsgResult answer = MsgBoxY(KindInput, Icon4, BarOkCancel, QStringLiteral("Erstellen"),
                                     QStringLiteral("Name für das neue Verzeichnis:"));
    if (!answer.accepted)
        return;
    const QString name = SafeFileName(answer.text);
    QDir dir(m_folder);
    // mkdir() also returns false for a name that already exists, so that case ends in the message
    // too.
    if (!dir.mkdir(name)) {
        MsgBoxY(KindMessage, Icon3, BarOk, QStringLiteral("Erstellen"),
                QStringLiteral("Das Verzeichnis \"") + name +
                    QStringLiteral("\" konnte nicht erstellt werden."));
        return;
    }
    // Reading the same folder again makes the new entry appear; the list does not move into it.
    changeFolder(m_folder);
}
