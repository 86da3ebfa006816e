// SPDX-License-Identifier: GPL-2.0-or-later
// Scheme files into the design editor: a file under the current name, loaded into the editor
// without applying, walked style by style the way the page does, saved under a name from the
// data, and applied to the open windows.

#include "FuzzProgram.h"

#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"

#include <QComboBox>
#include <QFile>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Program &p = fuzzProgram("fuzz_layout", FuzzStart::LoggedIn);
    fuzzLobby();
    fuzzDialog();
    if (size < 2)
        return 0;
    aOptionen &o = p.options();
    // The design page's controls are made when the page is first shown; the walk below uses them.
    o.buildAllPages();
    const int style = data[0] % 30;
    // A short name from the data, as typed into the scheme box (refused names included).
    const std::size_t nameLength = data[1] % 8;
    const std::uint8_t *body = data + 2 + std::min(nameLength, size - 2);
    const std::size_t n = size - std::size_t(body - data);
    QString name = QString::fromLatin1(reinterpret_cast<const char *>(data + 2),
                                       qsizetype(std::min(nameLength, size - 2)));

    name.remove(QChar(0));
    o.LayoutsText = QStringLiteral("Fuzz");
    QFile file(program().paths().LayoutPfad + QStringLiteral("Fuzz.lay"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(body), qint64(n));
    file.close();
    o.LayoutLoad(false);
    o.Combo6->setCurrentIndex(style / 20);
    o.Combo6_Click();
    o.Combo7->setCurrentIndex(style % 20);
    o.Combo7_Click();
    o.StoreSwatches();
    o.LayoutsText = name;
    o.LayoutSave();
    // Saved schemes would pile up in the list over a run.
    if (!name.isEmpty() && !name.contains(u'/') && !name.contains(QLatin1String(".."))) {
        QFile::remove(program().paths().LayoutPfad + name + QStringLiteral(".lay"));
        o.Layouts.removeAll(name);
    }
    o.LayoutsText = QStringLiteral("Fuzz");
    o.ApplyDesign();
    // The windows paint in the new design.
    fuzzDrainEvents();
    return 0;
}
