// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Reading and writing ini files the way the client's settings files have always been kept:
// sections and keys match ignoring case, every other line and the order of lines stay as they
// are, a new key goes to the end of its section and a new section to the end of the file.
// Files are Windows-1252 with CR LF line ends; each write lands atomically.
class ProfileIni
{
public:
    // The value of the key, trimmed and whole; `fallback` when the file, section or key is missing.
    static QString read(const QString &path, const QString &section, const QString &key,
                        const QString &fallback = QString());

    // Writes the value, creating file, section and key as needed. An unchanged value leaves the
    // file untouched. Returns false when the file could not be read or written. With `ownerOnly`
    // the file is (re)written readable by its owner only.
    static bool write(const QString &path, const QString &section, const QString &key, const QString &value,
                      bool ownerOnly = false);

    // The section names, in file order.
    static QStringList sections(const QString &path);
    // The keys of one section, in file order.
    static QStringList keys(const QString &path, const QString &section);

    // Restricts the file to its owner (for files holding passwords).
    static bool setOwnerOnly(const QString &path);

    // Parsing and rendering, for callers that hold the text already.
    struct Document
    {
        QStringList lines;
        bool endsWithNewline = true;

        static Document parse(const QString &text);
        QString render() const;

        // Line index of "[section]", or -1.
        int findSection(const QString &section) const;
        // Line index of the key inside the section starting at `sectionLine`, or -1.
        int findKey(int sectionLine, const QString &key) const;
        // One past the last line that belongs to the section.
        int sectionEnd(int sectionLine) const;
        bool value(const QString &section, const QString &key, QString *out) const;
        // Returns true when the text changed.
        bool setValue(const QString &section, const QString &key, const QString &value);
    };

    static bool load(const QString &path, Document *doc);
    static bool save(const QString &path, const Document &doc, bool ownerOnly = false);
};
