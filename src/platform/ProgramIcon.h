// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QIcon>

// Kovra's own icon at the theme's sizes, for every window, box and the tray.
QIcon ProgramIcon();
