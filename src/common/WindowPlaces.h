// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>

class QCloseEvent;
class QWidget;

// Where the program's own windows appear and what closing them does, while the program runs.
namespace WindowPlaces {

// Set by the program while it runs: the frame windows are placed over (null while there is none)
// and whether the program is ending. Forgets the places kept so far.
void attach(std::function<const QWidget *()> frame, std::function<bool()> ending);
void detach();

// For the windows that live as long as the program: a close only hides them until it ends.
// True when the close was turned into hiding.
bool hideInsteadOfClosing(QWidget *window, QCloseEvent *event);
// The first time a window of the program's own is shown, it is centred over the program's window
// (inside the screen) instead of wherever the window manager puts a window without a place; later
// it stays where the user left it, also when it was closed and is made again.
void placeOverFrame(QWidget *window);

} // namespace WindowPlaces
