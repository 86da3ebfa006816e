// SPDX-License-Identifier: GPL-2.0-or-later
// Every settings file the client reads from its program folder, written with arbitrary bytes and
// read back through the real loader. data[0] % 11 picks the file; the rest is its content:
//   0 Users.ini (profiles, passwords in the cipher)  1 inis/server.txt (server list)
//   2 inis/kovs.ini (short texts)                    3 inis/personals.ini
//   4 inis/sounds.ini                                5 inis/textbase.ini
//   6 inis/optionen.ini                              7 inis/proxy.ini
//   8 Layouts/<current>.lay (a layout)               9 script/standard.kov (the script)
//  10 a layout under a name taken from the data, then the layout folder listing

#include "FuzzProgram.h"

#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"

#include <QFile>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void put(const QString &path, const std::uint8_t *data, std::size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    f.write(reinterpret_cast<const char *>(data), qint64(size));
}

// A layout file under a (Latin-1) name from the data, seen by the layout list loader.
void listLayout(MainMdi &m, const std::uint8_t *data, std::size_t size)
{
    QString name =
        QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(std::min<std::size_t>(size, 60)));
    name.remove(u'/').remove(QChar(0));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return;
    const QString path = program().paths().LayoutPfad + name + QStringLiteral(".lay");
    put(path, data, size);
    m.LoadLayoutList();
    QFile::remove(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Program &p = fuzzProgram("fuzz_files", FuzzStart::Loaded);
    if (size == 0)
        return 0;
    MainMdi &m = p.mainMdi();
    aOptionen &o = p.options();
    const std::uint8_t *body = data + 1;
    const std::size_t n = size - 1;
    switch (data[0] % 11) {
    case 0:
        put(program().paths().UsersPfad, body, n);
        m.LoadUsers();
        break;
    case 1:
        put(p.folder() + QStringLiteral("inis/server.txt"), body, n);
        o.LoadServerList();
        break;
    case 2:
        put(program().paths().FixTextsPfad, body, n);
        m.LoadFixTexts();
        break;
    case 3:
        put(program().paths().PersonalsPfad, body, n);
        m.LoadPersonals();
        break;
    case 4:
        put(program().paths().SoundsPfad, body, n);
        m.LoadSounds();
        break;
    case 5:
        put(program().paths().TextbasePfad, body, n);
        m.LoadTextbase();
        break;
    case 6:
        put(program().paths().OptionsPfad, body, n);
        m.LoadOptionen();
        break;
    case 7:
        put(program().paths().ProxyPfad, body, n);
        m.LoadProxy();
        break;
    case 8:
        if (o.LayoutsText.isEmpty() || o.LayoutsText.contains(u'/'))
            o.LayoutsText = QStringLiteral("Standard");
        put(program().paths().LayoutPfad + o.LayoutsText + QStringLiteral(".lay"), body, n);
        o.LayoutLoad(true);
        break;
    case 9:
        put(program().paths().ScriptPfad, body, n);
        o.LoadingFile(program().paths().ScriptPfad);
        break;
    case 10:
        listLayout(m, body, n);
        break;
    }
    return 0;
}
