// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "core/common/PasswordCipher.h"
#include "core/common/Settings.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"
#include "platform/SecretStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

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

// The store's entry for a nick: nicks are the same in any letter case.
QString account(const QString &nick)
{
    return nick.toLower();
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
    // Saved passwords whose field is empty are in the secret store.
    QStringList inStore;
    for (int i = 1; i < int(ProfileTable.size()); ++i) {
        const QString nick = ini.read(kSection, key("Nick", i));
        if (nick.isEmpty())
            continue;
        ProfileTable[i] = {nick, PC1Decrypt(ini.read(kSection, key("Kenn", i)), cipherKey()),
                           IsTrue(ini.read(kSection, key("KSav", i)))};
        nicks << nick;
        if (ProfileTable[i].KSav && ProfileTable[i].Kenn.isEmpty())
            inStore << nick;
    }
    options.SetNickList(nicks);
    const QString lastNick = ini.read(kSection, key("Nick", 0));
    options.Com2[0]->setEditText(lastNick);
    options.Com3->setText(PC1Decrypt(ini.read(kSection, key("Kenn", 0)), cipherKey()));
    options.Check3->setChecked(IsRight(ini.read(kSection, key("KSav", 0))) == 1);
    if (!lastNick.isEmpty() && options.Check3->isChecked() && options.Com3->text().isEmpty())
        inStore << lastNick;
    readStoredPasswords(inStore);
}

void MainMdi::readStoredPasswords(const QStringList &nicks)
{
    QStringList accounts;
    for (const QString &nick : nicks) {
        if (!accounts.contains(account(nick)))
            accounts << account(nick);
    }
    // Nothing to read: the store is still asked once, so the login page can tell whether
    // passwords will be protected (no nick is empty, so this finds nothing). Without a saved
    // password that waits until the box is ticked or a password is saved: the store and its
    // libraries are not loaded for a client that keeps no password.
    if (accounts.isEmpty()) {
        const bool saved = std::any_of(ProfileTable.cbegin(), ProfileTable.cend(),
                                       [](const ProfileEntry &e) { return !e.Nick.isEmpty() && e.KSav; });
        if (!saved) {
            connect(program().options().Check3, &QCheckBox::clicked, this, &MainMdi::askStoreWhenSaving,
                    Qt::UniqueConnection);
            return;
        }
        accounts << QString();
    }
    for (const QString &acc : accounts) {
        m_reading.insert(acc);
        SecretStore::instance().read(
            acc, [self = QPointer<MainMdi>(this), acc](SecretStore::Result result, const QString &password) {
                if (!self)
                    return;
                self->m_reading.remove(acc);
                self->setStoreState(result == SecretStore::Result::Unavailable ? StoreState::Absent
                                                                               : StoreState::Present);
                if (result != SecretStore::Result::Ok || acc.isEmpty())
                    return;
                bool wanted = false;
                for (ProfileEntry &e : self->ProfileTable) {
                    if (e.KSav && account(e.Nick) == acc) {
                        wanted = true;
                        if (e.Kenn.isEmpty())
                            e.Kenn = password;
                    }
                }
                // The profile was deleted, or its password is no longer to be saved, while it was read.
                if (!wanted) {
                    SecretStore::instance().remove(acc, [](SecretStore::Result) {});
                    return;
                }
                self->m_stored.insert(acc, password);
                // The login page shows it unless the user has typed another password meanwhile.
                aOptionen &options = program().options();
                if (account(options.Com2[0]->currentText()) == acc && options.Check3->isChecked() &&
                    options.Com3->text().isEmpty())
                    options.Com3->setText(password);
            });
    }
}

void MainMdi::askStoreWhenSaving()
{
    if (m_storeState == StoreState::Unknown && m_reading.isEmpty() && program().options().Check3->isChecked())
        readStoredPasswords({QString()}); // the empty nick: only whether the store is there
}

void MainMdi::setStoreState(StoreState state)
{
    if (m_storeState == state)
        return;
    m_storeState = state;
    program().options().ShowPasswordNotProtected(state == StoreState::Absent);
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
    writeProfileFile();
    syncStore();
}

void MainMdi::writeProfileFile()
{
    // The whole table lands in one write, so the file never holds half of a save.
    QList<IniEntry> entries;
    for (int i = 0; i < int(ProfileTable.size()); ++i) {
        const ProfileEntry &e = ProfileTable[i];
        const auto stored = m_stored.constFind(account(e.Nick));
        const bool inStore = e.KSav && stored != m_stored.cend() && *stored == e.Kenn;
        entries.append({kSection, key("Nick", i), e.Nick});
        entries.append({kSection, key("Kenn", i), inStore ? QString() : PC1Encrypt(e.Kenn, cipherKey())});
        entries.append({kSection, key("KSav", i), e.KSav ? QStringLiteral("True") : QStringLiteral("False")});
    }
    WriteIniEntries(program().paths().UsersPfad, entries);
}

void MainMdi::syncStore()
{
    if (m_storeState == StoreState::Absent)
        return;
    // The passwords to keep in the store; a saved profile whose password is still being read
    // keeps its entry as it is.
    QHash<QString, QString> wanted;
    QSet<QString> keep;
    for (const ProfileEntry &e : ProfileTable) {
        if (e.Nick.isEmpty() || !e.KSav)
            continue;
        if (!e.Kenn.isEmpty())
            wanted.insert(account(e.Nick), e.Kenn);
        else if (m_reading.contains(account(e.Nick)))
            keep.insert(account(e.Nick));
    }
    SecretStore &store = SecretStore::instance();
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const QString acc = it.key();
        const QString password = it.value();
        if (m_stored.value(acc) == password && m_stored.contains(acc))
            continue;
        if (m_storing.contains(acc) && m_storing.value(acc) == password)
            continue;
        m_storing.insert(acc, password);
        // Users.ini keeps the enciphered password until the store has taken it: nothing is lost
        // when the store refuses.
        store.write(acc, password,
                    [self = QPointer<MainMdi>(this), acc, password](SecretStore::Result result) {
                        if (!self || self->m_storing.value(acc) != password || !self->m_storing.contains(acc))
                            return;
                        self->m_storing.remove(acc);
                        if (result != SecretStore::Result::Ok) {
                            self->setStoreState(StoreState::Absent);
                            return;
                        }
                        self->setStoreState(StoreState::Present);
                        self->m_stored.insert(acc, password);
                        self->writeProfileFile();
                    });
    }
    QSet<QString> known(m_stored.keyBegin(), m_stored.keyEnd());
    known.unite(QSet<QString>(m_storing.keyBegin(), m_storing.keyEnd()));
    for (const QString &acc : known) {
        if (wanted.contains(acc) || keep.contains(acc))
            continue;
        m_stored.remove(acc);
        m_storing.remove(acc);
        store.remove(acc, [](SecretStore::Result) {});
    }
}
