/*
 * Clears the settings folder of leftover files belonging to the current phone, choosing them by
 * file name alone.
 */
#include "common/PhoneSettings.h"

#include "config/CustomConfig.h"
#include "config/VMInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void removeStaleSettingsFiles()
{
    const QString id = getVmUuid();
    if (id.isEmpty())
        return;
    const QDir folder(CustomConfig::folderPath());
    if (!folder.exists())
        return;
    const QString own = id + QStringLiteral(".ini");
    // The dot ends the id: for "12", "12.ini.lock" is removed but "123.ini" stays. An empty id
    // would leave just ".", matching hidden files, hence the early return above.
    const QString companionPrefix = id + QLatin1Char('.');
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(companionPrefix) && name != own)
            QFile::remove(entry.absoluteFilePath());
    }
}
