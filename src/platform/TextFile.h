#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Whole-file text access in the program's file format: Windows-1252, CR LF written, CR LF or LF read.
struct TextReadResult
{
    bool exists = false; // a file was found at the path
    bool ok = false;     // the file was missing, or was read whole
    QString text;        // the whole file; "" when missing or on failure
    QString error;       // why the read failed
};

TextReadResult readTextFile(const QString &path);

// Replaces the file atomically and durably: the bytes go into a temporary file beside it, which is
// synced to disk, renamed over the file, and its folder synced, so that a failed write (or a crash,
// or a power cut) leaves the old file or the new one whole. A link is followed and stays. The new
// file keeps the old one's permissions. `error` gets the system's reason ("No space left on
// device", "File too large"). `text` is written as given (no line end added).
bool writeTextFileAtomic(const QString &path, const QString &text, QString *error = nullptr);
// `privateFile` gives the new file mode 0600 (settings store, key file).
// `WriteSync::None` skips the syncs to disk: for files rewritten often and cheap to lose
// (search results), where a sync per file would hold up the user-interface thread.
enum class WriteSync
{
    ToDisk,
    None
};
bool writeBytesAtomic(const QString &path, const QByteArray &bytes, QString *error = nullptr, bool privateFile = false,
                      WriteSync sync = WriteSync::ToDisk);

// A new path in the folder under the program's own temporary naming: ".corvane.", a random name
// and `suffix` (".xlsx" for the spreadsheet report).
QString newTemporaryPath(const QString &folder, const QString &suffix = QString());
// Removes leftover temporary files of that naming from the folder: a save killed mid-write leaves
// its temporary behind (where the file system cannot keep it nameless while it is written). Only
// files older than a minute go, so a running save of another process is left alone; a folder is
// swept at most once a minute. Every save through a temporary file calls it.
void removeStaleTemporaries(const QString &folder);

// Splits at CR LF or LF alone, dropping empty lines.
QStringList splitNonEmptyLines(const QString &text);

// Calls fn(line, number) for every line of a text read whole, without copying a line: lines end
// at CR LF or LF alone, empty ones included, numbered from 1; a final line end starts no line.
template <typename Fn> void forEachLine(QStringView text, Fn fn)
{
    qsizetype start = 0;
    qsizetype number = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype lf = text.indexOf(QLatin1Char('\n'), start);
        if (lf < 0)
            lf = n;
        qsizetype end = lf;
        if (end > start && text[end - 1] == QLatin1Char('\r'))
            --end;
        ++number;
        fn(text.mid(start, end - start), number);
        start = lf + 1;
    }
}
