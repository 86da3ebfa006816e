// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class QObject;

// Qt deletes an object's children only after the derived destructor has run and the derived
// members are gone. A child that signals, or is filtered, into its owner while it goes would then
// call into a half-destroyed object. Called first in such an owner's destructor, this cuts every
// signal from the owner's descendants to the owner (its slots and the lambdas it is the context
// of) and removes the owner and its own child objects as event filters of its descendants.
void DetachChildren(QObject *owner);
