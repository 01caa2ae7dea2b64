#include "TestEnvironment.h"

#include "platform/ErrorLog.h"
#include "platform/IniFile.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
void resetProcessState()
{
    errorlog::close();
    RegistryStore::resetCurrent();
    ini::clearCache();
}
} // namespace

TestEnvironment::TestEnvironment()
    : m_paths(AppPaths::underRoots(m_dir.path() + QStringLiteral("/data"), m_dir.path() + QStringLiteral("/config")))
{
    resetProcessState();
    AppPaths::setCurrent(m_paths);
    m_paths.ensureFolders();
}

TestEnvironment::~TestEnvironment()
{
    resetProcessState();
}

QString TestEnvironment::errorLog() const
{
    return QString::fromLatin1(readFileBytes(m_paths.errorLogPath()));
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
