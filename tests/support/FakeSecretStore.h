// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/SecretStore.h"

#include <QCoreApplication>
#include <QHash>

#include <memory>

// A secret store in memory for one test, there or not. Like the desktop's, it answers on the
// event loop, never inside the call.
class FakeSecretStore : public SecretStore
{
public:
    struct State
    {
        bool present = true;
        QHash<QString, QString> entries;
        int unanswered = 0;
        int asked = 0; // calls so far
    };

    // Puts a fresh store in place of the program's and returns its state.
    static std::shared_ptr<State> install(bool present)
    {
        auto state = std::make_shared<State>();
        state->present = present;
        SecretStore::replace(std::make_unique<FakeSecretStore>(state));
        return state;
    }

    explicit FakeSecretStore(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    void read(const QString &account, ReadDone done) override
    {
        later([s = m_state, account, done] {
            if (!s->present)
                done(Result::Unavailable, {});
            else if (s->entries.contains(account))
                done(Result::Ok, s->entries.value(account));
            else
                done(Result::NotFound, {});
        });
    }

    void write(const QString &account, const QString &password, Done done) override
    {
        later([s = m_state, account, password, done] {
            if (s->present)
                s->entries.insert(account, password);
            done(s->present ? Result::Ok : Result::Unavailable);
        });
    }

    void remove(const QString &account, Done done) override
    {
        later([s = m_state, account, done] {
            if (!s->present)
                return done(Result::Unavailable);
            done(s->entries.remove(account) ? Result::Ok : Result::NotFound);
        });
    }

private:
    void later(std::function<void()> answer)
    {
        ++m_state->unanswered;
        ++m_state->asked;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [s = m_state, answer = std::move(answer)] {
                --s->unanswered;
                answer();
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
};
