#include "removal/InstallationProcesses.h"

#include <QDir>

QList<ProcessTable::Entry> installationProcesses(const QList<ProcessTable::Entry> &all, const QString &folder,
                                                 const QMap<QString, QString> &programs, uint uid, qint64 self,
                                                 const std::function<QString(const ProcessTable::Entry &)> &digestOf)
{
    QList<ProcessTable::Entry> found;
    const QString clean = QDir::cleanPath(folder);
    if (clean.isEmpty() || clean == QLatin1String("/"))
        return found;
    const QString prefix = clean + QLatin1Char('/');
    for (const ProcessTable::Entry &entry : all) {
        if (entry.uid != uid || entry.pid == self || !entry.executable.startsWith(prefix))
            continue;
        const QString digest = programs.value(entry.executable.mid(prefix.size()));
        if (!digest.isEmpty() && digestOf(entry) == digest)
            found.append(entry);
    }
    return found;
}
