#include "removal/Uninstaller.h"

#include "install/InstallLayout.h"
#include "install/InstallManifest.h"
#include "install/InstallPathCheck.h"
#include "install/InstallationCheck.h"
#include "install/WrittenFiles.h"
#include "platform/DesktopEntries.h"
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
const QDir::Filters everyEntry = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// The removal's own folder check: the same places as an installation's.
SetupResult checkRemovalPlace(const QString &folder)
{
    return InstallPathCheck::checkPlace(folder, QDir::homePath(), false);
}

// A menu entry lies in one of the menus setup writes into, whatever a record says.
bool isMenuEntry(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    DesktopEntries *entries = DesktopEntries::instance();
    return folder == QDir::cleanPath(entries->folder(false)) || folder == QDir::cleanPath(entries->folder(true));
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
    // Nor does a record with digests: the programs must be there as setup installed them.
    const SetupResult installed = InstallationCheck::verify(manifest);
    if (!installed.ok())
        return installed;
    m_folder = manifest.folder;
    if (!isDirWritable(m_folder))
        return SetupResult::failure(SetupError::RemovalNotPermitted, m_folder);
    for (const QString &name : InstallLayout::executables()) {
        if (manifest.digests.contains(name))
            m_programs.insert(name, manifest.digests.value(name));
    }

    emit progress(10, tr("Lb_SetupStoppingPrograms"));
    const SetupResult stopped = stopProcesses();
    if (!stopped.ok())
        return stopped;

    emit progress(40, tr("Lb_SetupRemovingShortcuts"));
    bool complete = true;
    for (const QString &entry : manifest.desktopEntries) {
        if (isMenuEntry(entry))
            complete = DesktopEntries::instance()->remove(entry, m_folder) && complete;
    }

    // The package manager removes a package's files, its record among them,
    // and a purge what the administrator added: nothing else is there.
    if (manifest.packaged) {
        emit progress(100, tr("Lb_SetupRemoved"));
        return complete ? SetupResult() : SetupResult::failure(SetupError::RemoveFailed, m_folder);
    }

    emit progress(60, tr("Lb_SetupRemovingFiles"));
    const bool inside = own.isValid();
    complete = removeInstalled(manifest, inside) && complete;
    complete = removeWritten() && complete;
    if (m_settings.removeUserData) {
        const QString data = InstallLayout::userDataFolder();
        if (!data.isEmpty())
            complete = removeDirectory(data) && complete;
    }
    if (!inside)
        complete = finishRemoval(m_folder) && complete;
    m_handOver = inside;
    emit progress(100, tr("Lb_SetupRemoved"));
    return complete ? SetupResult() : SetupResult::failure(SetupError::RemoveFailed, m_folder);
}

QList<ProcessTable::Entry> Uninstaller::runningHere()
{
    ProcessTable *table = ProcessTable::instance();
    return installationProcesses(table->processes(), m_folder, m_programs, ProcessTable::currentUser(),
                                 QCoreApplication::applicationPid(), [this, table](const ProcessTable::Entry &entry) {
                                     const QString key = QString::number(entry.pid) + QLatin1Char(' ') + entry.executable;
                                     const auto seen = m_runningDigests.constFind(key);
                                     if (seen != m_runningDigests.cend())
                                         return seen.value();
                                     const QString digest = table->executableSha256(entry);
                                     m_runningDigests.insert(key, digest);
                                     return digest;
                                 });
}

bool Uninstaller::waitUntilGone(int waitMs)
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
    bool consoleRuns = false;
    for (const ProcessTable::Entry &entry : qAsConst(running))
        consoleRuns = consoleRuns || entry.executable == console;
    // The command server's name is the same for every installation of this
    // user: only a console of this one is asked.
    if (consoleRuns && UserLocalServer::sendAndHangUp(InstallLayout::consoleServerName(), "exit", 2000, 2000))
        waitUntilGone(m_settings.consoleExitWaitMs);

    running = runningHere();
    if (running.isEmpty())
        return {};
    for (const ProcessTable::Entry &entry : qAsConst(running))
        ProcessTable::instance()->terminate(entry);
    if (!waitUntilGone(m_settings.processEndWaitMs))
        return SetupResult::failure(SetupError::ProcessesRemain, m_folder);
    return {};
}

