// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/MainLoadedFixture.h"

#include "common/nStatus.h"
#include "platform/ProgramIcon.h"

#include <QMdiSubWindow>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

using ProgramIconTest = MainLoadedFixture<>;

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
        ASSERT_NE(window, nullptr);
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QImage expected(QStringLiteral(":/icons/kovra-%1.png").arg(size));
            ASSERT_FALSE(expected.isNull()) << size;
            EXPECT_EQ(picture(window->windowIcon(), size),
                      expected.convertToFormat(QImage::Format_ARGB32_Premultiplied))
                << size;
        }
    }
}
