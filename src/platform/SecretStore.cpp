// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>

namespace {

// The name the entries are kept under in the store (with the nickname as the entry's key).
const QString kService = QStringLiteral("Kovra");

SecretStore::Result resultOf(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretStore::Result::Ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Result::NotFound;
    default:
        return SecretStore::Result::Unavailable;
    }
}

// QtKeychain's jobs run on the event loop and delete themselves once they have answered.
class KeychainStore : public SecretStore
{
public:
    void read(const QString &account, ReadDone done) override
    {
        auto *job = new QKeychain::ReadPasswordJob(kService);
        job->setKey(account);
        QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job *j) {
            const auto *readJob = static_cast<QKeychain::ReadPasswordJob *>(j);
            const Result result = resultOf(*j);
            done(result, result == Result::Ok ? readJob->textData() : QString());
        });
        job->start();
    }

    void write(const QString &account, const QString &password, Done done) override
    {
        auto *job = new QKeychain::WritePasswordJob(kService);
        job->setKey(account);
        job->setTextData(password);
        QObject::connect(job, &QKeychain::Job::finished,
                         [done = std::move(done)](QKeychain::Job *j) { done(resultOf(*j)); });
        job->start();
    }

    void remove(const QString &account, Done done) override
    {
        auto *job = new QKeychain::DeletePasswordJob(kService);
        job->setKey(account);
        QObject::connect(job, &QKeychain::Job::finished,
                         [done = std::move(done)](QKeychain::Job *j) { done(resultOf(*j)); });
        job->start();
    }
};

class NoStore : public SecretStore
{
public:
    void read(const QString &, ReadDone done) override
    {
        later([done] { done(Result::Unavailable, {}); });
    }
    void write(const QString &, const QString &, Done done) override
    {
        later([done] { done(Result::Unavailable); });
    }
    void remove(const QString &, Done done) override
    {
        later([done] { done(Result::Unavailable); });
    }

private:
    static void later(std::function<void()> answer)
    {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(answer), Qt::QueuedConnection);
    }
};

std::unique_ptr<SecretStore> &current()
{
    static std::unique_ptr<SecretStore> store;
    return store;
}

} // namespace

std::unique_ptr<SecretStore> SecretStore::none()
{
    return std::make_unique<NoStore>();
}

std::unique_ptr<SecretStore> SecretStore::desktop()
{
    return std::make_unique<KeychainStore>();
}

SecretStore &SecretStore::instance()
{
    std::unique_ptr<SecretStore> &store = current();
    if (!store)
        store = desktop();
    return *store;
}

void SecretStore::replace(std::unique_ptr<SecretStore> store)
{
    current() = std::move(store);
}
