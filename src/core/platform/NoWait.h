// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>

// Code that must never wait for the user or run the event loop inside itself: the socket handler.
// While a NoWait::Scope is open, a box, a dialog or a nested event loop is a programming error
// that the check reports. Checked in debug and sanitizer builds, in the tests and while fuzzing;
// a release build only counts the scopes.
namespace NoWait {

class Scope
{
public:
    explicit Scope(const char *where);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    const char *m_previous;
};

// True while a scope is open.
bool active();

// Called where a box, a dialog or a local event loop is about to start.
void check(const char *what);

// Turns the check on or off; with it on, every turn of the event loop inside a scope (a nested
// loop, processEvents) is reported too. Needs the application's event dispatcher to exist.
void setChecking(bool on);
bool checking();

// What a report does; by default the program stops with a message naming both places.
using Reporter = std::function<void(const char *where, const char *what)>;
void setReporter(Reporter reporter);

} // namespace NoWait
