#include "removal/Uninstaller.h"

#include "install/InstallLayout.h"
#include "install/InstallManifest.h"
#include "install/InstallPathCheck.h"
#include "platform/DesktopEntries.h"
#include "platform/ProcessTable.h"
#include "platform/UserLocalServer.h"
#include "removal/InstallationProcesses.h"
#include "util/FileUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {
QList<ProcessTable::Entry> runningHere(const QString &folder)
{
    return installationProcesses(ProcessTable::instance()->processes(), folder, ProcessTable::currentUser(),
                                 QCoreApplication::applicationPid());
}

bool waitUntilGone(const QString &folder, int waitMs, int pollMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!runningHere(folder).isEmpty()) {
        if (timer.elapsed() >= waitMs)
            return false;
        QThread::msleep(ulong(pollMs));
    }
    return true;
}

// One file the record names: reached through real folders only, removed as
// it is (a link as a link). Missing is removed.
bool removeRecordedFile(const QString &folder, const QString &name)
{
    if (!InstallPathCheck::reachedWithoutLinks(folder, name))
        return false;
    const QFileInfo file(QDir(folder).filePath(name));
    if (!file.exists() && !file.isSymLink())
        return true;
    if (file.isDir() && !file.isSymLink())
        return false;
    return QFile::remove(file.absoluteFilePath());
}

bool isPayload(const QString &name)
{
    for (const InstallLayout::PayloadFile &file : InstallLayout::payload()) {
        if (name == QLatin1String(file.name))
            return true;
    }
    return false;
}

// The removal's own folder check: the same places as an installation's.
SetupResult checkRemovalPlace(const QString &folder)
{
    return InstallPathCheck::checkPlace(folder, QDir::homePath(), false);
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
    const InstallManifest manifest = InstallManifest::read(m_settings.folder);
    if (!manifest.isValid())
        return SetupResult::failure(SetupError::NotInstalled, m_settings.folder);
    const InstallManifest own = InstallManifest::read(m_settings.ownFolder);
    if (own.isValid() && own.folder != manifest.folder)
        return SetupResult::failure(SetupError::OtherInstallation, m_settings.folder);
    m_folder = manifest.folder;
    if (!isDirWritable(m_folder))
        return SetupResult::failure(SetupError::RemovalNotPermitted, m_folder);

    emit progress(10, tr("Lb_SetupStoppingPrograms"));
    const SetupResult stopped = stopProcesses();
    if (!stopped.ok())
        return stopped;

    emit progress(40, tr("Lb_SetupRemovingShortcuts"));
    bool complete = true;
    for (const QString &entry : manifest.desktopEntries)
        complete = DesktopEntries::instance()->remove(entry, m_folder) && complete;

    emit progress(60, tr("Lb_SetupRemovingFiles"));
    const bool inside = own.isValid() && !manifest.packaged;
    complete = removeInstalled(manifest, inside, manifest.packaged) && complete;
    if (m_settings.removeUserData) {
        const QString data = InstallLayout::userDataFolder();
        if (!data.isEmpty())
            complete = removeDirectory(data) && complete;
    }
    if (manifest.packaged)
        complete = QFile::remove(InstallManifest::path(m_folder)) && complete;
    else if (!inside)
        complete = finishRemoval(m_folder) && complete;
    m_handOver = inside;
    emit progress(100, tr("Lb_SetupRemoved"));
    return complete ? SetupResult() : SetupResult::failure(SetupError::RemoveFailed, m_folder);
}

SetupResult Uninstaller::stopProcesses()
{
    QList<ProcessTable::Entry> running = runningHere(m_folder);
    const QString console = QDir(m_folder).filePath(QStringLiteral("Marlot"));
    bool consoleRuns = false;
    for (const ProcessTable::Entry &entry : qAsConst(running))
        consoleRuns = consoleRuns || entry.executable == console;
    // The command server's name is the same for every installation of this
    // user: only a console of this one is asked.
    if (consoleRuns && UserLocalServer::sendAndHangUp(InstallLayout::consoleServerName(), "exit", 2000, 2000))
        waitUntilGone(m_folder, m_settings.consoleExitWaitMs, m_settings.pollMs);

    running = runningHere(m_folder);
    if (running.isEmpty())
        return {};
    for (const ProcessTable::Entry &entry : qAsConst(running))
        ProcessTable::instance()->terminate(entry);
    if (!waitUntilGone(m_folder, m_settings.processEndWaitMs, m_settings.pollMs))
        return SetupResult::failure(SetupError::ProcessesRemain, m_folder);
    return {};
}

bool Uninstaller::removeInstalled(const InstallManifest &manifest, bool keepSetupFiles, bool keepPayload)
{
    const QStringList setupFiles = InstallLayout::setupProgramFiles();
    bool complete = true;
    QStringList parents;
    // A record names what setup put there; anything else stays, whatever it says.
    for (const QString &name : manifest.removableFiles()) {
        if (keepSetupFiles && setupFiles.contains(name))
            continue;
        if (keepPayload && isPayload(name))
            continue;
        complete = removeRecordedFile(m_folder, name) && complete;
        if (name.contains(QLatin1Char('/')))
            parents << name.section(QLatin1Char('/'), 0, -2);
    }
    for (const QString &name : manifest.removableDataFolders()) {
        const QFileInfo folder(QDir(m_folder).filePath(name));
        if (!folder.exists() && !folder.isSymLink())
            continue;
        if (folder.isSymLink()) {
            complete = QFile::remove(folder.absoluteFilePath()) && complete;
            continue;
        }
        // Screenshots are the user's; the empty folder setup made is not.
        if (!m_settings.removeUserData && name == InstallLayout::userScreenshotFolder()
            && !QDir(folder.absoluteFilePath()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            continue;
        complete = removeDirectory(folder.absoluteFilePath()) && complete;
    }
    // The folders the payload's files lay in go once they are empty.
    parents.removeDuplicates();
    for (const QString &parent : qAsConst(parents)) {
        const QString path = QDir(m_folder).filePath(parent);
        if (InstallPathCheck::reachedWithoutLinks(m_folder, parent) && QFileInfo(path).isDir()
            && !QFileInfo(path).isSymLink() && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            QDir().rmdir(path);
    }
    return complete;
}

bool Uninstaller::finishRemoval(const QString &folder)
{
    if (!checkRemovalPlace(folder).ok())
        return false;
    const InstallManifest manifest = InstallManifest::read(folder);
    if (!manifest.isValid())
        return false;
    const QDir dir(manifest.folder);
    bool complete = true;
    for (const QString &name : InstallLayout::setupProgramFiles()) {
        const QFileInfo file(dir.filePath(name));
        if (file.exists() || file.isSymLink())
            complete = QFile::remove(file.absoluteFilePath()) && complete;
    }
    complete = QFile::remove(InstallManifest::path(manifest.folder)) && complete;
    // Never a folder setup did not make; kept screenshots keep it too.
    if (manifest.createdFolder && dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        complete = QDir().rmdir(manifest.folder) && complete;
    return complete;
}
