#include "removal/InstallationProcesses.h"

#include <QDir>

QList<ProcessTable::Entry> installationProcesses(const QList<ProcessTable::Entry> &all, const QString &folder,
                                                 uint uid, qint64 self)
{
    QList<ProcessTable::Entry> found;
    const QString clean = QDir::cleanPath(folder);
    if (clean.isEmpty() || clean == QLatin1String("/"))
        return found;
    const QString prefix = clean + QLatin1Char('/');
    for (const ProcessTable::Entry &entry : all) {
        if (entry.uid == uid && entry.pid != self && entry.executable.startsWith(prefix))
            found.append(entry);
    }
    return found;
}
