#pragma once

#include "platform/FileSystemCalls.h"

#include <QString>
#include <QtGlobal>

#include <cerrno>

// Stand-ins, for the atomic save's calls (FileSystemCalls.h), for what the test machine's file
// system does not show. Each puts back the calls it found when it goes.

// A disk with `room` bytes left: saves write that much, then get "No space left on device".
class FullDisk final
{
public:
    explicit FullDisk(qint64 room = 0);
    ~FullDisk();
    Q_DISABLE_COPY_MOVE(FullDisk)

private:
    filesystemcalls::Calls m_found;
    qint64 m_room;
};

// A file system that cannot make nameless files (NFS, vfat, some FUSE mounts): it refuses
// O_TMPFILE, so a save's temporary file has a name while it is written.
class NoNamelessFiles final
{
public:
    NoNamelessFiles();
    ~NoNamelessFiles();
    Q_DISABLE_COPY_MOVE(NoNamelessFiles)

private:
    filesystemcalls::Calls m_found;
};

// A file whose replacement the file system refuses (an immutable file, a lease held by another
// program; ENOSPC: a folder with no room for the new entry): renames onto a path ending in
// `fileName` fail with `error`, "Permission denied" unless told, so every save of it fails and the
// old file stays. Lifted when this goes.
class RefusedRename final
{
public:
    explicit RefusedRename(const QString &fileName, int error = EACCES);
    ~RefusedRename();
    Q_DISABLE_COPY_MOVE(RefusedRename)

private:
    filesystemcalls::Calls m_found;
};

// A folder on a file system mounted read-only (a remount after disk errors, a snapshot): making a
// file in it, named or nameless, fails with "Read-only file system", so every save into it fails
// and its files stay. Lifted when this goes.
class ReadOnlyFolder final
{
public:
    explicit ReadOnlyFolder(const QString &folder);
    ~ReadOnlyFolder();
    Q_DISABLE_COPY_MOVE(ReadOnlyFolder)

private:
    filesystemcalls::Calls m_found;
};

// A folder on a file system that keeps no locks (an NFS mount without its lock service, some FUSE
// mounts): locking a file in it fails with `error`, "No locks available" unless told. Lifted when
// this goes.
class RefusedLocks final
{
public:
    explicit RefusedLocks(const QString &folder, int error = ENOLCK);
    ~RefusedLocks();
    Q_DISABLE_COPY_MOVE(RefusedLocks)

private:
    filesystemcalls::Calls m_found;
};

// A file the user may read but not write (mode 0400 for a user without special rights, which the
// tests, run as root, cannot show by its mode): opening it for writing fails with "Permission
// denied"; opening it for reading succeeds. Lifted when this goes.
class UnwritableFile final
{
public:
    explicit UnwritableFile(const QString &path);
    ~UnwritableFile();
    Q_DISABLE_COPY_MOVE(UnwritableFile)

private:
    filesystemcalls::Calls m_found;
};
