#include "common/SystemServices.h"

#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"
#include "platform/Clipboard.h"
#include "platform/Files.h"

QString SafeFileName(const QString &name)
{
    static const QString kRemoved = QStringLiteral("\\/:*?\"<>|");
    constexpr int kMaxLength = 120;
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (kRemoved.contains(c) || c.unicode() < 32 || c.unicode() == 127)
            continue;
        out.append(c);
    }
    out.truncate(kMaxLength);
    bool onlyDotsAndBlanks = true;
    for (const QChar c : std::as_const(out)) {
        if (c != u'.' && c != u' ') {
            onlyDotsAndBlanks = false;
            break;
        }
    }
    return onlyDotsAndBlanks ? QStringLiteral("Unknown") : out;
}

void MakeDir(const QString &path)
{
    Files::makeDir(path);
}

void EnsureFolder()
{
}

QString NewLogFileName(const QString &name)
{
    return name;
}

void AutoSaveLog(int, int)
{
}

void CopyToClipboard(const QString &text)
{
    Clipboard::setText(text);
}

void EndProgram()
{
    Program &p = program();
    p.Quitting = true;
    p.mainMdi().CloseWindows(true);
    if (p.hasOptions())
        p.options().close();
    p.mainMdi().close();
    if (p.onEnd)
        p.onEnd();
}
