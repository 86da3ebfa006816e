// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/SecretStore.h"

#include "platform/Modules.h"
#include "platform/SecretDevice.h"

#include <QCoreApplication>

namespace {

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

// The desktop's store, through the keyring module loaded with the first question; without the
// module it is a store that is never there.
class ModuleStore : public SecretStore
{
public:
    void read(const QString &account, ReadDone done) override { store().read(account, std::move(done)); }
    void write(const QString &account, const QString &password, Done done) override
    {
        store().write(account, password, std::move(done));
    }
    void remove(const QString &account, Done done) override { store().remove(account, std::move(done)); }

private:
    SecretStore &store()
    {
        if (!m_store) {
            // Tried once: a module that failed to load is not searched for again at every question.
            static SecretDevice *const device =
                Modules::load<SecretDevice>(QStringLiteral("kovra_secrets"), nullptr);
            m_store = device ? device->open() : SecretStore::none();
        }
        return *m_store;
    }

    std::unique_ptr<SecretStore> m_store;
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
    return std::make_unique<ModuleStore>();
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
