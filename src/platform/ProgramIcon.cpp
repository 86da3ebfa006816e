// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/ProgramIcon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <array>

namespace {

// Pictures rather than the drawing: Qt reads SVG only with a plug-in that may not be installed.
constexpr std::array kSmallSizes{16, 22, 24, 32, 48, 64};
constexpr std::array kLargeSizes{128, 256};

QString fileOf(int size)
{
    return QStringLiteral(":/icons/kovra-%1.png").arg(size);
}

// Read as PNG without asking every image plug-in whether it knows the file: that would load
// them all into the process for good.
QPixmap loadPicture(int size)
{
    QImageReader reader(fileOf(size), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

int area(const QSize &size)
{
    return size.width() * size.height();
}

// The small sizes are kept; the two large ones (320 KiB as pixels) are read when a window asks
// for them, mostly once when it is created, and not held afterwards. A picture is chosen and
// scaled as Qt's own icons do it: the smallest that is at least as large, else the largest.
class Engine : public QIconEngine
{
public:
    Engine()
    {
        for (int size : kSmallSizes)
            m_small.addPixmap(loadPicture(size));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (area(size) <= area(QSize(kSmallSizes.back(), kSmallSizes.back())))
            return m_small.pixmap(size, 1.0, mode, state);
        QPixmap picture = loadPicture(largeFor(size));
        const QSize shown = fitted(picture.size(), size);
        if (picture.size() != shown)
            picture = picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (mode == QIcon::Normal)
            return picture;
        // Disabled or selected: Qt's icon derives those from the normal picture.
        return QIcon(picture).pixmap(shown, 1.0, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (area(size) <= area(QSize(kSmallSizes.back(), kSmallSizes.back())))
            return m_small.actualSize(size, mode, state);
        const int chosen = largeFor(size);
        return fitted(QSize(chosen, chosen), size);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes = m_small.availableSizes(mode, state);
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (int size : kLargeSizes)
                sizes.append(QSize(size, size));
        }
        return sizes;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio =
            painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QIconEngine *clone() const override { return new Engine(*this); }
    QString key() const override { return QStringLiteral("KovraProgramIcon"); }

private:
    static int largeFor(const QSize &size)
    {
        for (int candidate : kLargeSizes) {
            if (area(QSize(candidate, candidate)) >= area(size))
                return candidate;
        }
        return kLargeSizes.back();
    }

    static QSize fitted(QSize picture, const QSize &wanted)
    {
        if (picture.width() > wanted.width() || picture.height() > wanted.height())
            picture.scale(wanted, Qt::KeepAspectRatio);
        return picture;
    }

    QIcon m_small;
};

} // namespace

QIcon ProgramIcon()
{
    return QIcon(new Engine);
}
