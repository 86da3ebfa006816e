// SPDX-License-Identifier: GPL-2.0-or-later
// The keyring module: the only code that links QtKeychain (and with it libsecret and GLib's GIO),
// loaded with the first question to the desktop's secret store.
#include "platform/SecretDevice.h"

#include <qt6keychain/keychain.h>

#include <QObject>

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

} // namespace

class SecretsPlugin : public QObject, public SecretDevice
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KovraSecretDevice_iid)
    Q_INTERFACES(SecretDevice)

public:
    std::unique_ptr<SecretStore> open() override { return std::make_unique<KeychainStore>(); }
};

#include "SecretsPlugin.moc"
