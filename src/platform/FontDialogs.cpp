// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/FontDialogs.h"

#include "core/platform/NoWait.h"

#include <QFont>
#include <QFontDialog>

namespace {

FontDialogs::Handler &handler()
{
    // Created on first use and empty until a test sets it, which is what makes pickFont show the
    // real dialog.
    static FontDialogs::Handler h;
    return h;
}

} // namespace

namespace FontDialogs {

void setHandler(Handler h)
{
    handler() = std::move(h);
}

Answer pickFont(QWidget *parent, const Font &preset)
{
    NoWait::check("a font dialog");
    if (handler())
        return handler()(preset);
    QFont initial(preset.name);
    // Qt accepts only sizes above zero; a preset of 0 keeps the default font's size.
    if (preset.size > 0)
        initial.setPointSizeF(preset.size);
    initial.setBold(preset.bold);
    initial.setItalic(preset.italic);
    initial.setUnderline(preset.underline);
    initial.setStrikeOut(preset.strikeOut);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
    // On cancel getFont returns the initial font, so only the flag tells a choice from a cancelled
    // dialog.
    if (!ok)
        return {};
    return {true,
            {chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic(), chosen.underline(),
             chosen.strikeOut()}};
}

} // namespace FontDialogs
