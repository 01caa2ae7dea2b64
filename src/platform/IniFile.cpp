/*
 * Reads and writes INI files in Windows-1252, matching section and key names after trimming and
 * case folding. A read parses the whole file into sections of keys, keeps that per path, and
 * reuses it while the file's size and modification time stay the same. Within a file only the
 * first section of a name, and within it the first key of a name, count. A write reads the current
 * bytes, edits them line by line, drops the path's cached parse and saves the result atomically.
 */
#include "IniFile.h"

#include "Cp1252.h"
#include "TextFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Blanks as the profile functions trim them.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && isBlank(v.front()))
        v = v.sliced(1);
    // A trailing CR is trimmed too, so a CR LF line compares like an LF one.
    while (!v.isEmpty() && (isBlank(v.back()) || v.back() == '\r'))
        v.chop(1);
    return v;
}

QByteArray foldKey(QByteArrayView v)
{
    // Decoded and case-folded before use as a hash key, so " Name " and "NAME" give the same key.
    return cp1252::decode(trimmed(v)).toCaseFolded().toUtf8();
}

struct Line
{
    qsizetype start = 0; // offset of the first byte
    qsizetype end = 0;   // offset after the last byte, before CR LF / LF
};

// A line that opens a section, and its folded name.
bool sectionName(QByteArrayView line, QByteArray *name)
{
    const QByteArrayView t = trimmed(line);
    if (t.isEmpty() || t.front() != '[')
        return false;
    // Without its "]" the line is no section header but an ordinary line of the section it is in.
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return false;
    *name = foldKey(t.sliced(1, close - 1));
    return true;
}

QList<Line> splitLines(const QByteArray &bytes)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // Splits at LF only and drops one CR before it; a last line without LF still counts, and
        // an empty file has no lines.
        qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype next = lf < 0 ? bytes.size() : lf + 1;
        qsizetype end = lf < 0 ? bytes.size() : lf;
        if (end > start && bytes[end - 1] == '\r')
            --end;
        lines.append({start, end});
        start = next;
    }
    return lines;
}

using Section = QHash<QByteArray, QString>;

struct Parsed
{
    qint64 size = -1;
    QDateTime modified;
    QHash<QByteArray, Section> sections;
};

QByteArrayView withoutQuotes(QByteArrayView v)
{
    // Only a matching pair of the same quote character is taken off: "\"x\"" gives x, while a lone
    // quote or "'x\"" stay as they are.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.sliced(1, v.size() - 2);
    return v;
}

QString cleanValue(QByteArrayView raw)
{
    return cp1252::decode(withoutQuotes(trimmed(raw)));
}

Parsed parse(const QByteArray &bytes)
{
    Parsed parsed;
    Section *current = nullptr;
    QByteArray currentName;
    for (const Line &line : splitLines(bytes)) {
        const QByteArrayView text(bytes.constData() + line.start, line.end - line.start);
        QByteArray name;
        if (sectionName(text, &name)) {
            // The profile functions look only in the first section of a name; a repeat is dead text.
            current = parsed.sections.contains(name) ? nullptr : &parsed.sections[name];
            continue;
        }
        // Lines before the first section header belong to no section.
        if (!current)
            continue;
        const qsizetype eq = text.indexOf('=');
        if (eq < 0)
            continue;
        // The key ends at the first "=", so "a=b=c" gives key "a" and value "b=c".
        const QByteArray key = foldKey(text.first(eq));
        // A repeated key keeps its first value; a line whose key is blank is skipped.
        if (key.isEmpty() || current->contains(key))
            continue;
        current->insert(key, cleanValue(text.sliced(eq + 1)));
    }
    return parsed;
}

QHash<QString, Parsed> &cache()
{
    static QHash<QString, Parsed> c;
    return c;
}

const Parsed *parsedFile(const QString &path)
{
    const QFileInfo info(path);
    // A path that is no longer a file loses its cached parse.
    if (!info.isFile()) {
        cache().remove(path);
        return nullptr;
    }
    auto it = cache().find(path);
    // Writes through ini::write drop the entry themselves; other changes are noticed through the
    // size or modification time.
    if (it != cache().end() && it->size == info.size() && it->modified == info.lastModified())
        return &*it;
    QFile file(path);
    // An unreadable file returns null but leaves any older cached parse in place.
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    Parsed parsed = parse(file.readAll());
    parsed.size = info.size();
    parsed.modified = info.lastModified();
    // The pointer is into the cache, so it holds only until the cache next changes; callers finish
    // reading before the next parsedFile or write.
    return &*cache().insert(path, std::move(parsed));
}

QString flattenValue(QString value)
{
    // Line breaks become spaces so the value stays on its one line.
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

} // namespace

