#include "util/DumpFolderCleaner.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

DumpFolderCleaner::DumpFolderCleaner(const QString &folder, Clock now)
    : m_folder(folder)
    , m_now(std::move(now))
{
}

QStringList DumpFolderCleaner::run() const
{
    QStringList deleted;
    if (m_folder.isEmpty())
        return deleted;
    const QDir dir(m_folder);
    // A dump folder that was never made holds no dumps: nothing to say.
    if (!dir.exists())
        return deleted;
    if (!QFileInfo(m_folder).isReadable()) {
        qWarning("GetLastError: %d", EACCES);
        return deleted;
    }
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                    | QDir::NoDotAndDotDot);
    const QDateTime now = m_now();
    for (const QFileInfo &entry : entries) {
        if (!entry.fileName().contains(QLatin1String(".dmp")))
            continue;
        const qint64 days = entry.lastModified().secsTo(now) / 86400;
        // Taken unsigned, so a dump dated a day or more ahead is old too.
        if (static_cast<quint64>(days) > static_cast<quint64>(MaxAgeDays)
            && QFile::remove(entry.absoluteFilePath()))
            deleted << entry.absoluteFilePath();
    }
    return deleted;
}
