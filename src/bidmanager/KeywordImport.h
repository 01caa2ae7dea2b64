#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Turning what the user typed or chose to import into keyword texts.
namespace keywordimport {

// The separator entry that splits an import file at its line ends.
inline const QString OneKeywordPerLine = QStringLiteral("One keyword per line");

// One keyword per line; CR LF, LF and CR each end a line. Blank lines are skipped, every keyword
// is trimmed, and one equal to an earlier one without regard to case is dropped.
QStringList typedKeywords(const QString &text);

// An import file's bytes as text: UTF-16 little or big endian by its byte order mark, UTF-8 when
// they are valid UTF-8 (a byte order mark dropped), else Windows-1252, the program's own code page.
QString decodeImport(const QByteArray &bytes);

// The keywords of an imported text: split at line ends for "One keyword per line" (any letter
// case); otherwise line breaks and tabs become blanks first, then the text is split at the
// separator, so a keyword may run across a line end. Empty parts are skipped, parts trimmed,
// repeats dropped.
QStringList importedKeywords(const QString &text, const QString &separator);

// The text of an import file; "" when it does not exist. A file that exists and cannot be read
// is reported in a message box titled "Open File" and gives "" too.
QString readImportFile(const QString &path);

} // namespace keywordimport
