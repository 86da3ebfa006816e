// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The buttons of a box's bars (MsgBoxBar, MsgButton in SessionUi.h), shared by whoever asks for a
// box and the box window.

// The bar a box shows: a bar outside 0..3 shows as BarOk.
int shownBar(int bar);
// The index that closing the box (or Esc) gives for a bar: its cancel, or its only, button.
int cancelIndexOfBar(int bar);
// OK, yes: the buttons after which an input box answers with its text.
bool isAcceptingButton(int index);
