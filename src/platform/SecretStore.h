// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>

// The desktop's secret store (the Secret Service of GNOME Keyring or KWallet), where the saved
// passwords go when there is one. Every call answers later through its callback, on the window
// thread: the caller never waits, whatever the store (or the user at its unlock prompt) does.
class SecretStore
{
public:
    enum class Result {
        Ok,
        NotFound,   // the store is there, without an entry for this account
        Unavailable // no store, or it refused: the caller keeps the password itself
    };
    using ReadDone = std::function<void(Result result, const QString &password)>;
    using Done = std::function<void(Result result)>;

    virtual ~SecretStore() = default;

    virtual void read(const QString &account, ReadDone done) = 0;
    virtual void write(const QString &account, const QString &password, Done done) = 0;
    virtual void remove(const QString &account, Done done) = 0;

    // The program's store: the desktop's, reached through the keyring module, unless replaced.
    static SecretStore &instance();
    // Replaces the program's store (tests); nullptr goes back to the desktop's.
    static void replace(std::unique_ptr<SecretStore> store);
    // The desktop's store, as instance() gives it when nothing replaced it. Its module is loaded
    // with the first call; where it cannot be, every call answers Unavailable.
    static std::unique_ptr<SecretStore> desktop();
    // A store that is never there: every call answers Unavailable (tests, fuzzing).
    static std::unique_ptr<SecretStore> none();
};
