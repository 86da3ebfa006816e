// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

// What assistive technology sees of a control that paints its items itself: every item becomes
// a child with the name, role and state the control gives it, ahead of the control's own child
// widgets (its scroll bar). The children are made when asked for and kept per position.
class AccessibleItems : public QAccessibleWidget
{
public:
    AccessibleItems(QWidget *control, QAccessible::Role role, QAccessible::Role itemRole);
    ~AccessibleItems() override;

    virtual int itemCount() const = 0;
    virtual QString itemName(int item) const = 0;
    // In the control's coordinates.
    virtual QRect itemRect(int item) const = 0;
    virtual QString itemDescription(int) const { return {}; }
    // Selection and the like; an item out of sight is marked offscreen by the caller.
    virtual QAccessible::State itemState(int) const { return {}; }
    // The item the keyboard is on; -1 when none.
    virtual int currentItem() const { return -1; }
    // What a press on a button item does; false when it takes none.
    virtual bool pressItem(int) { return false; }
    QAccessible::Role itemRole() const { return m_itemRole; }
    QWidget *control() const { return widget(); }

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // Where the change notices of the painted controls go: to Qt's bridge to assistive
    // technology while it is active, or to an in-process listener set here (nullptr: none),
    // which hears them also where the platform has no bridge.
    using Listener = void (*)(QAccessibleEvent *event);
    static void setListener(Listener listener);
    static bool listening();
    static void notify(QAccessibleEvent &event);

    // The control's items came, went, moved or changed their text or state. Costs a check and
    // nothing more while no assistive technology listens.
    static void itemsChanged(QWidget *control);
    // The selection changed; `item` is the item the keyboard is on now (-1 none).
    static void selectionChanged(QWidget *control, int item);

    // Lets `Iface` (made from a `Control *`) speak for every `Control`. Called at the
    // application's start (Q_COREAPP_STARTUP_FUNCTION), before any control exists: Qt keeps the
    // interface it first made for an object, and a control is asked for one while it is built.
    template <class Control, class Iface> static void install()
    {
        // Every factory is asked about every object, also the web engine's, whose classes carry
        // no type information: the object is touched only once its class name says it is ours.
        QAccessible::installFactory([](const QString &key, QObject *object) -> QAccessibleInterface * {
            if (!object || key != QLatin1String(Control::staticMetaObject.className()))
                return nullptr;
            return new Iface(static_cast<Control *>(object));
        });
    }

private:
    QAccessible::Role m_itemRole;
    mutable QHash<int, QAccessible::Id> m_items;
};
