#pragma once

#include "platform/FileSystemCalls.h"

#include <QtGlobal>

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
