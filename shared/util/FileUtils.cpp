#include "util/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QRegExpValidator>
#include <QStorageInfo>
#include <QTemporaryFile>

bool removeDirectory(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.isSymLink())
        return QFile::remove(info.absoluteFilePath());
    if (!info.isDir())
        return true;
    QDir dir(info.absoluteFilePath());
    // Hidden and special entries too: the folder itself must end up empty.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            removeDirectory(entry.absoluteFilePath());
        else
            QFile::remove(entry.absoluteFilePath());
    }
    return QDir().rmdir(info.absoluteFilePath());
}

bool isDirWritable(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // A unique probe name: a user's own "check.txt" there must survive the test.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("check-XXXXXX.txt")));
    return probe.open();
}

qint64 getDiskFreeSpace(const QString &path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return 0;
    return storage.bytesFree() / 1048576;
}

bool isValidWindowsPath(const QString &path)
{
    // The '-' goes last in the class: between '_' and '(' it would be a range
    // that lets ':', '<', '>', '?' and '\' itself into names.
    static const QRegExp pattern(QStringLiteral("[A-Za-z]:\\\\([0-9a-zA-Z _()-]+\\\\{0,1})*"));
    QRegExpValidator validator(pattern);
    QString text = path;
    int position = 0;
    return validator.validate(text, position) == QValidator::Acceptable;
}
