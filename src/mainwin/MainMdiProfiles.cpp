// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "core/common/PasswordCipher.h"
#include "core/common/Settings.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

const QString kSection = QStringLiteral("Profil");

QString key(const char *name, int i)
{
    return QLatin1String(name) + QString::number(i);
}

QString cipherKey()
{
    return QString::fromLatin1(kPasswordKey);
}

QStringList nickItems(const QComboBox *box)
{
    QStringList nicks;
    for (int i = 0; i < box->count(); ++i)
        nicks << box->itemText(i);
    return nicks;
}

} // namespace

void MainMdi::LoadUsers()
{
    aOptionen &options = program().options();
    const IniFile ini(program().paths().UsersPfad);
    QStringList nicks;
    for (int i = 1; i < int(ProfileTable.size()); ++i) {
        const QString nick = ini.read(kSection, key("Nick", i));
        if (nick.isEmpty())
            continue;
        ProfileTable[i] = {nick, PC1Decrypt(ini.read(kSection, key("Kenn", i)), cipherKey()),
                           IsTrue(ini.read(kSection, key("KSav", i)))};
        nicks << nick;
    }
    options.SetNickList(nicks);
    options.Com2[0]->setEditText(ini.read(kSection, key("Nick", 0)));
    options.Com3->setText(PC1Decrypt(ini.read(kSection, key("Kenn", 0)), cipherKey()));
    options.Check3->setChecked(IsRight(ini.read(kSection, key("KSav", 0))) == 1);
}

void MainMdi::SaveUsers()
{
    aOptionen &options = program().options();
    QComboBox *nickBox = options.Com2[0];
    const QString nick = nickBox->currentText();
    const int last = int(ProfileTable.size()) - 1;

    // The profile of this nick, else the last free entry, else the last entry.
    int slot = last;
    bool found = false;
    for (int i = 1; i <= last; ++i) {
        if (ProfileTable[i].Nick.compare(nick, Qt::CaseInsensitive) == 0) {
            slot = i;
            found = true;
            break;
        }
        if (ProfileTable[i].Nick.isEmpty())
            slot = i;
    }

    // Nothing typed (the profile was just deleted): the last-used profile stays as it is.
    if (nick.isEmpty()) {
        writeProfiles();
        return;
    }

    if (options.Check2->isChecked()) {
        const bool savePassword = options.Check3->isChecked();
        const ProfileEntry entry{nick, savePassword ? options.Com3->text() : QString(), savePassword};
        ProfileTable[0] = entry;
        ProfileTable[slot] = entry;
        if (slot > 0 && nickBox->findText(nick) < 0)
            options.SetNickList(nickItems(nickBox) << nick);
    } else if (found) {
        ProfileTable[slot] = {};
        QStringList nicks = nickItems(nickBox);
        for (qsizetype r = 0; r < nicks.size(); ++r) {
            if (nicks.at(r).compare(nick, Qt::CaseInsensitive) == 0) {
                nicks.removeAt(r);
                break;
            }
        }
        options.SetNickList(nicks);
    }

    writeProfiles();
}

void MainMdi::writeProfiles()
{
    // The whole table lands in one write, so the file never holds half of a save.
    QList<IniEntry> entries;
    for (int i = 0; i < int(ProfileTable.size()); ++i) {
        const ProfileEntry &e = ProfileTable[i];
        entries.append({kSection, key("Nick", i), e.Nick});
        entries.append({kSection, key("Kenn", i), PC1Encrypt(e.Kenn, cipherKey())});
        entries.append({kSection, key("KSav", i), e.KSav ? QStringLiteral("True") : QStringLiteral("False")});
    }
    WriteIniEntries(program().paths().UsersPfad, entries);
}
