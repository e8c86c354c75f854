#include "ProgramTrust.h"

#include "removal/FolderDescriptor.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace ProgramTrust {

namespace {
Problem problemOf(const struct stat &st)
{
    if (st.st_uid != 0)
        return Problem::OtherOwner;
    if (S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX))
        return Problem::None;
    if (st.st_mode & S_IWOTH)
        return Problem::EveryoneWritable;
    if ((st.st_mode & S_IWGRP) && st.st_gid != 0)
        return Problem::GroupWritable;
    return Problem::None;
}

Finding findingAt(const QString &path, const struct stat &st)
{
    Finding finding;
    finding.path = path;
    finding.problem = problemOf(st);
    finding.owner = st.st_uid;
    finding.group = st.st_gid;
    return finding;
}

Finding unverifiable(const QString &path)
{
    Finding finding;
    finding.path = path;
    finding.problem = Problem::Unverifiable;
    return finding;
}
} // namespace

QList<MappedFile> mappedPrograms(const QByteArray &maps)
{
    QList<MappedFile> files;
    QSet<QString> seen;
    for (const QByteArray &line : maps.split('\n')) {
        // The path is what follows the fifth field, spaces in it kept.
        QList<QByteArray> fields;
        int at = 0;
        while (fields.size() < 5 && at < line.size()) {
            while (at < line.size() && line.at(at) == ' ')
                ++at;
            const int end = line.indexOf(' ', at);
            fields << line.mid(at, end < 0 ? -1 : end - at);
            at = end < 0 ? line.size() : end;
        }
        const int pathStart = line.indexOf('/', at);
        if (fields.size() < 5 || fields.at(1).size() < 3 || fields.at(1).at(2) != 'x' || pathStart < 0)
            continue;
        MappedFile file;
        file.path = QFile::decodeName(line.mid(pathStart));
        bool majorOk = false;
        bool minorOk = false;
        bool inodeOk = false;
        const QList<QByteArray> device = fields.at(3).split(':');
        if (device.size() == 2)
            file.device = makedev(device.at(0).toUInt(&majorOk, 16), device.at(1).toUInt(&minorOk, 16));
        file.inode = ino_t(fields.at(4).toULongLong(&inodeOk));
        if (!majorOk || !minorOk || !inodeOk || file.inode == 0)
            continue;
        if (!seen.contains(file.path)) {
            seen.insert(file.path);
            files << file;
        }
    }
    return files;
}

Finding check(const QString &path, dev_t device, ino_t inode)
{
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path || path == QLatin1String("/"))
        return unverifiable(path);
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString leaf = parts.takeLast();
    FolderDescriptor folder = FolderDescriptor::openPath(QStringLiteral("/"));
    QString reached = QStringLiteral("/");
    struct stat st {};
    if (!folder.status(&st))
        return unverifiable(reached);
    Finding finding = findingAt(reached, st);
    if (!finding.ok())
        return finding;
    for (const QString &part : qAsConst(parts)) {
        reached = QDir::cleanPath(reached + QLatin1Char('/') + part);
        FolderDescriptor next = folder.openFolder(part);
        if (!next.status(&st))
            return unverifiable(reached);
        finding = findingAt(reached, st);
        if (!finding.ok())
            return finding;
        folder = std::move(next);
    }
    if (!folder.statusOf(leaf, &st) || !S_ISREG(st.st_mode)
        || (inode != 0 && (st.st_dev != device || st.st_ino != inode)))
        return unverifiable(path);
    return findingAt(path, st);
}

Finding checkRunning(QString *program)
{
    const QString self = QStringLiteral("/proc/self/exe");
    *program = QFile::symLinkTarget(self);
    struct stat running {};
    if (program->isEmpty() || ::stat(QFile::encodeName(self).constData(), &running) != 0)
        return unverifiable(program->isEmpty() ? self : *program);
    Finding finding = check(*program, running.st_dev, running.st_ino);
    if (!finding.ok())
        return finding;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return unverifiable(maps.fileName());
    for (const MappedFile &file : mappedPrograms(maps.readAll())) {
        finding = check(file.path, file.device, file.inode);
        if (!finding.ok())
            return finding;
    }
    return {};
}

} // namespace ProgramTrust
