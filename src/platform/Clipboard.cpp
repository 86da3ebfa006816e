// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Clipboard.h"

#include "core/common/ValueText.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Clipboard {

void setText(const QString &text)
{
    if (QClipboard *cb = QGuiApplication::clipboard())
        cb->setText(text);
}

QString text()
{
    // Text from other programs passes through OutsideText before a caller sees it; without a
    // clipboard the result is a null QString.
    if (QClipboard *cb = QGuiApplication::clipboard())
        return OutsideText(cb->text());
    return QString();
}

} // namespace Clipboard
