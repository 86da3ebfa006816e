// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Parts of the program that pull in large libraries live in modules of their own, loaded the first
// time they are wanted, so start-up and an idle client do not pay for them.
namespace Modules {

// The instance of the first module `name` (file name without suffix) that loads and offers the
// interface `iid`; nullptr, with the reason in `error`, when none does. Searched in order:
// KOVRA_PLUGIN_PATH, the installation's module folder relative to the program, plugins/ beside
// the program (a build tree). A failure is reported in German on stderr and to the report set
// below.
QObject *load(const QString &name, const char *iid, QString *error);

template <class Interface> Interface *load(const QString &name, QString *error)
{
    return qobject_cast<Interface *>(load(name, qobject_interface_iid<Interface *>(), error));
}

// The file module `name` was loaded from; empty while it is not loaded.
QString loadedFrom(const QString &name);

// The folders searched, in order.
QStringList folders();

// Where a failed load is told besides stderr (the program's status console); empty for none.
void setFailureReport(std::function<void(const QString &text)> report);

} // namespace Modules
