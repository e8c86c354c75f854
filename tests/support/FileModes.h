#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// The permission bits of path itself (a link is not followed); -1 when there
// is nothing there.
inline int fileModeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The process's file creation mask set for the lifetime of the object, as a
// desktop might start a program with it; the earlier one comes back at the end.
class ScopedFileMask
{
public:
    explicit ScopedFileMask(mode_t mask)
        : m_previous(::umask(mask))
    {
    }
    ~ScopedFileMask() { ::umask(m_previous); }
    ScopedFileMask(const ScopedFileMask &) = delete;
    ScopedFileMask &operator=(const ScopedFileMask &) = delete;

private:
    mode_t m_previous;
};
