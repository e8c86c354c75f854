/*
 * Parses a memory map into the files it maps executable, and puts the running program and then
 * those files through TrustWalk::check() with the device and inode found for each. checkRunning()
 * drives this for the current process: program first, map second. The first finding that is not ok
 * ends the run and is returned, so a default Finding means everything passed.
 */
#include "ProgramTrust.h"

#include <QFile>
#include <QSet>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace ProgramTrust {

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
            // The last field of a line may have no space after it: indexOf() then gives -1, mid()
            // takes the rest, and the move to the line's end stops the loop.
            const int end = line.indexOf(' ', at);
            fields << line.mid(at, end < 0 ? -1 : end - at);
            at = end < 0 ? line.size() : end;
        }
        // Searching for the slash skips the padding before the path, and drops entries such as
        // [heap] that have none.
        const int pathStart = line.indexOf('/', at);
        if (fields.size() < 5 || fields.at(1).size() < 3 || fields.at(1).at(2) != 'x' || pathStart < 0)
            continue;
        MappedFile file;
        file.path = QFile::decodeName(line.mid(pathStart));
        bool majorOk = false;
        bool minorOk = false;
        bool inodeOk = false;
        // Both halves are hexadecimal: "08:1f" is major 8, minor 31. The inode after it is
        // decimal.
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
    return TrustWalk::check(QFile::encodeName(path).toStdString(), device, inode);
}

Finding checkRunning(QString *program)
{
    const QString self = QStringLiteral("/proc/self/exe");
    *program = QFile::symLinkTarget(self);
    // stat() follows the link to the file being run, so device and inode are that file's even if
    // its path names another by now.
    struct stat running {};
    if (program->isEmpty() || ::stat(QFile::encodeName(self).constData(), &running) != 0) {
        Finding unverifiable;
        unverifiable.path = QFile::encodeName(program->isEmpty() ? self : *program).toStdString();
        unverifiable.problem = Problem::Unverifiable;
        return unverifiable;
    }
    Finding finding = check(*program, running.st_dev, running.st_ino);
    if (!finding.ok())
        return finding;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        finding.path = QFile::encodeName(maps.fileName()).toStdString();
        finding.problem = Problem::Unverifiable;
        return finding;
    }
    for (const MappedFile &file : mappedPrograms(maps.readAll())) {
        finding = check(file.path, file.device, file.inode);
        if (!finding.ok())
            return finding;
    }
    return {};
}

} // namespace ProgramTrust
