#pragma once

#include <QString>
#include <QStringList>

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

// Splits at CR LF or LF alone, dropping empty lines.
QStringList splitNonEmptyLines(const QString &text);