bool Uninstaller::removeInstalled(const InstallManifest &manifest, bool keepSetupFiles)
{
    const QStringList setupFiles = InstallLayout::setupProgramFiles();
    bool complete = true;
    QStringList parents;
    // Setup's own files, each only while it is as setup installed it: a file
    // changed since, or one the record names without setup having put it
    // there, stays.
    for (auto it = manifest.digests.cbegin(); it != manifest.digests.cend(); ++it) {
        const QString &name = it.key();
        if (keepSetupFiles && setupFiles.contains(name))
            continue;
        if (!InstallationCheck::isAsInstalled(manifest, name))
            continue;
        complete = QFile::remove(QDir(m_folder).filePath(name)) && complete;
        if (name.contains(QLatin1Char('/')))
            parents << name.section(QLatin1Char('/'), 0, -2);
    }
    // The folders the payload's files lay in go once they are empty.
    parents.removeDuplicates();
    for (const QString &parent : qAsConst(parents)) {
        const QString path = QDir(m_folder).filePath(parent);
        if (InstallPathCheck::reachedWithoutLinks(m_folder, parent) && QFileInfo(path).isDir()
            && !QFileInfo(path).isSymLink() && QDir(path).isEmpty(everyEntry))
            QDir().rmdir(path);
    }
    return complete;
}

bool Uninstaller::removeWritten()
{
    bool complete = true;
    // What the programs write beside themselves, by name; never a link.
    const QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        if (file.isFile() && !file.isSymLink() && WrittenFiles::isFolderFile(file.fileName()))
            complete = QFile::remove(file.absoluteFilePath()) && complete;
    }
    // Their folders, whole, only while they hold nothing but what the programs
    // write there: a folder with anything of the user's in it stays as it is.
    for (const QString &name : WrittenFiles::folders()) {
        QStringList writtenFiles;
        QStringList writtenFolders;
        if (!WrittenFiles::listWritten(m_folder, name, &writtenFiles, &writtenFolders))
            continue;
        // Screenshots are the user's; the folders the programs made for them are not.
        if (name == WrittenFiles::screenshotFolder() && !m_settings.removeUserData && !writtenFiles.isEmpty())
            continue;
        for (const QString &file : qAsConst(writtenFiles))
            complete = QFile::remove(file) && complete;
        for (const QString &folder : qAsConst(writtenFolders))
            complete = QDir().rmdir(folder) && complete;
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
    const QStringList setupFiles = InstallLayout::setupProgramFiles();
    // The setup program's files and the record are the last of an
    // installation: never while its other programs are still there.
    for (const QString &name : InstallLayout::programs()) {
        if (!manifest.digests.contains(name))
            return false;
        const QFileInfo file(QDir(manifest.folder).filePath(name));
        if (!setupFiles.contains(name) && (file.exists() || file.isSymLink()))
            return false;
    }
    const QDir dir(manifest.folder);
    bool complete = true;
    for (const QString &name : setupFiles) {
        const QFileInfo file(dir.filePath(name));
        if (!file.exists() && !file.isSymLink())
            continue;
        // Changed since setup installed it: not setup's to remove.
        if (InstallationCheck::isAsInstalled(manifest, name))
            complete = QFile::remove(file.absoluteFilePath()) && complete;
        else
            complete = false;
    }
    complete = QFile::remove(InstallManifest::path(manifest.folder)) && complete;
    // Never a folder setup did not make; kept screenshots keep it too.
    if (manifest.createdFolder && dir.isEmpty(everyEntry)) {
        complete = QDir().rmdir(manifest.folder) && complete;
        // The folders made for a deep path go too, as long as nothing else lies in them.
        QString above = QFileInfo(manifest.folder).path();
        for (int i = 0; complete && i < manifest.createdParents && QDir().rmdir(above); ++i)
            above = QFileInfo(above).path();
    }
    return complete;
}
