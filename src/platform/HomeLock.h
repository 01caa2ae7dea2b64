#pragma once

#include <QLockFile>
#include <QString>

class AppPaths;

// One running program per home: a lock file beside the settings store, held from the start until
// the holder goes. A lock left by a program that ended without letting go (a crash, SIGKILL) is
// taken over.
class HomeLock final
{
public:
    enum class Outcome
    {
        Taken,
        HeldByAnother,
        // The lock file cannot be made at all (a read-only or full folder).
        NotPossible,
    };

    explicit HomeLock(const AppPaths &paths);
    Q_DISABLE_COPY_MOVE(HomeLock)

    // Tries once, without waiting (making the lock's folder when it is missing); says why in `why`
    // when the lock file cannot be made.
    Outcome take(QString *why = nullptr);
    QString path() const { return m_path; }

private:
    QString m_path;
    QLockFile m_lock;
};
