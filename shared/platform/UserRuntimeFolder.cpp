#include "platform/UserRuntimeFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace UserRuntimeFolder {

namespace {
QString givenRuntimeFolder()
{
    const QString value = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    return QDir::isAbsolutePath(value) && isPrivateFolder(value) ? value : QString();
}

QString modeText(mode_t mode)
{
    return QStringLiteral("0%1").arg(uint(mode & 07777), 3, 8, QLatin1Char('0'));
}
} // namespace

bool isPrivateFolder(const QString &folder)
{
    struct stat st {};
    return ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

bool makePrivateFolder(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat: a link planted in the shared temp folder must not redirect us.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 07777) == 0700 || ::chmod(native.constData(), 0700) == 0;
}

QString standInPath()
{
    // Qt's temporary path is empty when $TMPDIR names no folder: never "/runtime-<id>".
    const QString temp = QDir::tempPath();
    return temp.isEmpty() ? QString() : temp + QStringLiteral("/runtime-%1").arg(::geteuid());
}

QString path()
{
    const QString given = givenRuntimeFolder();
    if (!given.isEmpty())
        return given;
    const QString standIn = standInPath();
    return !standIn.isEmpty() && makePrivateFolder(standIn) ? standIn : QString();
}

bool provide()
{
    if (!givenRuntimeFolder().isEmpty())
        return true;
    const QString standIn = standInPath();
    if (standIn.isEmpty() || !makePrivateFolder(standIn))
        return false;
    return qputenv("XDG_RUNTIME_DIR", QFile::encodeName(standIn));
}

bool provideOrSay(const char *program)
{
    if (provide())
        return true;
    std::fprintf(stderr, "%s: %s\n", program, qPrintable(problem()));
    return false;
}

QString problem()
{
    if (!path().isEmpty())
        return QString();
    const QString standIn = standInPath();
    if (standIn.isEmpty())
        return QStringLiteral("no private runtime folder: the temporary folder %1 does not exist")
            .arg(QFile::decodeName(qgetenv("TMPDIR")));
    const QString given = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    const QString why = given.isEmpty()
        ? QStringLiteral("XDG_RUNTIME_DIR is not set")
        : QStringLiteral("XDG_RUNTIME_DIR (%1) is not a private folder of this user").arg(given);
    struct stat st {};
    QString what;
    if (::lstat(QFile::encodeName(standIn).constData(), &st) != 0)
        what = QStringLiteral("cannot be made (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    else if (S_ISLNK(st.st_mode))
        what = QStringLiteral("is a link");
    else if (!S_ISDIR(st.st_mode))
        what = QStringLiteral("is not a folder");
    else if (st.st_uid != ::geteuid())
        what = QStringLiteral("belongs to user %1 (mode %2)").arg(st.st_uid).arg(modeText(st.st_mode));
    else
        what = QStringLiteral("cannot be made private (mode %1)").arg(modeText(st.st_mode));
    return QStringLiteral("no private runtime folder: %1, and %2 %3").arg(why, standIn, what);
}

} // namespace UserRuntimeFolder
