// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class QString;
class QWidget;

// The keyboard of a tool window: it opens with the focus on its first control (the first in its
// tab chain), unless a control of it has the focus already, and Esc closes it unless the focus is
// in a text field that holds text (the text is being edited; Esc stays the field's).
void addToolWindowKeys(QWidget *window);

// The first control of the window's tab chain that is shown and takes the focus; nullptr when none.
QWidget *firstFocusControl(QWidget *window);

// Names a field for screen readers; an editable combo box's line edit, which a screen reader
// meets as a control of its own, gets the name as well.
void nameField(QWidget *field, const QString &name);

// Whether the widget is a text field that can be edited and holds text.
bool isEditingText(const QWidget *widget);
