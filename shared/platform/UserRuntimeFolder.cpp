#include "platform/UserRuntimeFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace UserRuntimeFolder {

namespace {
QString runtimeVariable()
{
    const QString value = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    return QDir::isAbsolutePath(value) ? value : QString();
}
} // namespace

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
    return QDir::tempPath() + QStringLiteral("/runtime-%1").arg(::geteuid());
}

QString path()
{
    const QString given = runtimeVariable();
    if (!given.isEmpty())
        return given;
    const QString standIn = standInPath();
    return makePrivateFolder(standIn) ? standIn : QString();
}

bool provide()
{
    if (!runtimeVariable().isEmpty())
        return true;
    const QString standIn = standInPath();
    if (!makePrivateFolder(standIn))
        return false;
    return qputenv("XDG_RUNTIME_DIR", QFile::encodeName(standIn));
}

} // namespace UserRuntimeFolder
