#pragma once

#include "KeywordSuggestions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The history and cache files of the keyword suggestions dialog, read and written in the formats
// of KeywordSuggestions.h. A failed save writes its log line in the dialog's name.
namespace suggestions {

// The entries of the history file; nothing when there is no such file. Raises what reading the
// file raises.
std::optional<QStringList> readHistory();
// Stores the entries as the history file, making its folder first; false when the folder cannot
// be made or the file is not written.
bool saveHistory(const QStringList &entries);

// The rows of a cache file (cacheFilePath). Raises what reading the file raises.
QList<Suggestion> readCache(const QString &path);
// Stores the rows as the cache file at `path`, making its folder first; false when the folder
// cannot be made or the file is not written.
bool saveCache(const QString &path, const QList<Suggestion> &rows);

} // namespace suggestions
