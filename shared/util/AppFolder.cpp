#include "util/AppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex overrideMutex;
QString overrideFolder;

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists Qt cannot tell; the kernel can.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}
} // namespace

QString AppFolder::path()
{
    {
        QMutexLocker lock(&overrideMutex);
        if (!overrideFolder.isEmpty())
            return overrideFolder;
    }
    return executableFolder();
}

QString AppFolder::filePath(const QString &relative)
{
    return QDir(path()).absoluteFilePath(relative);
}

void AppFolder::setOverride(const QString &folder)
{
    QMutexLocker lock(&overrideMutex);
    overrideFolder = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}
