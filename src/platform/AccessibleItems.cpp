// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/AccessibleItems.h"

#include <QWidget>

namespace {

// Turns the painted items of a control into accessible children that hold only a pointer to their
// view and a position. A query on a child goes back to the view's virtual methods, so text,
// rectangle and state are computed at that moment. The view creates a child on first request,
// registers it with Qt and keeps the id in m_items, through which it later finds and deletes it.
// In the other direction, a control reports changes through the static methods, which do nothing
// unless someone listens and otherwise send their events through notify.
const QString kPress = QAccessibleActionInterface::pressAction();
AccessibleItems::Listener g_listener = nullptr;

// One painted item; it reads everything from its control's interface when asked, so it never
// holds stale text.
class AccessibleItem : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    AccessibleItem(AccessibleItems *view, int index) : m_view(view), m_index(index) {}

    // The item count can shrink while a client still holds this child, so the position is checked
    // again on each query; text, rect, state and doAction rely on it before they pass m_index to
    // the view.
    bool isValid() const override { return m_view->isValid() && m_index < m_view->itemCount(); }
    // indexOfChild takes a child without an object for a painted item, and one with an object for
    // a real widget.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view->window(); }
    QAccessibleInterface *parent() const override { return m_view; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return m_view->itemRole(); }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_view->itemName(m_index);
        if (t == QAccessible::Description)
            return m_view->itemDescription(m_index);
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QWidget *control = m_view->control();
        const QRect r = m_view->itemRect(m_index);
        // Only the corner needs mapping, since the size is the same in screen coordinates.
        return QRect(control->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s = m_view->itemState(m_index);
        const QWidget *control = m_view->control();
        // With a control 100 pixels high, an item whose rectangle starts at y = 120 shares no
        // pixel with it and counts as offscreen.
        if (!control->isVisible() || !control->rect().intersects(m_view->itemRect(m_index)))
            s.offscreen = true;
        if (m_view->currentItem() == m_index && control->hasFocus())
            s.focused = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast matters: with two base classes the action part lies at its own address, and a
        // void pointer does not adjust itself.
        if (t == QAccessible::ActionInterface && pressable())
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return pressable() ? QStringList{kPress} : QStringList(); }
    void doAction(const QString &name) override
    {
        if (name == kPress && isValid())
            m_view->pressItem(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    bool pressable() const
    {
        const QAccessible::Role r = m_view->itemRole();
        return r == QAccessible::PushButton || r == QAccessible::PageTab;
    }

    AccessibleItems *m_view;
    int m_index;
};

} // namespace

AccessibleItems::AccessibleItems(QWidget *control, QAccessible::Role role, QAccessible::Role itemRole)
    : QAccessibleWidget(control, role), m_itemRole(itemRole)
{
}

AccessibleItems::~AccessibleItems()
{
    // The children point back to this view, so they must not outlive it.
    for (const QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
}

int AccessibleItems::childCount() const
{
    return itemCount() + QAccessibleWidget::childCount();
}

QAccessibleInterface *AccessibleItems::child(int index) const
{
    const int items = itemCount();
    if (index < 0)
        return nullptr;
    // Widget children follow the items: with 5 items, index 5 is the base class's child 0.
    if (index >= items)
        return QAccessibleWidget::child(index - items);
    if (const auto it = m_items.constFind(index); it != m_items.cend())
        return QAccessible::accessibleInterface(*it);
    auto *item = new AccessibleItem(const_cast<AccessibleItems *>(this), index);
    // Registering hands the child to Qt's cache; from here on it is freed through its id, not with
    // a plain delete.
    m_items.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

int AccessibleItems::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    if (!child->object()) {
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
        return m_items.key(id, -1);
    }
    const int index = QAccessibleWidget::indexOfChild(child);
    return index < 0 ? -1 : index + itemCount();
}

QAccessibleInterface *AccessibleItems::childAt(int x, int y) const
{
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    // Child widgets come first, so a scroll bar lying over an item's rectangle wins the hit.
    if (QAccessibleInterface *own = QAccessibleWidget::childAt(x, y))
        return own;
    for (int i = 0; i < itemCount(); ++i) {
        if (itemRect(i).contains(local))
            return child(i);
    }
    return nullptr;
}

QAccessibleInterface *AccessibleItems::focusChild() const
{
    const int current = currentItem();
    if (widget()->hasFocus() && current >= 0 && current < itemCount())
        return child(current);
    return QAccessibleWidget::focusChild();
}

void AccessibleItems::setListener(Listener listener)
{
    g_listener = listener;
}

bool AccessibleItems::listening()
{
    return g_listener || QAccessible::isActive();
}

void AccessibleItems::notify(QAccessibleEvent &event)
{
    // A listener replaces the bridge; an event does not go to both.
    if (g_listener)
        g_listener(&event);
    else
        QAccessible::updateAccessibility(&event);
}

void AccessibleItems::itemsChanged(QWidget *control)
{
    if (!listening())
        return;
    // Children past the end would answer for items that are gone.
    if (auto *view = dynamic_cast<AccessibleItems *>(QAccessible::queryAccessibleInterface(control))) {
        const int count = view->itemCount();
        for (auto it = view->m_items.begin(); it != view->m_items.end();) {
            if (it.key() < count) {
                ++it;
                continue;
            }
            QAccessible::deleteAccessibleInterface(it.value());
            // The interface is deleted while its id can still be read, then the entry goes. When 5
            // items become 3, keys 3 and 4 are dropped, and 0 to 2 stay and answer with the new
            // content.
            it = view->m_items.erase(it);
        }
    }
    QAccessibleEvent event(control, QAccessible::ObjectReorder);
    notify(event);
}

void AccessibleItems::selectionChanged(QWidget *control, int item)
{
    if (!listening())
        return;
    QAccessibleEvent within(control, QAccessible::SelectionWithin);
    notify(within);
    // Without keyboard focus on the control, a focus event would report a move that did not
    // happen.
    if (item < 0 || !control->hasFocus())
        return;
    QAccessibleEvent focus(control, QAccessible::Focus);
    // The item number serves directly as the child index because the items come before the widget
    // children.
    focus.setChild(item);
    notify(focus);
}
