#include "removal/Uninstaller.h"

#include "install/InstallLayout.h"
#include "install/InstallManifest.h"
#include "install/InstallPathCheck.h"
#include "install/InstallationCheck.h"
#include "install/PackageOwner.h"
#include "platform/UserLocalServer.h"
#include "removal/FolderDescriptor.h"
#include "removal/FolderRemoval.h"
#include "removal/InstallationLog.h"
#include "removal/InstallationProcesses.h"
#include "removal/MenuEntryRemoval.h"
#include "util/FileUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>
#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>

namespace {
constexpr int kConsoleConnectMs = 2000;

// The removal's own folder check: the same places as an installation's.
SetupResult checkRemovalPlace(const QString &folder)
{
    return InstallPathCheck::checkPlace(folder, QDir::homePath(), false);
}

// The installation folder held, then the folders made for its deep path,
// each while empty and still the folder it was, removed from the folder
// above it held open. The installation folder moved away, or swapped for a
// link, meanwhile is kept and named; the folders above go only while empty,
// and only while they are the installation's owner's: how many there are is
// the record's word, which its owner may have changed, so one of root's or
// of another user is kept and named.
void removeCreatedFolders(const InstallManifest &manifest, const FolderDescriptor &folder, FolderRemoval *removal)
{
    const uid_t owner = folder.owner();
    const QFileInfo info(manifest.folder);
    FolderDescriptor above = FolderDescriptor::openPath(info.path());
    if (info.isRoot() || !above.isValid()) {
        struct stat held {};
        if (folder.status(&held) && held.st_nlink > 0)
            removal->keep(manifest.folder + QLatin1Char('/'), KeptReason::Moved, 0, folder.currentPath());
        return;
    }
    if (!removal->removeHeldFolder(above, info.fileName(), folder, manifest.folder + QLatin1Char('/'), true))
        return;
    QString path = info.path();
    for (int i = 0; i < manifest.createdParents; ++i) {
        const QFileInfo parent(path);
        if (parent.isRoot())
            return;
        if (above.owner() != owner) {
            removal->keep(path + QLatin1Char('/'), KeptReason::OtherOwner);
            return;
        }
        FolderDescriptor grandparent = FolderDescriptor::openPath(parent.path());
        if (!grandparent.isValid() || grandparent.removeHeldFolder(parent.fileName(), above) != 0)
            return;
        above = std::move(grandparent);
        path = parent.path();
    }
}

// Incomplete when anything but the user's own data stayed behind.
SetupResult removalResult(const QString &folder, const QList<KeptFile> &kept)
{
    SetupResult result;
    result.detail = folder;
    result.kept = kept;
    const auto notUserData = [](const KeptFile &file) { return file.reason != KeptReason::UserData; };
    if (std::any_of(kept.cbegin(), kept.cend(), notUserData))
        result.error = SetupError::RemovalIncomplete;
    return result;
}
} // namespace

