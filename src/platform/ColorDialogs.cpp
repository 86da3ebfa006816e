// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/ColorDialogs.h"

#include "core/platform/NoWait.h"

#include <QColor>
#include <QColorDialog>

namespace {

ColorDialogs::Handler &handler()
{
    static ColorDialogs::Handler h;
    return h;
}

QColor fromBgr(qint64 bgr)
{
    // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255. Bits above the
    // lowest 24 are masked off.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

qint64 toBgr(const QColor &colour)
{
    return qint64(colour.red()) | (qint64(colour.green()) << 8) | (qint64(colour.blue()) << 16);
}

} // namespace

namespace ColorDialogs {

void setHandler(Handler h)
{
    handler() = std::move(h);
}

Answer pickColour(QWidget *parent, qint64 preset)
{
    // Checked before the handler, so a call that a test answers meets the same check.
    NoWait::check("a colour dialog");
    if (handler())
        return handler()(preset);
    const QColor chosen = QColorDialog::getColor(fromBgr(preset), parent);
    // A cancelled dialog returns an invalid colour.
    if (!chosen.isValid())
        return {};
    return {true, toBgr(chosen)};
}

} // namespace ColorDialogs
