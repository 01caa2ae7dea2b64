/*
 * Builds the program's three folders from a data root and a config root, adding a slash to a root
 * that lacks one so each folder ends in "/". One process-wide copy is kept: the first current()
 * fills it from the standard writable locations unless setCurrent ran before. ensureFolders makes
 * each folder and restricts it to its owner.
 */
#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <optional>

namespace {
std::optional<AppPaths> &currentPaths()
{
    static std::optional<AppPaths> paths;
    return paths;
}

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Fails when the folder cannot be made or its permissions cannot be set; a folder that already
// exists is narrowed to owner-only as well.
bool makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
} // namespace

AppPaths AppPaths::underRoots(const QString &dataRoot, const QString &configRoot)
{
    AppPaths paths;
    paths.m_programFolder = withSlash(dataRoot) + QStringLiteral("Quennet/Corvane/");
    paths.m_windowsFolder = withSlash(dataRoot) + QStringLiteral("Quennet/Common/");
    paths.m_configFolder = withSlash(configRoot) + QStringLiteral("Quennet/Corvane/");
    return paths;
}

AppPaths AppPaths::fromStandardPaths()
{
    return underRoots(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

const AppPaths &AppPaths::current()
{
    auto &paths = currentPaths();
    if (!paths)
        paths = fromStandardPaths();
    return *paths;
}

void AppPaths::setCurrent(const AppPaths &paths)
{
    currentPaths() = paths;
}

bool AppPaths::ensureFolders() const
{
    bool ok = true;
    for (const QString &folder : {m_programFolder, m_windowsFolder, m_configFolder})
        ok = makePrivateFolder(folder) && ok;
    return ok;
}
