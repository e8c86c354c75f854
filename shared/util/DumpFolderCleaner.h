#pragma once

#include "devod_global.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// Keeps the crash-dump folder free of dumps older than 15 days. Any entry whose
// name contains ".dmp" counts as a dump; its age is counted in whole days.
class DEVOD_EXPORT DumpFolderCleaner
{
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int MaxAgeDays = 15;

    explicit DumpFolderCleaner(const QString &folder, Clock now = &QDateTime::currentDateTime);

    // Deletes the old dumps; returns the paths it deleted. A file that cannot
    // be deleted stays and the rest are still looked at.
    QStringList run() const;

private:
    QString m_folder;
    Clock m_now;
};
