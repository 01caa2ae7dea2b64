#include "HomeLock.h"

#include "AppPaths.h"

#include <QDir>
#include <QFileInfo>

HomeLock::HomeLock(const AppPaths &paths)
    : m_path(paths.configFolder() + QStringLiteral("corvane.lock")), m_lock(m_path)
{
    // Held for as long as the program runs: only a holder that no longer runs makes it stale, never
    // its age.
    m_lock.setStaleLockTime(0);
}

HomeLock::Outcome HomeLock::take(QString *why)
{
    // A first start: the folder of the settings store is not there yet.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (m_lock.tryLock(0))
        return Outcome::Taken;
    switch (m_lock.error()) {
    case QLockFile::LockFailedError:
        return Outcome::HeldByAnother;
    case QLockFile::PermissionError:
        if (why)
            *why = QStringLiteral("the lock file ") + m_path + QStringLiteral(" cannot be made: permission denied");
        return Outcome::NotPossible;
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    if (why)
        *why = QStringLiteral("the lock file ") + m_path + QStringLiteral(" cannot be made");
    return Outcome::NotPossible;
}
