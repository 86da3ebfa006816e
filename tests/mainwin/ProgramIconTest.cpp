// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/MainLoadedFixture.h"

#include "common/nStatus.h"
#include "platform/ProgramIcon.h"

#include <QMdiSubWindow>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <QPainter>

namespace {

using ProgramIconTest = MainLoadedFixture<>;

// Both sides of a comparison go through Format_ARGB32_Premultiplied because QImage equality also
// looks at the format: the same picture in two formats could count as different.
QImage picture(const QIcon &icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TEST_F(ProgramIconTest, FrameConsoleAndBoxesShowKovrasIconAtEverySize)
{
    nStatus &console = prog().console();
    QMessageBox box;
    const std::pair<const char *, QWidget *> windows[] = {
        {"frame", &main()},
        {"console", &console},
        {"console's MDI frame", qobject_cast<QMdiSubWindow *>(console.parentWidget())},
        {"options", &options()},
        {"box", &box},
    };
    for (const auto &[what, window] : windows) {
        SCOPED_TRACE(what);
        // The cast of the console's parent gives null when that parent is no QMdiSubWindow. The
        // assertion stops the test before the pointer is used.
        ASSERT_NE(window, nullptr);
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QImage expected(QStringLiteral(":/icons/kovra-%1.png").arg(size));
            // A missing resource loads as a null image, so this separates a lost picture from a
            // window showing a wrong one.
            ASSERT_FALSE(expected.isNull()) << size;
            EXPECT_EQ(picture(window->windowIcon(), size),
                      expected.convertToFormat(QImage::Format_ARGB32_Premultiplied))
                << size;
        }
    }
}

// The large sizes are read on request: what a window, the tray or a box gets must stay what Qt's
// own icon of the same pictures gives, at sizes between and beyond them, in every mode.
TEST(ProgramIconPictures, EqualQtsIconOfTheSamePictures)
{
    // The reference gets each picture with its size stated, and ProgramIcon() is measured against
    // it through the public QIcon calls alone.
    QIcon reference;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        reference.addFile(QStringLiteral(":/icons/kovra-%1.png").arg(size), QSize(size, size));
    const QIcon icon = ProgramIcon();
    EXPECT_EQ(icon.availableSizes(), reference.availableSizes());
    EXPECT_EQ(icon.availableSizes(QIcon::Disabled), reference.availableSizes(QIcon::Disabled));
    // Chosen to hit exact sizes (16, 64, 128, 256), sizes just above one or between two (20, 65,
    // 100, 129), one beyond the largest (300) and two that are not square, where the shorter side
    // limits the picture.
    const QSize sizes[] = {{16, 16},   {20, 20},   {64, 64},   {65, 65},  {100, 100}, {128, 128},
                           {129, 129}, {256, 256}, {300, 300}, {200, 90}, {40, 150}};
    for (const QSize &size : sizes) {
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " mode " << mode);
            EXPECT_EQ(icon.actualSize(size, mode), reference.actualSize(size, mode));
            EXPECT_EQ(icon.pixmap(size, mode).toImage(), reference.pixmap(size, mode).toImage());
            // Painted into a rectangle, as a button or a label draws it.
            const auto painted = [&size, mode](const QIcon &source) {
                QImage image(size, QImage::Format_ARGB32_Premultiplied);
                // A new QImage has undefined contents. Without the fill, pixels the icon leaves
                // untouched would differ at random.
                image.fill(Qt::transparent);
                QPainter painter(&image);
                source.paint(&painter, QRect(QPoint(), size), Qt::AlignCenter, mode);
                return image;
            };
            EXPECT_EQ(painted(icon), painted(reference));
        }
    }
}
