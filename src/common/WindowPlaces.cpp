// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/WindowPlaces.h"

#include <QCloseEvent>
#include <QHash>
#include <QPoint>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The callbacks and places live only between attach() and detach(). The frame is asked for anew
// each time instead of being stored as a pointer.
struct Attached
{
    bool running = false;
    std::function<const QWidget *()> frame;
    std::function<bool()> ending;
    // Where the user left each kind of window (by class name), kept when it is hidden or closed.
    QHash<QString, QPoint> places;
};

Attached &attached()
{
    static Attached a;
    return a;
}

// Keeps the place of a window when it is hidden or closed.
class PlaceKeeper : public QObject
{
public:
    explicit PlaceKeeper(QWidget *window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Attached &a = attached();
        // Places are kept by class name, so windows of the same class share one entry and the last
        // one hidden sets it.
        if (a.running && event->type() == QEvent::Hide && watched == parent()) {
            const auto *window = static_cast<QWidget *>(watched);
            a.places.insert(QString::fromLatin1(window->metaObject()->className()), window->pos());
        }
        return false;
    }
};

} // namespace

namespace WindowPlaces {

void attach(std::function<const QWidget *()> frame, std::function<bool()> ending)
{
    Attached &a = attached();
    a.running = true;
    a.frame = std::move(frame);
    a.ending = std::move(ending);
    a.places.clear();
}

void detach()
{
    // Resetting to a default object drops both callbacks and all places; filters still installed
    // on windows then record nothing.
    attached() = Attached();
}

// On false the close event is left untouched. That is the result when nothing is attached or the
// program is ending, so windows can really close then.
bool hideInsteadOfClosing(QWidget *window, QCloseEvent *event)
{
    const Attached &a = attached();
    if (!a.running || (a.ending && a.ending()))
        return false;
    event->ignore();
    window->hide();
    return true;
}

void placeOverFrame(QWidget *window)
{
    static const char *const kPlaced = "kovraPlaced";
    // Each window is placed once; later calls leave it where it is. The mark is set only after the
    // frame proved visible, so an earlier call without one does not use up the placing.
    if (window->property(kPlaced).toBool())
        return;
    Attached &a = attached();
    const QWidget *frame = a.running && a.frame ? a.frame() : nullptr;
    if (!frame || !frame->isVisible())
        return;
    window->setProperty(kPlaced, true);
    new PlaceKeeper(window);
    const QString kind = QString::fromLatin1(window->metaObject()->className());
    QRect place(QPoint(), window->frameGeometry().size());
    if (a.places.contains(kind))
        place.moveTopLeft(a.places.value(kind));
    else
        place.moveCenter(frame->frameGeometry().center());
    if (const QScreen *screen = frame->screen()) {
        const QRect free = screen->availableGeometry();
        // With free space from 0 to 1919, a window 400 wide remembered at 1700 moves to 1519. One
        // 2000 wide would give an upper limit of -81; std::max raises it to 0, because std::clamp
        // needs a limit not below the lower one.
        place.moveLeft(
            std::clamp(place.left(), free.left(), std::max(free.left(), free.right() - place.width())));
        place.moveTop(
            std::clamp(place.top(), free.top(), std::max(free.top(), free.bottom() - place.height())));
    }
    window->move(place.topLeft());
}

} // namespace WindowPlaces
