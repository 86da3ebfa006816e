// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/Teardown.h"

#include <QObject>

void DetachChildren(QObject *owner)
{
    // Helper objects owned by the owner (watchers) act on the owner as well.
    const QObjectList watchers = owner->children();
    QObjectList reached = owner->findChildren<QObject *>();
    reached << owner;
    for (QObject *object : reached) {
        if (object != owner)
            QObject::disconnect(object, nullptr, owner, nullptr);
        object->removeEventFilter(owner);
        for (QObject *watcher : watchers)
            object->removeEventFilter(watcher);
    }
}
