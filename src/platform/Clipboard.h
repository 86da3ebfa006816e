// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

namespace Clipboard {

// Replaces the clipboard's content with plain text; without a clipboard nothing happens.
void setText(const QString &text);
QString text();

} // namespace Clipboard