Uninstaller::Uninstaller(const Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

SetupResult Uninstaller::run()
{
    // A record is a plain file anyone may write: it never makes a system,
    // home or desktop folder an installation.
    const SetupResult place = checkRemovalPlace(m_settings.folder);
    if (!place.ok())
        return place;
    // The record is read where the path as given leads, walked as the place
    // check walked it, and the folder is held from here on: whatever is
    // renamed or linked on the way later, the removal stays inside it.
    FolderDescriptor::Walk walk;
    FolderDescriptor folder = FolderDescriptor::openPath(m_settings.folder, &walk);
    if (!walk.refusedLink.isEmpty())
        return SetupResult::failure(SetupError::PathIsLink, walk.refusedLink);
    if (!folder.isValid())
        return SetupResult::failure(folder.error() == EACCES ? SetupError::RemovalNotPermitted : SetupError::NotInstalled,
                                    m_settings.folder);
    const InstallManifest manifest = InstallManifest::read(folder, walk.path, m_settings.packageRoot);
    if (!manifest.isValid())
        return SetupResult::failure(SetupError::NotInstalled, m_settings.folder);
    // A user's installed setup program removes its own installation; the
    // package's, and root's, any installation of the program, which the
    // checks below prove one.
    const InstallManifest own = InstallManifest::read(m_settings.ownFolder, m_settings.packageRoot);
    if (own.isValid() && own.folder != manifest.folder && !own.packaged && !m_settings.everyUser)
        return SetupResult::failure(SetupError::OtherInstallation, m_settings.folder);
    // The package's scripts stop the programs of the package's own folder alone.
    if (m_settings.packaged && (!own.packaged || own.folder != manifest.folder))
        return SetupResult::failure(SetupError::OtherInstallation, m_settings.folder);
    // A package is removed with the package manager: by hand, nothing of it
    // is stopped or touched, as nothing is installed into it.
    if (manifest.packaged && !m_settings.packaged) {
        const QStringList packages = PackageOwner::packagesOwning(manifest.folder);
        if (!packages.isEmpty())
            return SetupResult::failure(SetupError::PathPackaged, manifest.folder, packages);
    }
    // Nor does a record with digests: the programs must be there as setup installed them.
    const SetupResult installed = InstallationCheck::verify(manifest, folder);
    if (!installed.ok())
        return installed;
    m_folder = manifest.folder;
    if (!isDirWritable(folder.accessPath()))
        return SetupResult::failure(SetupError::RemovalNotPermitted, m_folder);
    // The digests prove the programs, not that setup made the folder: only
    // setup's own log does that.
    const bool proven = InstallationLog::listsInstallation(m_folder, folder.owner());

    emit progress(10, tr("Lb_SetupStoppingPrograms"));
    const SetupResult stopped = stopProcesses();
    if (!stopped.ok())
        return stopped;

    // The package's scripts stop the programs before the package manager
    // changes their files, and nothing else: every file there is its own.
    if (m_settings.packaged) {
        emit progress(100, tr("Lb_SetupRemoved"));
        return removalResult(m_folder, {});
    }

    emit progress(40, tr("Lb_SetupRemovingShortcuts"));
    FolderRemoval removal(folder, manifest);
    MenuEntryRemoval(m_folder, folder.owner()).remove(manifest.desktopEntries, &removal);

    // The package manager removes a package's files, its record among them,
    // and a purge what the administrator added: nothing else is there.
    if (manifest.packaged) {
        emit progress(100, tr("Lb_SetupRemoved"));
        return removalResult(m_folder, removal.kept());
    }

    emit progress(60, tr("Lb_SetupRemovingFiles"));
    removal.removePayload();
    removal.removeWritten(proven, m_settings.removeUserData);
    if (m_settings.removeUserData) {
        const QString data = InstallLayout::userDataFolder();
        if (!data.isEmpty() && !removeDirectory(data))
            removal.keep(data, KeptReason::Failed);
    }
    removal.removeSetupProgram();
    removal.keepTheRest();
    // Never a folder setup did not make, nor one only a record says it made.
    if (proven && manifest.createdFolder && removal.isEmpty())
        removeCreatedFolders(manifest, folder, &removal);
    emit progress(100, tr("Lb_SetupRemoved"));

    QList<KeptFile> kept = removal.kept();
    std::sort(kept.begin(), kept.end(), [](const KeptFile &a, const KeptFile &b) { return a.name < b.name; });
    return removalResult(m_folder, kept);
}

QList<ProcessTable::Entry> Uninstaller::runningHere() const
{
    return installationProcesses(
        ProcessTable::instance()->processes(), m_folder, InstallLayout::executables(),
        m_settings.everyUser ? kEveryUser : ProcessTable::currentUser(), QCoreApplication::applicationPid());
}

bool Uninstaller::askConsoleToExit() const
{
    QLocalSocket socket;
    socket.connectToServer(UserLocalServer::socketPath(InstallLayout::consoleServerName()));
    if (!socket.waitForConnected(kConsoleConnectMs))
        return false;
    socket.write("exit");
    if (!socket.flush() && socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(kConsoleConnectMs))
        return false;
    // Our end of the line ends the request; the console's end closes once it took it.
    ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
    QElapsedTimer timer;
    timer.start();
    while (socket.state() != QLocalSocket::UnconnectedState && !socket.waitForDisconnected(m_settings.pollMs)) {
        if (timer.elapsed() >= m_settings.consoleTakeWaitMs)
            return false;
    }
    return true;
}

bool Uninstaller::waitUntilGone(int waitMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (!runningHere().isEmpty()) {
        if (timer.elapsed() >= waitMs)
            return false;
        QThread::msleep(ulong(m_settings.pollMs));
    }
    return true;
}

SetupResult Uninstaller::stopProcesses()
{
    QList<ProcessTable::Entry> running = runningHere();
    const QString console = QDir(m_folder).filePath(QStringLiteral("Marlot"));
    const uint self = ProcessTable::currentUser();
    bool consoleRuns = false;
    for (const ProcessTable::Entry &entry : qAsConst(running))
        consoleRuns = consoleRuns || (entry.executable == console && entry.uid == self);
    // The command server's name is the same for every installation of this
    // user, and no other user's server takes a request of this one: only
    // this user's console of this installation is asked.
    if (consoleRuns && askConsoleToExit())
        waitUntilGone(m_settings.consoleExitWaitMs);

    running = runningHere();
    if (running.isEmpty())
        return {};
    // Asked first, every user's console among them, so that each ends the
    // way its own exit goes and takes its adb server, microphone ring or
    // frame segment with it; only what still runs then is ended at once.
    for (const ProcessTable::Entry &entry : qAsConst(running))
        ProcessTable::instance()->askToEnd(entry);
    if (waitUntilGone(m_settings.processAskWaitMs))
        return {};
    for (const ProcessTable::Entry &entry : runningHere())
        ProcessTable::instance()->terminate(entry);
    if (waitUntilGone(m_settings.processEndWaitMs))
        return {};
    QStringList remaining;
    for (const ProcessTable::Entry &entry : runningHere())
        remaining << describeProcess(entry);
    if (remaining.isEmpty())
        return {};
    return SetupResult::failure(SetupError::ProcessesRemain, m_folder, remaining);
}
