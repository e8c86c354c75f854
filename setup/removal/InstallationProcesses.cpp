#include "removal/InstallationProcesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>

#include <vector>

namespace {
QString userNameOf(uint uid)
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(uid_t(uid), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QFile::decodeName(found->pw_name);
    return QString::number(uid);
}
} // namespace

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
        if ((uid != kEveryUser && entry.uid != uid) || entry.pid == self || !entry.executable.startsWith(prefix))
            continue;
        const QString digest = programs.value(entry.executable.mid(prefix.size()));
        if (!digest.isEmpty() && digestOf(entry) == digest)
            found.append(entry);
    }
    return found;
}

QString describeProcess(const ProcessTable::Entry &entry)
{
    return QCoreApplication::translate("Uninstaller", "Lb_SetupRunningProcess")
        .arg(QFileInfo(entry.executable).fileName(), QString::number(entry.pid), userNameOf(entry.uid));
}