namespace ini {

QString storedValue(const QString &value)
{
    const QByteArray bytes = cp1252::encode(value);
    // Quotes are added when reading back would change the value: " x" trims to "x", one byte
    // short, so it is stored as "\" x\"", which reads back as " x".
    if (withoutQuotes(trimmed(bytes)).size() == bytes.size())
        return value;
    return QLatin1Char('"') + value + QLatin1Char('"');
}

TextFit valueFit(QStringView value)
{
    // A line break would end the line; the reader's buffer ends at a NUL.
    static constexpr char16_t breaks[] = {u'\r', u'\n', u'\0'};
    // The value is checked against CR, LF and NUL and against kMaxValueLength.
    return windows1252Fit(value, QStringView(breaks, 3), kMaxValueLength);
}

QString read(const QString &path, const QString &section, const QString &key, bool *found)
{
    if (found)
        *found = false;
    const Parsed *parsed = parsedFile(path);
    if (!parsed)
        return {};
    // Section and key are encoded and folded as the parser did, so names match whatever their
    // case.
    const auto s = parsed->sections.constFind(foldKey(cp1252::encode(section)));
    if (s == parsed->sections.constEnd())
        return {};
    const auto v = s->constFind(foldKey(cp1252::encode(key)));
    if (v == s->constEnd())
        return {};
    if (found)
        *found = true;
    // Values are capped to kMaxValueLength characters.
    return v->left(kMaxValueLength);
}

QList<std::pair<QString, QString>> readSection(const QString &path, const QString &section)
{
    QList<std::pair<QString, QString>> values;
    const Parsed *parsed = parsedFile(path);
    if (!parsed)
        return values;
    const auto s = parsed->sections.constFind(foldKey(cp1252::encode(section)));
    if (s == parsed->sections.constEnd())
        return values;
    values.reserve(s->size());
    for (auto it = s->constBegin(); it != s->constEnd(); ++it)
        values.append({cp1252::decode(it.key()), it.value().left(kMaxValueLength)});
    return values;
}

namespace {
// Puts one key into the file's bytes as the profile functions write it.
void putEntry(QByteArray &bytes, const QString &section, const QString &key, const QString &value)
{
    const QByteArray wantedSection = foldKey(cp1252::encode(section));
    const QByteArray wantedKey = foldKey(cp1252::encode(key));
    // The new line keeps the key as the caller spelled it; the value is flattened and quoted when
    // needed.
    const QByteArray entry = cp1252::encode(key) + '=' + cp1252::encode(storedValue(flattenValue(value)));

    const QList<Line> lines = splitLines(bytes);
    // Moves to the end of each key line of the section, or its header when it has none, so a new
    // key lands after the last key and before any trailing blank or comment lines.
    qsizetype insertAt = -1; // after the last key line of the wanted section
    bool inSection = false;
    bool sectionSeen = false;
    for (const Line &line : lines) {
        const QByteArrayView text(bytes.constData() + line.start, line.end - line.start);
        QByteArray name;
        if (sectionName(text, &name)) {
            // The next header ends the wanted section; later sections of the same name are never
            // edited.
            if (inSection)
                break; // keys go to the first section of that name
            inSection = name == wantedSection;
            if (inSection) {
                sectionSeen = true;
                insertAt = line.end;
            }
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = text.indexOf('=');
        if (eq < 0)
            continue;
        insertAt = line.end;
        if (foldKey(text.first(eq)) == wantedKey) {
            // Only the first matching line is replaced; its CR LF stays, since a line's end stops
            // before it.
            bytes.replace(line.start, line.end - line.start, entry);
            return;
        }
    }
    if (insertAt >= 0 && sectionSeen) {
        // Inserted before the line's own break: "[A]\r\nx=1\r\n" with y=2 becomes
        // "[A]\r\nx=1\r\ny=2\r\n".
        bytes.insert(insertAt, "\r\n" + entry);
        return;
    }
    // A missing section is appended, after a CR LF when the file does not end in a line break.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += "\r\n";
    bytes += '[' + cp1252::encode(section) + "]\r\n" + entry + "\r\n";
}
} // namespace

bool write(const QString &path, const QString &section, const QString &key, const QString &value, bool privateFile,
           QString *error)
{
    // A single value is written as a list of one entry.
    return write(path, {{section, key, value}}, privateFile, error);
}

bool write(const QString &path, const QList<Entry> &entries, bool privateFile, QString *error)
{
    QByteArray bytes;
    QFile file(path);
    // A missing file starts from no bytes; one that exists but cannot be read fails with its
    // error, writing nothing.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = file.errorString();
            return false;
        }
        bytes = file.readAll();
        file.close();
    }
    // Entries are applied in order to the same bytes, so a later entry for the same key replaces
    // an earlier one.
    for (const Entry &e : entries)
        putEntry(bytes, e.section, e.key, e.value);
    // The cached parse is dropped before the save, so the next read parses the file again whether
    // or not the save succeeds.
    cache().remove(path);
    return writeBytesAtomic(path, bytes, error, privateFile);
}

void clearCache()
{
    cache().clear();
}

} // namespace ini
