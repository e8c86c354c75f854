#include "removal/InstallationProcesses.h"

#include "removal/UserAccount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString userNameOf(uint uid)
{
    UserAccount account;
    if (lookUpUserAccount(uid_t(uid), &account) && !account.name.isEmpty())
        return account.name;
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
