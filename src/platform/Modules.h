#pragma once

#include <QObject>
#include <QString>

// Parts of the program that pull in large libraries live in modules of their own, loaded the first
// time they are wanted, so start-up and an idle client do not pay for them.
namespace Modules {

// The instance of the first module `name` (file name without suffix) that loads and offers the
// interface `iid`; nullptr, with the reason in `error`, when none does. Searched in order:
// KOVRA_PLUGIN_PATH, plugins/ beside the program, ../lib/kovra from it, the build's and the
// installation's module folders.
QObject *load(const QString &name, const char *iid, QString *error);

template <class Interface> Interface *load(const QString &name, QString *error)
{
    return qobject_cast<Interface *>(load(name, qobject_interface_iid<Interface *>(), error));
}

} // namespace Modules
