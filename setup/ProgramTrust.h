#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

// Whether a program is root's alone to change: its file, and every folder on
// the way to it from "/", belong to root, and no other user may write any of
// them (nor its group, unless it is root's). A folder of root's that is
// sticky, such as /tmp, is fine on the way: there nobody else may rename or
// remove root's entries. Root runs no program another user could have
// rewritten, or could swap for their own by renaming a folder on its way.
namespace ProgramTrust {

enum class Problem {
    None,
    // Belongs to another user than root.
    OtherOwner,
    // Its group, not root's, may write it.
    GroupWritable,
    // Every user may write it.
    EveryoneWritable,
    // Cannot be looked at, is a link or no plain file, or is not the file
    // that runs.
    Unverifiable,
};

struct Finding
{
    // The file or folder at fault.
    QString path;
    Problem problem = Problem::None;
    uid_t owner = 0;
    gid_t group = 0;

    bool ok() const { return problem == Problem::None; }
};

// path: absolute and without links, as the kernel names a file a program
// runs. With device and inode given, the file there must be that one.
Finding check(const QString &path, dev_t device = 0, ino_t inode = 0);

struct MappedFile
{
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
};

// The files a process's memory map (/proc/<pid>/maps: "<range> <perms>
// <offset> <major:minor> <inode> <path>") has mapped executable, each once.
QList<MappedFile> mappedPrograms(const QByteArray &maps);

// The running program, then each library it has mapped to run; program gets
// the running program's path.
Finding checkRunning(QString *program);

} // namespace ProgramTrust
