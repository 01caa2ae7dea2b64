#include "SuggestionFiles.h"

#include "data/clsFileController.h"
#include "data/modCommon.h"

#include <QDir>
#include <QFileInfo>

namespace suggestions {

namespace {

// `logStart` is the start of the dialog procedure's log line.
bool save(const QString &path, const QString &text, const QString &logStart)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        WriteLog(logStart + QStringLiteral("the folder of ") + path + QStringLiteral(" cannot be made"));
        return false;
    }
    if (!clsFileController().saveTextFile(path, text)) {
        WriteLog(logStart + path + QStringLiteral(" was not written"));
        return false;
    }
    return true;
}

} // namespace

std::optional<QStringList> readHistory()
{
    const QString path = historyFilePath();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return historyEntries(clsFileController().openTextFile(path));
}

bool saveHistory(const QStringList &entries)
{
    return save(historyFilePath(), historyText(entries), QStringLiteral("frmKeywordBuilder_SaveComboBox:  "));
}

QList<Suggestion> readCache(const QString &path)
{
    return cacheRows(clsFileController().openTextFile(path));
}

bool saveCache(const QString &path, const QList<Suggestion> &rows)
{
    return save(path, cacheText(rows), QStringLiteral("frmKeywordBuilder_SaveListView error:  "));
}

} // namespace suggestions
