#pragma once

#include <QString>

class AppPaths;
class Clock;

// The program's one writer of Error.log: appends a line and CR LF, flushed at once, so a crash
// never loses the lines before it. The file is opened by the first line of the run.
namespace errorlog {
void writeLine(const QString &text);
// Closes the file; the next line opens it again (shut-down, and tests that move the folders).
void close();
// Start of a run: deletes an Error.log over 32000 bytes, then writes the run header.
void startRun(const AppPaths &paths, const Clock &clock);
QString versionText();
} // namespace errorlog
