// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/Teardown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Signals and sends itself an event while it is deleted, as the MDI area and the combo boxes do.
class NoisyChild : public QObject
{
public:
    using QObject::QObject;
    ~NoisyChild() override
    {
        setObjectName(QStringLiteral("going"));
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(this, &event);
    }
};

// Records every call that reaches it once its destructor has started.
class Owner : public QObject
{
public:
    // A helper child that watches its siblings on the owner's behalf, like the main window's frame.
    class Watcher : public QObject
    {
    public:
        explicit Watcher(Owner *owner) : QObject(owner), m_owner(owner) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::User)
                m_owner->record(QStringLiteral("watcher"));
            return false;
        }

    private:
        Owner *m_owner;
    };

    explicit Owner(QStringList *late) : m_late(late)
    {
        auto *child = new NoisyChild(this);
        connect(child, &QObject::objectNameChanged, this, &Owner::onNameChanged);
        connect(child, &QObject::objectNameChanged, this, [this] { record(QStringLiteral("lambda")); });
        child->installEventFilter(new Watcher(this));
    }
    ~Owner() override
    {
        DetachChildren(this);
        m_going = true;
    }
    void record(const QString &what)
    {
        if (m_going)
            m_late->append(what);
    }

private:
    void onNameChanged() { record(QStringLiteral("slot")); }

    QStringList *m_late;
    bool m_going = false;
};

} // namespace

TEST(TeardownTest, NoChildReachesItsOwnerWhileQtDeletesTheChildren)
{
    QStringList late;
    delete new Owner(&late);
    EXPECT_TRUE(late.isEmpty()) << late.join(u',').toStdString();
}
