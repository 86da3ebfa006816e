// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAccessible>
#include <QMetaEnum>
#include <QStringList>

#include <functional>

// The accessibility tree as a screen reader walks it, from QAccessible::queryAccessibleInterface
// down through the children.
namespace a11y {

using Match = std::function<bool(QAccessibleInterface *)>;

// The first node below `root` (itself included), depth first, that matches; nullptr when none.
inline QAccessibleInterface *find(QAccessibleInterface *root, const Match &match)
{
    if (!root || !root->isValid())
        return nullptr;
    if (match(root))
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *found = find(root->child(i), match))
            return found;
    }
    return nullptr;
}

inline QAccessibleInterface *find(QAccessibleInterface *root, QAccessible::Role role, const QString &name)
{
    return find(root, [&](QAccessibleInterface *node) {
        return node->role() == role && node->text(QAccessible::Name) == name;
    });
}

// The names of the children of that role, in order.
inline QStringList childNames(QAccessibleInterface *node, QAccessible::Role role)
{
    QStringList names;
    for (int i = 0; node && i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (child && child->role() == role)
            names << child->text(QAccessible::Name);
    }
    return names;
}

// The child of that name; nullptr when none.
inline QAccessibleInterface *child(QAccessibleInterface *node, const QString &name)
{
    for (int i = 0; node && i < node->childCount(); ++i) {
        if (QAccessibleInterface *c = node->child(i); c && c->text(QAccessible::Name) == name)
            return c;
    }
    return nullptr;
}

// All the text of a node with a text interface, split into its lines.
inline QStringList textLines(QAccessibleInterface *node)
{
    QAccessibleTextInterface *text = node ? node->textInterface() : nullptr;
    return text ? text->text(0, text->characterCount()).split(u'\n') : QStringList();
}

// One node as a screen reader announces it: role, name, description and the states it speaks.
inline QString describe(QAccessibleInterface *node)
{
    QString line = QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(node->role()));
    if (const QString name = node->text(QAccessible::Name); !name.isEmpty())
        line += QStringLiteral(" \"%1\"").arg(name);
    if (const QString description = node->text(QAccessible::Description); !description.isEmpty())
        line += QStringLiteral(" (%1)").arg(description);
    const QAccessible::State s = node->state();
    QStringList states;
    if (s.selected)
        states << QStringLiteral("selected");
    if (s.disabled)
        states << QStringLiteral("disabled");
    if (s.focused)
        states << QStringLiteral("focused");
    if (s.readOnly)
        states << QStringLiteral("read-only");
    if (s.offscreen)
        states << QStringLiteral("offscreen");
    if (!states.isEmpty())
        line += QStringLiteral(" [%1]").arg(states.join(QStringLiteral(", ")));
    return line;
}

// The tree below `root` as indented lines; hidden nodes (closed menus, pages not shown) and
// their children are left out, as a screen reader leaves them; text is shown line by line.
inline QString dump(QAccessibleInterface *root, int depth = 0)
{
    if (!root || !root->isValid() || root->state().invisible)
        return {};
    const QString indent(2 * depth, u' ');
    QString out = indent + describe(root) + u'\n';
    if (root->textInterface()) {
        for (const QString &line : textLines(root))
            out += indent + QStringLiteral("  | ") + line + u'\n';
    }
    for (int i = 0; i < root->childCount(); ++i)
        out += dump(root->child(i), depth + 1);
    return out;
}

} // namespace a11y
