/*
 * Keeps the process-wide opener pointer and an optional install-folder override. installFolder
 * returns the override once setInstallFolder has run, else the executable's folder with a slash
 * once an application object exists.
 */
#include "DocumentOpener.h"

#include <QCoreApplication>

#include <optional>

namespace {
DocumentOpener *g_opener = nullptr;

std::optional<QString> &installFolderOverride()
{
    static std::optional<QString> folder;
    return folder;
}

QString folderWithSlash(const QString &folder)
{
    // An empty folder stays empty rather than becoming "/".
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
} // namespace

DocumentOpener *DocumentOpener::current()
{
    return g_opener;
}

void DocumentOpener::install(DocumentOpener *opener)
{
    g_opener = opener;
}

QString installFolder()
{
    if (const std::optional<QString> &folder = installFolderOverride())
        return *folder;
    return QCoreApplication::instance() ? folderWithSlash(QCoreApplication::applicationDirPath()) : QString();
}

void setInstallFolder(const QString &folder)
{
    // Setting "" still counts as an override, so installFolder then returns "".
    installFolderOverride() = folderWithSlash(folder);
}
