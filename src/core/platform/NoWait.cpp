// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/NoWait.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QtGlobal>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOVRA_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KOVRA_SANITIZED 1
#endif

namespace NoWait {

namespace {

#if !defined(NDEBUG) || defined(KOVRA_SANITIZED)
// The starting value only; setChecking() can change it in any build. The sanitizer test matters
// for optimised builds, where NDEBUG is set.
bool g_checking = true;
#else
bool g_checking = false;
#endif
int g_depth = 0;
const char *g_where = nullptr;
QMetaObject::Connection g_awake;
QMetaObject::Connection g_aboutToBlock;
Reporter g_reporter;

void report(const char *what)
{
    // With a reporter set, the code that was reported carries on afterwards; without one, qFatal
    // ends the program.
    if (g_reporter) {
        g_reporter(g_where, what);
        return;
    }
    qFatal("%s started inside %s, which must never wait", what, g_where ? g_where : "?");
}

// Every pass of an event loop, nested or not, starts with one of these signals.
void onLoopTurn()
{
    if (g_depth > 0)
        check("an event loop");
}

void hook()
{
    // Scopes call this each time, so an existing connection must not be doubled, or each loop turn
    // would be reported twice.
    if (g_awake)
        return;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    // Nothing is recorded without a dispatcher, so the next checked scope tries again.
    if (!dispatcher)
        return;
    g_awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &onLoopTurn);
    g_aboutToBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &onLoopTurn);
}

void unhook()
{
    QObject::disconnect(g_awake);
    QObject::disconnect(g_aboutToBlock);
    g_awake = {};
    g_aboutToBlock = {};
}

} // namespace

Scope::Scope(const char *where) : m_previous(g_where)
{
    if (g_checking)
        hook();
    // Counted even with checking off, so active() stays right and a check turned on inside an open
    // scope works.
    ++g_depth;
    g_where = where;
}

Scope::~Scope()
{
    --g_depth;
    // Scopes must close in reverse order of opening, so the outer name returns. Only the pointer
    // is kept: the text must outlive the scope.
    g_where = m_previous;
}

bool active()
{
    return g_depth > 0;
}

void check(const char *what)
{
    if (g_checking && g_depth > 0)
        report(what);
}

void setChecking(bool on)
{
    g_checking = on;
    if (on)
        hook();
    else
        unhook();
}

bool checking()
{
    return g_checking;
}

void setReporter(Reporter reporter)
{
    g_reporter = std::move(reporter);
}

} // namespace NoWait
