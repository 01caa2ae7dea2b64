#pragma once

#include <QString>

// Whole text files and the file names the user chooses. Files are Windows-1252 with CR LF.
class clsFileController final
{
public:
    // The whole file; "" when it is missing or empty. When an existing file cannot be read a
    // message box titled "Open File" tells the user, "" is returned and *readFailed is set, so
    // that no caller overwrites a file it failed to read.
    QString openTextFile(const QString &path, bool *readFailed = nullptr);

    // Replaces the file with the text followed by CR LF, through a temporary file renamed over
    // it: a failed save leaves the old file whole. With `confirm`, asks before replacing an
    // existing file. False when nothing was written (refused, cancelled or failed).
    bool saveTextFile(const QString &path, const QString &text, bool confirm = false);

    // Mode 0 shows the Open dialog, 1 the Save dialog with `defaultName` filled in; in mode 1 the
    // chosen filter is written back to `filterIndex`. "" on cancel or any other mode.
    QString GetFileName(int mode, const QString &filter, const QString &defaultName, int *filterIndex = nullptr);
};
