// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class aOptionen;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The folder chooser ("Verzeichnis-Wahl") of the automatic log folder: a drive (mount point)
// box, the folders of the current folder, and buttons to pick the folder, make a new one in it
// or close. Picking writes the folder into the options' log-folder field and marks the page.
class CommonDia : public QDialog
{
    Q_OBJECT

public:
    explicit CommonDia(aOptionen &owner);

    // The folder the list shows.
    QString currentFolder() const { return m_folder; }
    // What "Auswählen" takes: the highlighted entry, or the folder shown when none is.
    QString chosenFolder() const;
    // Shows the folders of `folder`; false (and nothing changes) when it cannot be read.
    bool changeFolder(const QString &folder);

    void Drive1_Change();
    void Command3_Click(); // "&Auswählen"
    void Command2_Click(); // "&Erstellen"

    QComboBox *Drive1 = nullptr;
    QLineEdit *Pfad = nullptr;
    QListWidget *Dir1 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command1 = nullptr;

private:
    aOptionen &m_options;
    QString m_folder;
};
