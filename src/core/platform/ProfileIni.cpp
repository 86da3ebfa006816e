// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/ProfileIni.h"

#include "core/platform/Ansi.h"
#include "core/platform/Files.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Edits ini text as a list of raw lines, so whatever an edit does not touch keeps its wording and
// place. read(), write(), sections() and keys() each load the file afresh and keep nothing between
// calls. Document::parse() splits the text, the find methods give line indexes, and render() joins
// the lines again for save(). Such an index holds only until setValue() next inserts a line.
QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return QString();
    // The first "]" ends the name and what follows is ignored: in "[ Main ] x" it is at 7, so six
    // characters are taken and trimming leaves "Main".
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return QString();
    return t.mid(1, close - 1).trimmed();
}

// Needed beside sectionName(), whose empty result can mean "[]" as well as a line that is no
// section.
bool isSectionLine(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(u'[') && t.contains(u']');
}

// The key of a "key=value" line; empty for comments and other lines.
QString keyOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(u';'))
        return QString();
    const qsizetype eq = t.indexOf(u'=');
    // A line that starts with "=" has no key, just like one without any "=".
    if (eq <= 0)
        return QString();
    return t.left(eq).trimmed();
}

QString valueOf(const QString &line)
{
    // Splits at the first "=", so "a=b=c" gives "b=c". Callers pass a line that findKey() has
    // matched.
    QString v = line.mid(line.indexOf(u'=') + 1).trimmed();
    // A value in matching quotes comes back without them, as the old profile calls did.
    if (v.size() >= 2 &&
        ((v.startsWith(u'"') && v.endsWith(u'"')) || (v.startsWith(u'\'') && v.endsWith(u'\''))))
        v = v.mid(1, v.size() - 2);
    return v;
}

bool isOwnerOnly(const QString &path)
{
    constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return (QFileInfo(path).permissions() & kOthers) == 0;
}

} // namespace

ProfileIni::Document ProfileIni::Document::parse(const QString &text)
{
    Document doc;
    if (text.isEmpty())
        return doc;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    doc.endsWithNewline = t.endsWith(u'\n');
    // The last line break would otherwise give split() an extra empty line: "a\nb\n" becomes two
    // lines and the flag, not three lines.
    if (doc.endsWithNewline)
        t.chop(1);
    doc.lines = t.split(u'\n');
    for (QString &l : doc.lines) {
        if (l.endsWith(u'\r'))
            l.chop(1);
    }
    return doc;
}

QString ProfileIni::Document::render() const
{
    if (lines.isEmpty())
        return QString();
    QString out = lines.join(QLatin1String("\r\n"));
    if (endsWithNewline)
        out += QLatin1String("\r\n");
    return out;
}

int ProfileIni::Document::findSection(const QString &section) const
{
    // When a section name occurs twice, the first one is used for reading and writing alike.
    for (int i = 0; i < lines.size(); ++i) {
        if (isSectionLine(lines.at(i)) && sectionName(lines.at(i)).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int ProfileIni::Document::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < lines.size() && !isSectionLine(lines.at(i)))
        ++i;
    // The last section has no header after it and ends at lines.size().
    return i;
}

int ProfileIni::Document::findKey(int sectionLine, const QString &key) const
{
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        if (keyOf(lines.at(i)).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool ProfileIni::Document::value(const QString &section, const QString &key, QString *out) const
{
    const int s = findSection(section);
    if (s < 0)
        return false;
    const int k = findKey(s, key);
    if (k < 0)
        return false;
    *out = valueOf(lines.at(k));
    return true;
}

bool ProfileIni::Document::setValue(const QString &section, const QString &key, const QString &value)
{
    // A line break inside a value would start a new line of the file.
    QString flat = value;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString line = key + u'=' + flat;
    const int s = findSection(section);
    if (s < 0) {
        // A blank line sets the new section apart, unless the file is empty or already ends with
        // one.
        if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
            lines.append(QString());
        lines.append(u'[' + section + u']');
        lines.append(line);
        endsWithNewline = true;
        return true;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        if (lines.at(k) == line)
            return false;
        lines[k] = line;
        return true;
    }
    // After the last non-blank line of the section, so blank separators stay in front of the next one.
    int insertAt = sectionEnd(s);
    // With "[A]", "x=1", "", "[B]" the section ends at 3; the blank line moves this to 2, so the
    // new key lands right below "x=1". The header itself is never passed.
    while (insertAt > s + 1 && lines.at(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    lines.insert(insertAt, line);
    // The new line is now the last one, so it gets a line end even if the file had none before.
    if (insertAt == lines.size() - 1)
        endsWithNewline = true;
    return true;
}

bool ProfileIni::load(const QString &path, Document *doc)
{
    QFile f(path);
    // The document is emptied on failure, which is why sections() and keys() can ignore the result
    // and return an empty list.
    if (!f.open(QIODevice::ReadOnly)) {
        *doc = Document();
        return false;
    }
    *doc = Document::parse(Ansi::decode(f.readAll()));
    return true;
}

bool ProfileIni::save(const QString &path, const Document &doc, bool ownerOnly)
{
    return Files::writeAll(path, Ansi::encode(doc.render()), ownerOnly);
}

QString ProfileIni::read(const QString &path, const QString &section, const QString &key,
                         const QString &fallback)
{
    Document doc;
    if (!load(path, &doc))
        return fallback;
    QString v;
    return doc.value(section, key, &v) ? v : fallback;
}

bool ProfileIni::write(const QString &path, const QString &section, const QString &key, const QString &value,
                       bool ownerOnly)
{
    Document doc;
    const bool existed = load(path, &doc);
    // A file that exists but cannot be read would otherwise be replaced by this one key.
    if (!existed && QFileInfo::exists(path))
        return false;
    // setValue() has to come first in the condition, as it makes the edit. An unchanged value
    // still leads to a save when `ownerOnly` is asked for and the group or others have rights on
    // the file, since the rewrite is what narrows them.
    if (!doc.setValue(section, key, value) && existed && (!ownerOnly || isOwnerOnly(path)))
        return true;
    return save(path, doc, ownerOnly);
}

QStringList ProfileIni::sections(const QString &path)
{
    Document doc;
    load(path, &doc);
    QStringList out;
    for (const QString &l : std::as_const(doc.lines)) {
        if (isSectionLine(l))
            out.append(sectionName(l));
    }
    return out;
}

QStringList ProfileIni::keys(const QString &path, const QString &section)
{
    Document doc;
    load(path, &doc);
    QStringList out;
    const int s = doc.findSection(section);
    if (s < 0)
        return out;
    const int end = doc.sectionEnd(s);
    for (int i = s + 1; i < end; ++i) {
        // Comments, blank lines and lines without "=" give an empty key and are left out.
        const QString k = keyOf(doc.lines.at(i));
        if (!k.isEmpty())
            out.append(k);
    }
    return out;
}

bool ProfileIni::setOwnerOnly(const QString &path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
