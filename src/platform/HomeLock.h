#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AppPaths;

// One running program per home. A home has two lock files named "corvane.lock": one beside the
// settings store and one in the program folder (where Accounts/ lies), so that two programs share
// neither their settings nor their keyword files, whichever of the two folders they share.
//
// The operating system holds the lock (flock) on an open descriptor for as long as this object
// lives, and lets go of it when the holder goes, however it goes. Only the lock decides: a lock
// file that can be locked is taken over, whatever it holds. The files are never removed: a start
// that opened a file before it was removed could lock a file nobody else sees.
//
// Earlier versions took the config folder's file with QLockFile, which locks it the same way and
// also judges it by its text: the text is written in QLockFile's layout, so that each version
// refuses to start while the other runs, and it names the holder in the message of a refusal.
class HomeLock final
{
public:
    enum class Outcome
    {
        // Every lock file that can be locked is held, at least one.
        Taken,
        // Another program holds one of them: nothing is held.
        HeldByAnother,
        // None of them can be made or locked: nothing is held.
        NotPossible,
    };

    // The holder a lock file's text names.
    struct Owner
    {
        qint64 pid = 0;
        QString hostName;
        // "process 1234 on host", or without the host when the text names none.
        QString text() const;
    };

    explicit HomeLock(const AppPaths &paths);
    // Lock files taken in this order; a path naming a file taken before is taken once.
    explicit HomeLock(const QStringList &paths);
    ~HomeLock();
    Q_DISABLE_COPY_MOVE(HomeLock)

    // Tries each lock file once in order, without waiting, making its folder when it is missing.
    // A refusal lets go of what it took before.
    Outcome take();
    // Lets go of every lock held; the files stay.
    void release();

    const QStringList &paths() const { return m_paths; }
    // After HeldByAnother: the lock file another program holds, and the holder its text names.
    QString heldPath() const { return m_heldPath; }
    std::optional<Owner> owner() const { return m_owner; }
    // After take: why a lock file could not be made or locked, one line each.
    const QStringList &notPossible() const { return m_notPossible; }

    // The text of a lock file this process holds, in QLockFile's layout: the process id, the
    // program's file name, the host name, the machine's and the boot's identifiers, one a line.
    static QByteArray ownerText();
    // The holder a lock file's text names; none when its first line is no process id.
    static std::optional<Owner> ownerOf(const QByteArray &text);

private:
    // False when another program holds the file; otherwise it is held, or was held already, or
    // cannot be locked (a line in m_notPossible).
    bool takeFile(const QString &path);

    struct Held
    {
        int fd = -1;
        quint64 device = 0;
        quint64 inode = 0;
    };

    QStringList m_paths;
    QList<Held> m_held;
    QString m_heldPath;
    std::optional<Owner> m_owner;
    QStringList m_notPossible;
};
