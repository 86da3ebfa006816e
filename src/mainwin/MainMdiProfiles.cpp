// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "core/Session.h"
#include "core/options/SettingsStore.h"
#include "options/aOptionen.h"
#include "platform/SecretStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

namespace {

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
    aOptionen &options = optionsDialog();
    const SettingsStore::LastLogin last = m_session.settings().loadProfiles();
    QStringList nicks;
    // Saved passwords whose field is empty are in the secret store.
    QStringList inStore;
    const auto &table = m_session.tables().ProfileTable;
    for (int i = 1; i < int(table.size()); ++i) {
        if (table[i].Nick.isEmpty())
            continue;
        nicks << table[i].Nick;
        if (table[i].KSav && table[i].Kenn.isEmpty())
            inStore << table[i].Nick;
    }
    options.SetNickList(nicks);
    options.Com2[0]->setEditText(last.nick);
    options.Com3->setText(last.password);
    options.Check3->setChecked(last.savePassword);
    if (!last.nick.isEmpty() && options.Check3->isChecked() && options.Com3->text().isEmpty())
        inStore << last.nick;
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
        const auto &table = m_session.tables().ProfileTable;
        const bool saved = std::any_of(table.cbegin(), table.cend(),
                                       [](const ProfileEntry &e) { return !e.Nick.isEmpty() && e.KSav; });
        if (!saved) {
            connect(optionsDialog().Check3, &QCheckBox::clicked, this, &MainMdi::askStoreWhenSaving,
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
                for (ProfileEntry &e : self->m_session.tables().ProfileTable) {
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
                aOptionen &options = optionsDialog();
                if (account(options.Com2[0]->currentText()) == acc && options.Check3->isChecked() &&
                    options.Com3->text().isEmpty())
                    options.Com3->setText(password);
            });
    }
}

void MainMdi::askStoreWhenSaving()
{
    if (m_storeState == StoreState::Unknown && m_reading.isEmpty() && optionsDialog().Check3->isChecked())
        readStoredPasswords({QString()}); // the empty nick: only whether the store is there
}

void MainMdi::setStoreState(StoreState state)
{
    if (m_storeState == state)
        return;
    m_storeState = state;
    optionsDialog().ShowPasswordNotProtected(state == StoreState::Absent);
}

void MainMdi::SaveUsers()
{
    aOptionen &options = optionsDialog();
    QComboBox *nickBox = options.Com2[0];
    const QString nick = nickBox->currentText();
    auto &table = m_session.tables().ProfileTable;
    const int last = int(table.size()) - 1;

    // The profile of this nick, else the last free entry, else the last entry.
    int slot = last;
    bool found = false;
    for (int i = 1; i <= last; ++i) {
        if (table[i].Nick.compare(nick, Qt::CaseInsensitive) == 0) {
            slot = i;
            found = true;
            break;
        }
        if (table[i].Nick.isEmpty())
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
        table[0] = entry;
        table[slot] = entry;
        if (slot > 0 && nickBox->findText(nick) < 0)
            options.SetNickList(nickItems(nickBox) << nick);
    } else if (found) {
        table[slot] = {};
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
    m_session.settings().saveProfiles([this](const ProfileEntry &e) {
        const auto stored = m_stored.constFind(account(e.Nick));
        return e.KSav && stored != m_stored.cend() && *stored == e.Kenn;
    });
}

void MainMdi::syncStore()
{
    if (m_storeState == StoreState::Absent)
        return;
    // The passwords to keep in the store; a saved profile whose password is still being read
    // keeps its entry as it is.
    QHash<QString, QString> wanted;
    QSet<QString> keep;
    for (const ProfileEntry &e : m_session.tables().ProfileTable) {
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
