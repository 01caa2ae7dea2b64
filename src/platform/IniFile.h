#pragma once

#include "TextFit.h"

#include <QList>
#include <QString>

#include <utility>

// INI access with the rules of the Windows private-profile functions: section and key names
// without regard to case, blanks around values trimmed, one pair of enclosing quotes removed,
// every other byte of a value kept (";", "=", "," and "<" are data). The first of two equal
// keys or sections wins. Files are Windows-1252.
namespace ini {
constexpr int kMaxValueLength = 559;

// The value, or "" when the file, section or key is missing. At most 559 characters.
QString read(const QString &path, const QString &section, const QString &key, bool *found = nullptr);

// Every key of the section (the first section of that name) in lower case, with its value as
// read gives it, in no particular order; empty when the file or section is missing.
QList<std::pair<QString, QString>> readSection(const QString &path, const QString &section);

// The text a value is written as, so that read() gives it back: a value the reader would change
// (blanks around it, or a pair of quotes around it, which the reader takes off) is written in one
// more pair of quotes, which the reader, and the Windows one older installations used, takes off
// again; any other value as it stands.
QString storedValue(const QString &value);

// Whether a value written with write() reads back as it stands: Windows-1252 holds each of its
// characters, it has no CR, LF or NUL, and it is at most 559 characters long.
TextFit valueFit(QStringView value);

// Replaces the key's value where it stands, adds the key at the end of its section, or appends a
// new section. CR and LF in the value become blanks, so a value can never add lines; the value is
// written as storedValue() gives it. Every other byte of the file is kept. The file is replaced atomically. False when
// it cannot be written, with the system's reason in `error`. `privateFile` gives the file mode 0600 (files that hold a
// protected password).
bool write(const QString &path, const QString &section, const QString &key, const QString &value,
           bool privateFile = false, QString *error = nullptr);

struct Entry
{
    QString section;
    QString key;
    QString value;
};
// Writes several keys of one file, in order, as one replacement of the file: after a failure
// (or a crash) the file holds all of them or none. `error` gets the system's reason of a failure.
bool write(const QString &path, const QList<Entry> &entries, bool privateFile = false, QString *error = nullptr);

// Forgets cached parses (a file changed behind our back within the same second).
void clearCache();
} // namespace ini
