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

// Replaces the file atomically: a temporary file beside it is renamed over it, so a failed
// write leaves the old file as it was. `text` is written as given (no line end added).
bool writeTextFileAtomic(const QString &path, const QString &text, QString *error = nullptr);
// `privateFile` gives the new file mode 0600 (settings store, key file).
// `WriteSync::None` skips the sync to disk: for files rewritten often and cheap to lose
// (search results), where a sync per file would hold up the user-interface thread.
enum class WriteSync
{
    ToDisk,
    None
};
bool writeBytesAtomic(const QString &path, const QByteArray &bytes, QString *error = nullptr, bool privateFile = false,
                      WriteSync sync = WriteSync::ToDisk);

// Removes leftover temporary files of the program's own naming (".corvane." and a random name,
// with ".xlsx" for the spreadsheet report) from the folder: a save killed mid-write leaves its
// temporary behind. Only files older than a minute go, so a running save of another process is
// left alone; a folder is swept at most once a minute. Every save through a named temporary calls it.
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
