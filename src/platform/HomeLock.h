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
// A lock file is the program's own: one that is a link is never opened through, made through or
// written through, since the file it names may be anything of the user's; it refuses the start.
// A lock file the user cannot write (its mode, a read-only mount) is locked all the same, as
// flock needs no more than a descriptor open for reading, and its text stays as it is.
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
        // One of them is a link: nothing is held, and nothing is written.
        IsALink,
    };

    // A lock file that could not be made or locked: its folder stops no second program.
    struct Unguarded
    {
        QString lockFile;
        // "cannot be made: <the system's reason>" or "cannot be locked: …".
        QString why;
        // "the lock file <path> cannot be made: …"
        QString text() const;
        // The folder a second program may share unstopped, with its closing "/".
        QString folder() const;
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
    // After IsALink: the lock file that is a link.
    QString heldPath() const { return m_heldPath; }
    std::optional<Owner> owner() const { return m_owner; }
    // After take: the lock files that could not be made or locked, and why.
    const QList<Unguarded> &notPossible() const { return m_notPossible; }

    // The text of a lock file this process holds, in QLockFile's layout: the process id, the
    // program's file name, the host name, the machine's and the boot's identifiers, one a line.
    static QByteArray ownerText();
    // The holder a lock file's text names; none when its first line is no process id.
    static std::optional<Owner> ownerOf(const QByteArray &text);

private:
    // Taken when the file is held, was held already, or cannot be locked (an entry of
    // m_notPossible); otherwise what refuses the start.
    Outcome takeFile(const QString &path);

    struct Held
    {
        int fd = -1;
        quint64 device = 0;
        quint64 inode = 0;
        // Opened for writing, under this one name: its text may be rewritten.
        bool writable = false;
    };

    QStringList m_paths;
    QList<Held> m_held;
    QString m_heldPath;
    std::optional<Owner> m_owner;
    QList<Unguarded> m_notPossible;
};
