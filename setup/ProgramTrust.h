#pragma once

#include "TrustWalk.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

// The running setup program and every library it has mapped, judged as
// TrustWalk judges a program: root runs no code another user could have
// put there or changed.
namespace ProgramTrust {

using Problem = TrustWalk::Problem;
using Finding = TrustWalk::Finding;

// TrustWalk::check() of a path as Qt names it.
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
