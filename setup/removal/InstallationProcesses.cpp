/*
 * Picks one installation's processes out of a process list by executable path, and words a single
 * entry for display. It only filters what the caller passes in.
 */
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
                                                 const QStringList &programs, uint uid, qint64 self)
{
    QList<ProcessTable::Entry> found;
    const QString clean = QDir::cleanPath(folder);
    // An empty folder would give the prefix "/", which every absolute path starts with.
    if (clean.isEmpty() || clean == QLatin1String("/"))
        return found;
    // The closing slash keeps "/opt/app2/x" from matching the folder "/opt/app".
    const QString prefix = clean + QLatin1Char('/');
    for (const ProcessTable::Entry &entry : all) {
        if ((uid != kEveryUser && entry.uid != uid) || entry.pid == self || !entry.executable.startsWith(prefix))
            continue;
        // "/opt/app/bin/x" leaves "bin/x" here, so it is not taken for a listed "x".
        if (programs.contains(entry.executable.mid(prefix.size())))
            found.append(entry);
    }
    return found;
}

QString describeProcess(const ProcessTable::Entry &entry)
{
    return QCoreApplication::translate("Uninstaller", "Lb_SetupRunningProcess")
        .arg(QFileInfo(entry.executable).fileName(), QString::number(entry.pid), userNameOf(entry.uid));
}
