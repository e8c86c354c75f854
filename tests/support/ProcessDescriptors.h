#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <unistd.h>

// The process descriptors (pidfds) a process holds, by descriptor number, as
// the system lists its descriptors; empty when they cannot be read.
inline QStringList processDescriptorsOf(qint64 pid)
{
    QStringList found;
    const QDir folder(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray link = QFile::encodeName(folder.filePath(fd));
        if (::readlink(link.constData(), target, sizeof target - 1) > 0 && qstrcmp(target, "anon_inode:[pidfd]") == 0)
            found.append(fd);
    }
    return found;
}

// The processes whose end a process watches through its process descriptors.
inline QSet<qint64> processesWatchedBy(qint64 pid)
{
    QSet<qint64> watched;
    for (const QString &fd : processDescriptorsOf(pid)) {
        QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n')) {
            if (line.startsWith("Pid:"))
                watched.insert(line.mid(4).trimmed().toLongLong());
        }
    }
    return watched;
}
