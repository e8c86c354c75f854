/*
 * Finishes a removal from a process that does not run out of the folder being removed. start()
 * launches a temporary copy of the setup program, and run(), inside that copy, waits for the
 * original to end before it calls Uninstaller::finishRemoval(). The two halves share
 * folderPrefix(), by which the copy later recognises its folder as one it may delete.
 */
#include "removal/RemnantCleaner.h"

#include "install/InstallLayout.h"
#include "platform/InstallerLauncher.h"
#include "platform/ProcessTable.h"
#include "removal/Uninstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace {
// Removes the copy's own files, only when it runs from a folder it made.
void removeOwnCopy()
{
    const QString own = QCoreApplication::applicationDirPath();
    const QFileInfo info(own);
    // Both the name and the place must fit, so an installed setup program never deletes itself
    // here. Canonical paths let a temporary folder reached through a link still match.
    if (!info.fileName().startsWith(RemnantCleaner::folderPrefix())
        || info.dir().canonicalPath() != QFileInfo(QDir::tempPath()).canonicalFilePath())
        return;
    for (const QString &name : InstallLayout::setupProgramFiles())
        QFile::remove(QDir(own).filePath(name));
    // rmdir() takes only an empty folder, so one holding any other file stays.
    QDir().rmdir(own);
}
} // namespace

QString RemnantCleaner::folderPrefix()
{
    return InstallLayout::productName() + QStringLiteral("-remnant-");
}

QStringList RemnantCleaner::arguments(const QString &folder, qint64 waitForPid)
{
    return {QStringLiteral("--remnant"), folder, QStringLiteral("--after"), QString::number(waitForPid)};
}

SetupResult RemnantCleaner::start(const QString &folder, qint64 waitForPid)
{
    // Until auto-removal is switched off below, each early return deletes the partial copy.
    QTemporaryDir copy(QDir(QDir::tempPath()).filePath(folderPrefix() + QStringLiteral("XXXXXX")));
    if (!copy.isValid())
        return SetupResult::failure(SetupError::WriteFailed, QDir::tempPath());
    const QDir own(QCoreApplication::applicationDirPath());
    for (const QString &name : InstallLayout::setupProgramFiles()) {
        if (!QFile::copy(own.filePath(name), copy.filePath(name)))
            return SetupResult::failure(SetupError::CopyFailed, copy.filePath(name));
    }
    // The first name in the list is the one started, so its order matters.
    const QString program = copy.filePath(InstallLayout::setupProgramFiles().first());
    if (!InstallerLauncher::instance()->startInstaller(program, arguments(folder, waitForPid), copy.path()))
        return SetupResult::failure(SetupError::RemoveFailed, program);
    // From now on the copy removes itself.
    copy.setAutoRemove(false);
    return {};
}

int RemnantCleaner::run(const QString &folder, qint64 waitForPid, int waitMs, int pollMs)
{
    ProcessTable *table = ProcessTable::instance();
    ProcessTable::Entry original;
    // When the original has already ended, the wait is skipped.
    const bool running = table->find(waitForPid, &original);
    QElapsedTimer timer;
    timer.start();
    while (running && table->isRunning(original)) {
        // On a timeout the installation is left as it is and only the copy goes.
        if (timer.elapsed() >= waitMs) {
            removeOwnCopy();
            return 1;
        }
        QThread::msleep(ulong(pollMs));
    }
    const bool done = Uninstaller::finishRemoval(folder);
    removeOwnCopy();
    return done ? 0 : 1;
}
